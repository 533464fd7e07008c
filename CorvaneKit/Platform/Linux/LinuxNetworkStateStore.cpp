/*
 * Finds the network interface that carries the default route for IPv4 or IPv6. It reads the
 * kernel's route table into the reused buffer text_ and scans it one line at a time. fields splits
 * each line into views, and hex or a decimal parse turns the flags and metric into numbers. Of the
 * routes that are up, do not reject traffic and have an all-zero destination and mask, the one
 * with the lowest metric wins. Sessions from open only forward to the store, so every query reads
 * the table again.
 */
#include "CorvaneKit/Platform/Linux/LinuxNetworkStateStore.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace corvane {

namespace {

constexpr uint32_t routeUp = 0x0001;      // RTF_UP
constexpr uint32_t routeReject = 0x0200;  // RTF_REJECT

// The first fields of a line (as many as either table needs), and how many there were.
struct Fields {
    // Ten fields are what an IPv6 line needs; any later fields are dropped, and each view points
    // into the line given to fields.
    std::array<std::string_view, 10> values;
    size_t count = 0;
    size_t size() const { return count; }
    std::string_view operator[](size_t index) const { return values[index]; }
};

// Splits at runs of blanks, tabs and carriage returns, so "  a b\tc\r" gives the three fields a, b
// and c and never an empty one.
Fields fields(std::string_view line) {
    Fields result;
    size_t at = 0;
    while (at < line.size() && result.count < result.values.size()) {
        const auto first = line.find_first_not_of(" \t\r", at);
        if (first == std::string_view::npos) break;
        const auto last = line.find_first_of(" \t\r", first);
        result.values[result.count++] =
            line.substr(first, last == std::string_view::npos ? std::string_view::npos : last - first);
        if (last == std::string_view::npos) break;
        at = last;
    }
    return result;
}

// Accepts only text that is hexadecimal digits from end to end: empty text, a "0x" prefix,
// trailing characters or a value beyond 64 bits give nullopt.
std::optional<uint64_t> hex(std::string_view text) {
    uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Empty text is not counted as zero, so a missing field never marks a route as a default one.
bool allZero(std::string_view text) { return !text.empty() && text.find_first_not_of('0') == std::string_view::npos; }

// Holds a reference, so the store must outlive every session that open returns.
class LinuxNetworkStateSession final : public NetworkStateSession {
public:
    explicit LinuxNetworkStateSession(const LinuxNetworkStateStore& store) : store_(store) {}
    std::optional<std::string> primaryInterface(GlobalEntity entity) const override {
        return store_.defaultRouteInterface(entity);
    }

private:
    const LinuxNetworkStateStore& store_;
};

}  // namespace

LinuxNetworkStateStore::LinuxNetworkStateStore(FileTree tree)
    : tree_(std::move(tree)), ipv4Routes_(tree_, "/proc/net/route"), ipv6Routes_(tree_, "/proc/net/ipv6_route") {}

// The session name is ignored; all sessions share the store and its text_ buffer, so they belong
// to the store's thread.
std::unique_ptr<NetworkStateSession> LinuxNetworkStateStore::open(std::string_view) {
    return std::make_unique<LinuxNetworkStateSession>(*this);
}

std::optional<std::string> LinuxNetworkStateStore::defaultRouteInterface(GlobalEntity entity) const {
    const bool v4 = entity == GlobalEntity::ipv4;
    // An unreadable table and a readable table without a default route both give nullopt.
    if (!(v4 ? ipv4Routes_ : ipv6Routes_).readInto(text_)) return std::nullopt;
    std::optional<std::string> best;
    // The first qualifying route is taken through !best; after that only a strictly lower metric
    // replaces it, so of two routes with metric 100 the one listed first stays.
    uint64_t bestMetric = std::numeric_limits<uint64_t>::max();
    std::string_view rest = text_;
    bool heading = v4;  // the IPv4 table starts with a line of column names
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // A last line without a newline is still scanned, and a trailing newline ends the loop
        // with rest empty.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (heading) {
            heading = false;
            continue;
        }
        const auto f = fields(line);
        std::string_view name, destination, mask;
        std::optional<uint64_t> flags, metric;
        if (v4) {
            // Iface Destination Gateway Flags RefCnt Use Metric Mask …
            if (f.size() < 8) continue;
            name = f[0], destination = f[1], mask = f[7];
            flags = hex(f[3]);
            uint64_t decimal = 0;
            if (std::from_chars(f[6].data(), f[6].data() + f[6].size(), decimal).ec == std::errc()) metric = decimal;
        } else {
            // destination prefix-length source source-prefix gateway metric refcnt use flags iface
            if (f.size() < 10) continue;
            // Here the mask is the prefix length in hex, so "00" stands for /0.
            destination = f[0], mask = f[1], name = f[9];
            metric = hex(f[5]);
            flags = hex(f[8]);
        }
        // A default route matches everything: zero destination and zero mask or prefix length.
        if (!allZero(destination) || !allZero(mask) || !flags || !metric) continue;
        if ((*flags & routeUp) == 0 || (*flags & routeReject) != 0 || name.empty()) continue;
        if (!best || *metric < bestMetric) {
            best = std::string(name);
            bestMetric = *metric;
        }
    }
    return best;
}

}  // namespace corvane
