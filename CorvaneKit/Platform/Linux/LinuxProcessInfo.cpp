#include "CorvaneKit/Platform/Linux/LinuxProcessInfo.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <utility>

#include "CorvaneKit/Platform/Linux/KernelFile.h"

#include "CorvaneKit/Platform/Linux/ProcFields.h"

namespace corvane {

namespace {

constexpr uint64_t kernelThreadFlag = 0x00200000;  // PF_KTHREAD of the flags of stat
constexpr uint64_t executableLifetime = 30;        // collections an executable's path is kept
constexpr uint64_t statusLifetime = 10;            // collections a status's facts are kept at most
constexpr size_t descriptorReserve = 256;          // descriptors left to the rest of the program

template <typename T>
bool parse(std::string_view text, T& value) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

// The figures of /proc/<pid>/stat that are used.
struct LinuxProcessInfo::Stat {
    std::string comm;
    int32_t parentPID = 0;
    uint64_t flags = 0;
    uint64_t utime = 0;  // clock ticks
    uint64_t stime = 0;
    int32_t threads = 0;
    uint64_t startTime = 0;  // clock ticks after boot
    uint64_t rssPages = 0;
    // Where the code and the stack lie. An exec replaces them; the kernel shows
    // them only to a reader allowed to trace the process (0 otherwise).
    uint64_t startCode = 0;
    uint64_t endCode = 0;
    uint64_t startStack = 0;

    bool isKernelThread() const { return (flags & kernelThreadFlag) != 0; }
};

// What is kept of one PID between reads.
struct LinuxProcessInfo::Process {
    int statFD = -1;    // kept open while the process is read at every collection
    int statusFD = -1;  // kept open while the process is among the rows
    int ioFD = -1;
    uint64_t seenAt = 0;  // the collection of the last stat read
    uint64_t rowAt = 0;   // the collection of the last status or io read
    Stat stat;            // read in collection seenAt
    std::size_t statText = 0;  // a hash of the stat's text as read then

    // What the last status read said, and the stat's text when it was read.
    std::optional<StatusFacts> status;

    // Facts of the process that started at `startTime` under this PID.
    uint64_t startTime = 0;
    std::optional<uint32_t> kernelThreadUser;
    bool hasExecutable = false;
    std::string executable;
    uint64_t executableAt = 0;  // the collection that read it
    uint64_t startCode = 0;     // of the image the executable was read for
    uint64_t endCode = 0;
    uint64_t startStack = 0;
    std::string comm;

    void forgetFacts(uint64_t started) {
        startTime = started;
        kernelThreadUser.reset();
        status.reset();
        hasExecutable = false;
        executable.clear();
    }
};

LinuxProcessInfo::LinuxProcessInfo(FileTree tree, uint64_t clockTicksPerSecond, uint64_t pageSize)
    : tree_(std::move(tree)),
      ticksPerSecond_(clockTicksPerSecond),
      pageSize_(pageSize),
      budget_(defaultDescriptorBudget()) {}

LinuxProcessInfo::~LinuxProcessInfo() {
    for (auto& [pid, process] : processes_) closeAll(process);
    if (procDirectory_ >= 0) ::close(procDirectory_);
}

size_t LinuxProcessInfo::defaultDescriptorBudget() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    const rlim_t soft = limit.rlim_cur == RLIM_INFINITY ? rlim_t{1} << 20 : limit.rlim_cur;
    return soft > descriptorReserve ? static_cast<size_t>(soft - descriptorReserve) / 2 : 0;
}

void LinuxProcessInfo::setDescriptorBudget(size_t budget) {
    budget_ = budget;
    if (kept_ > budget_) {
        const size_t keep = budget_;
        releaseKeptDescriptors();
        budget_ = keep;
    }
}

void LinuxProcessInfo::closeDescriptor(int& fd) {
    if (fd < 0) return;
    ::close(fd);
    fd = -1;
    --kept_;
}

void LinuxProcessInfo::closeAll(Process& process) {
    closeDescriptor(process.statFD);
    closeDescriptor(process.statusFD);
    closeDescriptor(process.ioFD);
}

// The process ran out of descriptors: every kept one is let go, and half as
// many are kept from now on.
void LinuxProcessInfo::releaseKeptDescriptors() {
    budget_ = kept_ / 2;
    for (auto& [pid, process] : processes_) closeAll(process);
}

void LinuxProcessInfo::beginCollection() {
    if (collection_ > 0) {
        // Processes the collection did not read ended (or are no longer listed);
        // processes that were not rows give back their status and io.
        for (auto it = processes_.begin(); it != processes_.end();) {
            Process& process = it->second;
            if (process.seenAt != collection_) {
                closeAll(process);
                it = processes_.erase(it);
                continue;
            }
            if (process.rowAt != collection_) {
                closeDescriptor(process.statusFD);
                closeDescriptor(process.ioFD);
            }
            ++it;
        }
    }
    ++collection_;
    forgetRowReads();
}

void LinuxProcessInfo::releaseKept() {
    for (auto& [pid, process] : processes_) closeAll(process);
    processes_.clear();
    forgetRowReads();
}

const char* LinuxProcessInfo::relativePath(int32_t pid, std::string_view file) {
    char* at = relative_;
    char* const end = relative_ + sizeof relative_ - 1;
    at = std::to_chars(at, end, pid).ptr;
    const size_t room = static_cast<size_t>(end - at);
    if (room > 0) *at++ = '/';
    const size_t length = std::min(file.size(), static_cast<size_t>(end - at));
    std::memcpy(at, file.data(), length);
    at[length] = '\0';
    return relative_;
}

// Opens "<pid>/<file>" relative to /proc kept open (one lookup fewer, and no
// path built on the heap), or by its whole path when /proc is not procfs. The
// files read here (stat, status, io) are each one record, which procfs hands
// out whole.
bool LinuxProcessInfo::readProcessFile(int32_t pid, std::string_view file, std::string& buffer) {
    buffer.clear();
    if (!procDirectoryTried_) {
        procDirectoryTried_ = true;
        procDirectory_ = KernelDirectory::openKernelDirectory(tree_.path("/proc"));
    }
    const char* relative = relativePath(pid, file);
    int fd = -1;
    if (procDirectory_ >= 0) {
        fd = ::openat(procDirectory_, relative, O_RDONLY | O_CLOEXEC);
    } else {
        pathBuffer_ = tree_.path("/proc/");
        pathBuffer_ += relative;
        fd = ::open(pathBuffer_.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return false;
    const bool ok = procDirectory_ >= 0 ? rereadKept(fd, buffer) : KernelFile::readDescriptor(fd, buffer);
    ::close(fd);
    return ok;
}

bool LinuxProcessInfo::keepsDescriptors() {
    if (!procDirectoryTried_) {
        procDirectoryTried_ = true;
        procDirectory_ = KernelDirectory::openKernelDirectory(tree_.path("/proc"));
    }
    return procDirectory_ >= 0 && collection_ > 0;
}

// Reads "<pid>/<file>" through the descriptor `fd` kept for it when there is
// one. A kept descriptor that fails (the process ended) is closed and the file
// opened again by its path, which finds the PID's present owner, if any. A
// file opened here is kept while the budget allows.
bool LinuxProcessInfo::readKept(int32_t pid, int& fd, std::string_view file, std::string& buffer) {
    if (fd >= 0) {
        if (rereadKept(fd, buffer)) return true;
        closeDescriptor(fd);
    }
    if (!keepsDescriptors() || kept_ >= budget_) return readProcessFile(pid, file, buffer);
    int opened = ::openat(procDirectory_, relativePath(pid, file), O_RDONLY | O_CLOEXEC);
    if (opened < 0 && (errno == EMFILE || errno == ENFILE) && kept_ > 0) {
        releaseKeptDescriptors();
        opened = ::openat(procDirectory_, relativePath(pid, file), O_RDONLY | O_CLOEXEC);
    }
    if (opened < 0) {
        buffer.clear();
        return false;
    }
    const bool ok = rereadKept(opened, buffer);
    if (ok && kept_ < budget_) {
        fd = opened;
        ++kept_;
    } else {
        ::close(opened);
    }
    return ok;
}

// A process file is one record, which procfs hands out whole: a read that
// returns less than it asked for has all of it. The usual sizes (stat, io and
// status are well below a page) take one read into a fixed buffer, which
// saves clearing a string's room before every read.
bool LinuxProcessInfo::rereadKept(int fd, std::string& buffer) {
    for (;;) {
        const ssize_t n = ::pread(fd, readRoom_, sizeof readRoom_, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (static_cast<size_t>(n) < sizeof readRoom_) {
            buffer.assign(readRoom_, static_cast<size_t>(n));
            return true;
        }
        return KernelFile::rereadDescriptor(fd, buffer, KernelFile::Text::whole);
    }
}

std::optional<std::string> LinuxProcessInfo::readExecutableLink(int32_t pid) {
    ++executableReads_;
    if (procDirectory_ < 0) {
        pathBuffer_ = "/proc/";
        pathBuffer_ += relativePath(pid, "exe");
        return tree_.readLink(pathBuffer_);
    }
    char target[PATH_MAX];
    const ssize_t n = ::readlinkat(procDirectory_, relativePath(pid, "exe"), target, sizeof target);
    if (n < 0) return std::nullopt;
    if (static_cast<size_t>(n) == sizeof target) return tree_.readLink("/proc/" + std::string(relative_));
    return std::string(target, static_cast<size_t>(n));
}

void LinuxProcessInfo::forgetRowReads() {
    statusPID_ = 0;
    executablePID_ = 0;
}

uint64_t LinuxProcessInfo::systemClockTicks() {
    const long ticks = ::sysconf(_SC_CLK_TCK);
    return ticks > 0 ? static_cast<uint64_t>(ticks) : 100;
}

uint64_t LinuxProcessInfo::systemPageSize() {
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<uint64_t>(size) : 4096;
}

std::optional<Timebase> LinuxProcessInfo::timebase() { return Timebase{1, 1}; }

uint64_t LinuxProcessInfo::nanoseconds(uint64_t ticks) const {
    constexpr uint64_t perSecond = 1'000'000'000;
    if (ticksPerSecond_ == 0) return 0;
    return ticks / ticksPerSecond_ * perSecond + ticks % ticksPerSecond_ * perSecond / ticksPerSecond_;
}

std::optional<LinuxProcessInfo::Stat> LinuxProcessInfo::parseStat(std::string_view text) const {
    // "pid (comm) state ppid …": the command name may hold blanks and
    // parentheses, so it ends at the last closing parenthesis.
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    Stat stat;
    stat.comm.assign(text.substr(open + 1, close - open - 1));

    // Fields from the state (field 3) on; field n is at index n − 3. Fields up
    // to the resident size (24) are needed, the addresses after it (26 to 28)
    // are taken when present. Read at every collection for every process, so
    // split by hand in one pass.
    std::string_view fields[26];
    size_t count = 0;
    const char* at = text.data() + close + 1;
    const char* const end = text.data() + text.size();
    while (count < std::size(fields)) {
        while (at != end && (*at == ' ' || *at == '\n')) ++at;
        if (at == end) break;
        const char* const first = at;
        while (at != end && *at != ' ' && *at != '\n') ++at;
        fields[count++] = std::string_view(first, static_cast<size_t>(at - first));
    }
    if (count < 24 - 3 + 1) return std::nullopt;
    int64_t threads = 0;
    if (!parse(fields[4 - 3], stat.parentPID) || !parse(fields[14 - 3], stat.utime) ||
        !parse(fields[15 - 3], stat.stime) || !parse(fields[20 - 3], threads) ||
        !parse(fields[22 - 3], stat.startTime) || !parse(fields[24 - 3], stat.rssPages))
        return std::nullopt;
    // The kernel's count is a 32-bit int; a figure beyond that (or below 0) is no
    // count of threads, and a cut to 32 bits could print a negative one.
    if (threads < 0) return std::nullopt;
    stat.threads = static_cast<int32_t>(std::min<int64_t>(threads, std::numeric_limits<int32_t>::max()));
    // Unreadable flags or addresses only mean nothing is known of them: no
    // kernel thread, and an executable that is read every time.
    if (!parse(fields[9 - 3], stat.flags)) stat.flags = 0;
    if (count == std::size(fields) &&
        !(parse(fields[26 - 3], stat.startCode) && parse(fields[27 - 3], stat.endCode) &&
          parse(fields[28 - 3], stat.startStack))) {
        stat.startCode = stat.endCode = stat.startStack = 0;
    }
    return stat;
}

std::optional<LinuxProcessInfo::Stat> LinuxProcessInfo::readStat(int32_t pid) {
    if (pid < 1) return std::nullopt;
    if (collection_ == 0) {
        if (!readProcessFile(pid, "stat", buffer_)) return std::nullopt;
        return parseStat(buffer_);
    }
    auto [it, added] = processes_.try_emplace(pid);
    Process& process = it->second;
    std::optional<Stat> stat;
    if (readKept(pid, process.statFD, "stat", buffer_)) stat = parseStat(buffer_);
    const std::size_t text = std::hash<std::string_view>{}(buffer_);
    if (!stat) {
        closeAll(process);
        processes_.erase(it);
        return std::nullopt;
    }
    // Another start time under the same PID: another process, whose facts are its own.
    if (added || process.startTime != stat->startTime) process.forgetFacts(stat->startTime);
    process.seenAt = collection_;
    process.stat = *stat;
    process.statText = text;
    return stat;
}

std::optional<uint64_t> LinuxProcessInfo::bootTime() {
    if (!bootTime_) {
        if (tree_.readInto("/proc/stat", buffer_)) bootTime_ = ProcFields::value(buffer_, "btime");
    }
    return bootTime_;
}

std::optional<TaskInfo> LinuxProcessInfo::taskInfo(int32_t pid) {
    forgetRowReads();
    const auto stat = readStat(pid);
    if (!stat) return std::nullopt;
    return TaskInfo{.residentSize = stat->rssPages * pageSize_,
                    .totalUser = nanoseconds(stat->utime),
                    .totalSystem = nanoseconds(stat->stime),
                    .threadCount = stat->threads};
}

// A row's status: through the descriptor kept for the process's rows. The
// kernel composes the whole status for every read, the most costly file of a
// row. What it says of the footprint can only change when the process did
// something, and then its stat reads otherwise too (its processor time, faults
// or resident size move): while the stat reads as it did at the last status
// read, that read's facts stand. Not for ever, though: a process that already
// ran with privileges can change its user (setresuid) without moving any
// figure of its stat, so the status is read again after statusLifetime
// collections in any case.
std::optional<LinuxProcessInfo::StatusFacts> LinuxProcessInfo::statusFacts(int32_t pid, Process* process) {
    if (process != nullptr) {
        process->rowAt = collection_;
        if (process->status && process->seenAt == collection_ && process->status->statText == process->statText &&
            collection_ - process->status->readAt < statusLifetime)
            return process->status;
    }
    ++statusReads_;
    const bool read = process == nullptr ? readProcessFile(pid, "status", status_)
                                         : readKept(pid, process->statusFD, "status", status_);
    if (!read) return std::nullopt;
    const auto effective = ProcFields::column(status_, "Uid", 1);  // real, effective, saved, filesystem
    if (!effective) return std::nullopt;
    StatusFacts facts{.uid = static_cast<uint32_t>(*effective),
                      .footprint = ProcFields::memInfoBytes(status_, "RssAnon").value_or(0) +
                                   ProcFields::memInfoBytes(status_, "VmSwap").value_or(0)};
    if (process != nullptr && process->seenAt == collection_) {
        facts.statText = process->statText;
        facts.readAt = collection_;
        process->status = facts;
    }
    return facts;
}

std::optional<TaskAllInfo> LinuxProcessInfo::taskAllInfo(int32_t pid) {
    forgetRowReads();
    if (pid < 1) return std::nullopt;
    // The stat the scan of this collection read moments ago, or a new reading.
    std::optional<Stat> stat;
    Process* process = nullptr;
    if (auto it = processes_.find(pid); collection_ > 0 && it != processes_.end() && it->second.seenAt == collection_)
        stat = it->second.stat;
    else
        stat = readStat(pid);
    if (!stat) return std::nullopt;
    if (auto it = processes_.find(pid); it != processes_.end()) process = &it->second;

    uint32_t uid = 0;
    if (stat->isKernelThread() && process != nullptr && process->kernelThreadUser) {
        uid = *process->kernelThreadUser;
    } else {
        const auto facts = statusFacts(pid, process);
        if (!facts) return std::nullopt;
        statusPID_ = pid;
        rowFacts_ = *facts;
        uid = facts->uid;
        if (stat->isKernelThread() && process != nullptr) process->kernelThreadUser = uid;
    }

    TaskAllInfo info;
    info.task = TaskInfo{.residentSize = stat->rssPages * pageSize_,
                         .totalUser = nanoseconds(stat->utime),
                         .totalSystem = nanoseconds(stat->stime),
                         .threadCount = stat->threads};
    info.bsd.parentPID = stat->parentPID;
    info.bsd.uid = uid;
    info.bsd.comm = stat->comm;

    // A kernel thread has no executable: its link is never read.
    if (stat->isKernelThread()) {
        executable_.reset();
    } else if (process != nullptr && process->hasExecutable && collection_ - process->executableAt < executableLifetime &&
               process->startCode == stat->startCode && process->endCode == stat->endCode &&
               process->startStack == stat->startStack && process->comm == stat->comm) {
        executable_ = process->executable;
    } else {
        executable_ = readExecutableLink(pid);
        // Kept only when the addresses that an exec replaces can be seen.
        if (process != nullptr) {
            process->hasExecutable = executable_ && !executable_->empty() && stat->startStack != 0;
            if (process->hasExecutable) {
                process->executable = *executable_;
                process->executableAt = collection_;
                process->startCode = stat->startCode;
                process->endCode = stat->endCode;
                process->startStack = stat->startStack;
                process->comm = stat->comm;
            }
        }
    }
    executablePID_ = pid;
    if (const auto& exe = executable_) {
        const size_t slash = exe->rfind('/');
        info.bsd.name = slash == std::string::npos ? *exe : exe->substr(slash + 1);
    }
    if (const auto boot = bootTime(); boot && ticksPerSecond_ > 0) {
        info.bsd.startSeconds = *boot + stat->startTime / ticksPerSecond_;
        info.bsd.startMicroseconds = stat->startTime % ticksPerSecond_ * 1'000'000 / ticksPerSecond_;
    }
    return info;
}

std::optional<ResourceUsage> LinuxProcessInfo::resourceUsage(int32_t pid) {
    if (pid < 1) return std::nullopt;
    const bool statusRead = statusPID_ == pid;
    statusPID_ = 0;
    Process* process = nullptr;
    if (auto it = processes_.find(pid); collection_ > 0 && it != processes_.end()) process = &it->second;
    bool ioRead = false;
    if (process != nullptr) {
        process->rowAt = collection_;
        ioRead = readKept(pid, process->ioFD, "io", buffer_);
    } else {
        ioRead = readProcessFile(pid, "io", buffer_);
    }
    if (!ioRead) return std::nullopt;
    const auto read = ProcFields::value(buffer_, "read_bytes");
    const auto written = ProcFields::value(buffer_, "write_bytes");
    if (!read || !written) return std::nullopt;
    // Kernel threads have no memory lines: their footprint is 0.
    uint64_t footprint = 0;
    const bool kernelThread = process != nullptr && process->seenAt == collection_ && process->stat.isKernelThread();
    if (statusRead) {
        footprint = rowFacts_.footprint;
    } else if (!kernelThread) {
        const auto facts = statusFacts(pid, process);
        if (!facts) return std::nullopt;
        footprint = facts->footprint;
    }
    return ResourceUsage{.physFootprint = footprint, .diskBytesRead = *read, .diskBytesWritten = *written};
}

std::optional<std::string> LinuxProcessInfo::path(int32_t pid) {
    if (pid < 1) return std::nullopt;
    auto target = executablePID_ == pid ? std::move(executable_) : readExecutableLink(pid);
    executablePID_ = 0;
    if (!target || target->empty()) return std::nullopt;
    return target;
}

}  // namespace corvane
