/*
 * Builds packed link records from /proc/net/dev. readRows parses each interface's name and its
 * receive and transmit byte counters into rows_, and read packs one recordSize record per row
 * together with that interface's flags. Flags come from the test's reader or from a SIOCGIFFLAGS
 * ioctl on a datagram socket opened on first use. They are cached per name in keptFlags_ until
 * linkWatch_ reports a change. A null buffer makes read report only the bytes it needs.
 */
#include "CorvaneKit/Platform/Linux/LinuxInterfaceLinkRecords.h"

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

namespace corvane {

namespace {

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The next blank-separated unsigned number of `text`, advancing it.
std::optional<uint64_t> nextNumber(std::string_view& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text.remove_prefix(first);
    uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return std::nullopt;
    text.remove_prefix(static_cast<size_t>(ptr - text.data()));
    return value;
}

}  // namespace

LinuxInterfaceLinkRecords::LinuxInterfaceLinkRecords(FileTree tree, FlagsReader flags,
                                                     std::optional<NetlinkChangeWatch> watch)
    : tree_(std::move(tree)), flags_(std::move(flags)), netDev_(tree_, "/proc/net/dev") {
    // A watch that is handed in is always used. Otherwise a link watch is created only when flags
    // come from the ioctl.
    if (watch) linkWatch_ = std::move(*watch);
    else if (!flags_) linkWatch_ = NetlinkChangeWatch(NetlinkChangeWatch::linkGroup);
}

LinuxInterfaceLinkRecords::~LinuxInterfaceLinkRecords() {
    if (socket_ >= 0) ::close(socket_);
}

uint32_t LinuxInterfaceLinkRecords::flagsOf(const std::string& name) {
    if (const auto kept = keptFlags_.find(name); kept != keptFlags_.end()) return kept->second;
    // An interface that gave no flags (it just vanished) is asked again next time.
    const auto flags = readFlags(name);
    if (!flags) return 0;
    keptFlags_.emplace(name, *flags);
    return *flags;
}

std::optional<uint32_t> LinuxInterfaceLinkRecords::readFlags(const std::string& name) {
    if (flags_) return flags_(name);
    if (socket_ < 0) socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // A name of IFNAMSIZ bytes or more would leave no room for the terminating NUL. Because
    // request is zeroed, the copied name is always terminated.
    if (socket_ < 0 || name.size() >= IFNAMSIZ) return std::nullopt;
    ifreq request{};
    std::memcpy(request.ifr_name, name.data(), name.size());
    if (::ioctl(socket_, SIOCGIFFLAGS, &request) != 0) return std::nullopt;
    // ifr_flags is a short; going through uint16_t stops a set high bit from sign-extending into
    // the 32-bit word.
    return static_cast<uint16_t>(request.ifr_flags);
}

// /proc/net/dev: two heading lines, then "name: rx-bytes rx-packets … (8 receive
// fields) tx-bytes …" per interface.
int LinuxInterfaceLinkRecords::readRows() {
    rows_.clear();
    // errno is cleared first, so a failure that sets nothing is reported as EIO rather than as a
    // stale code.
    errno = 0;
    if (!netDev_.readInto(text_)) return errno != 0 ? errno : EIO;
    std::string_view rest = text_;
    int lineNumber = 0;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // The first two lines are headings.
        if (++lineNumber <= 2) continue;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        Row row;
        row.name = std::string(trim(line.substr(0, colon)));
        std::string_view fields = line.substr(colon + 1);
        // Nine numbers are read: index 0 is receive bytes and index 8 is transmit bytes. For
        // "eth0: 100 2 0 0 0 0 0 0 200 …" that gives 100 in and 200 out. nextNumber stops at the
        // first non-number, so a line with fewer than nine numbers, or an empty name, is skipped.
        std::optional<uint64_t> values[9];
        for (auto& value : values) value = nextNumber(fields);
        if (row.name.empty() || !values[0] || !values[8]) continue;
        row.inBytes = *values[0];
        row.outBytes = *values[8];
        rows_.push_back(std::move(row));
    }
    return 0;
}

int LinuxInterfaceLinkRecords::read(std::byte* buffer, size_t& size) {
    if (const int error = readRows(); error != 0) return error;
    // For example, three interfaces need 3 × recordSize bytes.
    const size_t needed = rows_.size() * recordSize;
    // The rows are re-read on every call, so an interface that appears between the size query and
    // the fill makes the fill return ENOMEM.
    if (buffer == nullptr) {
        size = needed;
        return 0;
    }
    if (size < needed) return ENOMEM;
    // The cache is cleared only on the fill path, and before any flags are looked up, so every
    // interface is asked again after an announced change.
    if (linkWatch_.changed()) keptFlags_.clear();
    for (size_t i = 0; i < rows_.size(); ++i)
        packLinkRecord(buffer + i * recordSize, rows_[i].name, flagsOf(rows_[i].name), rows_[i].inBytes,
                       rows_[i].outBytes);
    size = needed;
    return 0;
}

}  // namespace corvane
