/*
 * Reports the I/O counters of physical disks from sysfs and /proc/diskstats. matchDrivers lists
 * the disks under /sys/block and gives each one a service number. entryID derives an identity from
 * the disk's device number, and statistics finds the diskstats line with that number and name.
 * Both read the disk's dev attribute through a KernelFile kept per service, while one kept
 * diskstats file serves every disk. release drops both the name and the kept file.
 */
#include "CorvaneKit/Platform/Linux/LinuxBlockStorage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string_view>

#include "CorvaneKit/Platform/Linux/LinuxBlockDevices.h"

namespace corvane {

namespace {

// Devices that carry no I/O of their own, even where sysfs gives them a device link.
bool isVirtualDisk(std::string_view name) {
    for (std::string_view prefix : {"loop", "zram", "dm-", "md", "ram", "nbd"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

std::string_view nextField(std::string_view& rest) {
    const auto start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    const auto end = rest.find_first_of(" \t");
    const auto field = rest.substr(0, end);
    // The rest keeps its leading blanks; the next call skips them.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    return field;
}

std::optional<uint64_t> parseCounter(std::string_view field) {
    uint64_t value = 0;
    const auto* end = field.data() + field.size();
    auto [ptr, ec] = std::from_chars(field.data(), end, value);
    if (field.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// A kernel counter as a signed 64-bit figure; absent when it does not fit.
std::optional<int64_t> signedFigure(std::optional<uint64_t> value, uint64_t scale = 1) {
    constexpr auto limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    // Dividing the limit rather than multiplying the value avoids overflow: with scale 512, any
    // count above about 1.8e16 sectors is absent.
    if (!value || *value > limit / scale) return std::nullopt;
    return static_cast<int64_t>(*value * scale);
}

}  // namespace

LinuxBlockStorage::LinuxBlockStorage(FileTree tree) : tree_(std::move(tree)), diskstats_(tree_, "/proc/diskstats") {}

// The device number in the disk's "dev" attribute (its first line, trimmed).
std::optional<LinuxBlockDevices::DeviceNumber> LinuxBlockStorage::deviceNumber(Service service,
                                                                               const std::string& name) {
    auto file = deviceNumberFiles_.find(service);
    if (file == deviceNumberFiles_.end())
        file = deviceNumberFiles_.emplace(service, KernelFile(tree_, "/sys/block/" + name + "/dev", KernelFile::Text::whole)).first;
    if (!file->second.readInto(lineBuffer_)) return std::nullopt;
    return LinuxBlockDevices::parseDeviceNumber(firstLineTrimmed(lineBuffer_));
}

std::optional<std::vector<BlockStorage::Service>> LinuxBlockStorage::matchDrivers() {
    if (!tree_.isDirectory("/sys/block")) return std::nullopt;
    std::vector<Service> result;
    for (const auto& name : tree_.list("/sys/block")) {
        // Only disks with a device link are listed, which leaves out virtual devices that have
        // none.
        if (isVirtualDisk(name) || !tree_.exists("/sys/block/" + name + "/device")) continue;
        Service service = nextService_++;
        // 0 is never handed out, even after the counter wraps.
        if (service == 0) service = nextService_++;
        services_[service] = name;
        result.push_back(service);
    }
    return result;
}

std::optional<uint64_t> LinuxBlockStorage::entryID(Service service) {
    const auto it = services_.find(service);
    if (it == services_.end()) return std::nullopt;
    const auto number = deviceNumber(service, it->second);
    if (!number) return std::nullopt;
    return LinuxBlockDevices::identity(*number);
}

std::optional<DriveStatistics> LinuxBlockStorage::statistics(Service service) {
    const auto it = services_.find(service);
    if (it == services_.end()) return std::nullopt;
    const auto number = deviceNumber(service, it->second);
    if (!number || !diskstats_.readInto(buffer_)) return std::nullopt;

    std::string_view text = buffer_;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        std::string_view rest = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);

        // major minor name reads merged sectors-read ms writes merged sectors-written …
        const auto major = parseCounter(nextField(rest));
        const auto minor = parseCounter(nextField(rest));
        const auto name = nextField(rest);
        // An unparsable major or minor is an empty optional, unequal to any number, so a garbled
        // line never matches.
        if (major != number->major || minor != number->minor || name != it->second) continue;
        std::array<std::optional<uint64_t>, 7> fields;
        for (auto& field : fields) field = parseCounter(nextField(rest));
        // A line cut short or garbled is no reading: its missing figures are not zeros.
        if (std::any_of(fields.begin(), fields.end(), [](const auto& field) { return !field; })) continue;
        // The seven fields are reads, merged reads, sectors read, read ms, writes, merged writes
        // and sectors written; a sector counts as 512 bytes, so fields 2 and 6 become byte counts.
        return DriveStatistics{
            .bytesRead = signedFigure(fields[2], 512),
            .bytesWritten = signedFigure(fields[6], 512),
            .readOperations = signedFigure(fields[0]),
            .writeOperations = signedFigure(fields[4]),
        };
    }
    return std::nullopt;  // the disk is gone
}

void LinuxBlockStorage::release(Service service) {
    // Also drops the kept dev file, whose destructor closes its descriptor.
    services_.erase(service);
    deviceNumberFiles_.erase(service);
}

}  // namespace corvane
