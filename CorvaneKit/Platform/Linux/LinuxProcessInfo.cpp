#include "CorvaneKit/Platform/Linux/LinuxProcessInfo.h"

#include <fcntl.h>
#include <limits.h>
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

// The figures of /proc/<pid>/stat that are used.
struct LinuxProcessInfo::Stat {
    std::string comm;
    int32_t parentPID = 0;
    uint64_t utime = 0;  // clock ticks
    uint64_t stime = 0;
    int32_t threads = 0;
    uint64_t startTime = 0;  // clock ticks after boot
    uint64_t rssPages = 0;
};

namespace {

template <typename T>
bool parse(std::string_view text, T& value) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

LinuxProcessInfo::LinuxProcessInfo(FileTree tree, uint64_t clockTicksPerSecond, uint64_t pageSize)
    : tree_(std::move(tree)), ticksPerSecond_(clockTicksPerSecond), pageSize_(pageSize) {}

LinuxProcessInfo::~LinuxProcessInfo() {
    if (procDirectory_ >= 0) ::close(procDirectory_);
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
    const bool ok =
        KernelFile::readDescriptor(fd, buffer, procDirectory_ >= 0 ? KernelFile::Text::whole : KernelFile::Text::records);
    ::close(fd);
    return ok;
}

std::optional<std::string> LinuxProcessInfo::readExecutableLink(int32_t pid) {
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

std::optional<LinuxProcessInfo::Stat> LinuxProcessInfo::readStat(int32_t pid) {
    if (pid < 1 || !readProcessFile(pid, "stat", buffer_)) return std::nullopt;
    // "pid (comm) state ppid …": the command name may hold blanks and
    // parentheses, so it ends at the last closing parenthesis.
    const std::string_view text = buffer_;
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    Stat stat;
    stat.comm = std::string(text.substr(open + 1, close - open - 1));

    // Fields from the state (field 3) on; field n is at index n − 3.
    std::string_view rest = text.substr(close + 1);
    std::string_view fields[22];
    size_t count = 0;
    while (count < std::size(fields)) {
        const size_t first = rest.find_first_not_of(" \n");
        if (first == std::string_view::npos) break;
        rest.remove_prefix(first);
        const size_t last = std::min(rest.find_first_of(" \n"), rest.size());
        fields[count++] = rest.substr(0, last);
        rest.remove_prefix(last);
    }
    if (count < std::size(fields)) return std::nullopt;
    int64_t threads = 0;
    if (!parse(fields[4 - 3], stat.parentPID) || !parse(fields[14 - 3], stat.utime) ||
        !parse(fields[15 - 3], stat.stime) || !parse(fields[20 - 3], threads) ||
        !parse(fields[22 - 3], stat.startTime) || !parse(fields[24 - 3], stat.rssPages))
        return std::nullopt;
    // The kernel's count is a 32-bit int; a figure beyond that (or below 0) is no
    // count of threads, and a cut to 32 bits could print a negative one.
    if (threads < 0) return std::nullopt;
    stat.threads = static_cast<int32_t>(std::min<int64_t>(threads, std::numeric_limits<int32_t>::max()));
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

std::optional<TaskAllInfo> LinuxProcessInfo::taskAllInfo(int32_t pid) {
    forgetRowReads();
    const auto stat = readStat(pid);
    if (!stat) return std::nullopt;
    if (!readProcessFile(pid, "status", status_)) return std::nullopt;
    const auto uid = ProcFields::column(status_, "Uid", 1);  // real, effective, saved, filesystem
    if (!uid) return std::nullopt;
    statusPID_ = pid;

    TaskAllInfo info;
    info.task = TaskInfo{.residentSize = stat->rssPages * pageSize_,
                         .totalUser = nanoseconds(stat->utime),
                         .totalSystem = nanoseconds(stat->stime),
                         .threadCount = stat->threads};
    info.bsd.parentPID = stat->parentPID;
    info.bsd.uid = static_cast<uint32_t>(*uid);
    info.bsd.comm = stat->comm;
    executable_ = readExecutableLink(pid);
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
    if (!readProcessFile(pid, "io", buffer_)) return std::nullopt;
    const auto read = ProcFields::value(buffer_, "read_bytes");
    const auto written = ProcFields::value(buffer_, "write_bytes");
    if (!read || !written) return std::nullopt;
    if (!statusRead && !readProcessFile(pid, "status", status_)) return std::nullopt;
    // Kernel threads have no memory lines: their footprint is 0.
    const uint64_t footprint = ProcFields::memInfoBytes(status_, "RssAnon").value_or(0) +
                               ProcFields::memInfoBytes(status_, "VmSwap").value_or(0);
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
