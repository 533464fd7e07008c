#include "CorvaneKit/Platform/Linux/LinuxProcessTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <mutex>
#include <vector>

#include "CorvaneKit/Model/Monotonic.h"

namespace corvane {

namespace {

// A PID directory name: digits only, a value that fits a positive PID.
std::optional<int32_t> pidFromName(const char* name) {
    const std::string_view text(name);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    int32_t pid = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (ec != std::errc() || end != text.data() + text.size() || pid < 1) return std::nullopt;
    return pid;
}

// The decimal integer that follows `key` at the start of a line, e.g. "Threads:".
std::optional<int64_t> fieldAfter(std::string_view text, std::string_view key) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.substr(0, key.size()) != key) continue;
        line.remove_prefix(key.size());
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) return std::nullopt;
        line.remove_prefix(first);
        int64_t value = 0;
        if (std::from_chars(line.data(), line.data() + line.size(), value).ec != std::errc() || value < 0)
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

}  // namespace

// One listing of a /proc, and the directory it was read from.
struct LinuxProcessTable::Listing {
    std::mutex mutex;
    const std::string path;
    DIR* directory = nullptr;   // kept open between listings when it is procfs
    bool shareable = false;     // procfs, listed without a read error: may be handed to other tables
    std::vector<int32_t> pids;  // the last listing
    int readError = 0;          // errno of a failed read of the directory, 0 when none
    uint64_t serial = 0;        // counts the listings; 0: none yet
    Instant takenAt{};

    explicit Listing(std::string proc) : path(std::move(proc)) {}
    ~Listing() {
        if (directory != nullptr) ::closedir(directory);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    // Lists the directory afresh; false, with errno from opendir, when it
    // cannot be opened. The directory is left open for the caller.
    bool list() {
        // procfs lists the processes of the moment from the start of the
        // directory, so a kept handle is rewound instead of opened again.
        const bool kept = directory != nullptr;
        if (kept) {
            ::rewinddir(directory);
        } else {
            directory = ::opendir(path.c_str());
            if (directory == nullptr) return false;
        }
        pids.clear();
        errno = 0;
        while (const dirent* entry = ::readdir(directory)) {
            if (const auto pid = pidFromName(entry->d_name)) pids.push_back(*pid);
        }
        readError = errno;
        shareable = readError == 0 && (kept || isKernelGenerated(::dirfd(directory)));
        ++serial;
        takenAt = Monotonic::now();
        return true;
    }

    // Lets go of the directory unless it is kept for the next listing.
    void finish() {
        if (directory != nullptr && !shareable) {
            ::closedir(directory);
            directory = nullptr;
        }
    }
};

namespace {

// The listing of this machine's /proc, shared by every table over it while any lives.
std::shared_ptr<LinuxProcessTable::Listing> listingFor(const std::string& proc) {
    if (proc != "/proc") return std::make_shared<LinuxProcessTable::Listing>(proc);
    static std::mutex mutex;
    static std::weak_ptr<LinuxProcessTable::Listing> machine;
    std::lock_guard lock(mutex);
    auto listing = machine.lock();
    if (!listing) {
        listing = std::make_shared<LinuxProcessTable::Listing>(proc);
        machine = listing;
    }
    return listing;
}

}  // namespace

LinuxProcessTable::LinuxProcessTable(FileTree tree)
    : tree_(std::move(tree)),
      loadavg_(tree_, "/proc/loadavg", KernelFile::Text::whole),
      listing_(listingFor(tree_.path("/proc"))) {}

LinuxProcessTable::~LinuxProcessTable() = default;

int LinuxProcessTable::listPIDs(uint32_t filter, uint32_t argument, int32_t* buffer, int bufferBytes) {
    if (filter != allPIDs && filter != uidOnly) {
        errno = EINVAL;
        return -1;
    }
    if (buffer == nullptr || bufferBytes < static_cast<int>(sizeof(int32_t))) {
        errno = EINVAL;
        return -1;
    }
    Listing& listing = *listing_;
    std::lock_guard lock(listing.mutex);
    uint64_t& handed = filter == allPIDs ? handedAll_ : handedOwn_;
    const bool reusable = listing.shareable && listing.serial != 0 && listing.serial != handed &&
                          Monotonic::seconds(listing.takenAt) < listingLifetime;
    if (!reusable && !listing.list()) return -1;  // errno from opendir

    const size_t capacity = static_cast<size_t>(bufferBytes) / sizeof(int32_t);
    size_t count = 0;
    if (filter == allPIDs) {
        count = std::min(capacity, listing.pids.size());
        std::copy_n(listing.pids.begin(), count, buffer);
    } else {
        // A process's user is the owner of its directory; a process that ended
        // since the directory was read is simply left out. (The directory is
        // open: it was just read, or is kept because it is procfs.)
        for (const int32_t pid : listing.pids) {
            if (count == capacity) break;
            char name[16];
            *std::to_chars(name, name + sizeof name - 1, pid).ptr = '\0';
            struct stat status {};
            if (::fstatat(::dirfd(listing.directory), name, &status, 0) != 0) continue;
            if (status.st_uid == argument) buffer[count++] = pid;
        }
    }
    // A buffer that came back full is asked for again, larger: the same listing then serves.
    if (count < capacity) handed = listing.serial;
    const int readError = listing.readError;
    listing.finish();
    if (count == 0) {
        // procfs always lists at least this process; an empty listing is a failure.
        errno = readError != 0 ? readError : ESRCH;
        return 0;
    }
    return static_cast<int>(count * sizeof(int32_t));
}

std::optional<int64_t> LinuxProcessTable::threadCount(int32_t pid) {
    if (pid < 1) return std::nullopt;
    if (!tree_.readInto("/proc/" + std::to_string(pid) + "/status", readBuffer_)) return std::nullopt;
    return fieldAfter(readBuffer_, "Threads:");
}

std::optional<int64_t> LinuxProcessTable::zoneCount(std::string_view zoneName) {
    if (zoneName != "threads") return std::nullopt;
    // "0.52 0.58 0.59 3/193 10229": running/total scheduling entities.
    if (!loadavg_.readInto(readBuffer_)) return std::nullopt;
    const std::string_view line = firstLineTrimmed(readBuffer_);
    const auto slash = line.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const char* begin = line.data() + slash + 1;
    const char* end = line.data() + line.size();
    int64_t total = 0;
    auto [stop, ec] = std::from_chars(begin, end, total);
    if (ec != std::errc() || stop == begin || (stop != end && *stop != ' ') || total < 0) return std::nullopt;
    return total;
}

uint32_t LinuxProcessTable::effectiveUserID() const { return static_cast<uint32_t>(::geteuid()); }

}  // namespace corvane
