/*
 * Parses device numbers, maps them to kernel block device names through sysfs links, and finds a
 * partition's whole disk from the layout of its sysfs path.
 */
#include "CorvaneKit/Platform/Linux/LinuxBlockDevices.h"

#include <charconv>

namespace corvane::LinuxBlockDevices {

namespace {

std::optional<uint32_t> parseNumber(std::string_view text) {
    uint32_t value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars for an unsigned type takes no sign, and the whole text must be digits, so "8x"
    // and "" are rejected.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<DeviceNumber> parseDeviceNumber(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto major = parseNumber(text.substr(0, colon));
    const auto minor = parseNumber(text.substr(colon + 1));
    if (!major || !minor) return std::nullopt;
    return DeviceNumber{*major, *minor};
}

// Major in the high 32 bits, minor in the low: 8:1 becomes 0x0000000800000001.
uint64_t identity(DeviceNumber number) { return (uint64_t{number.major} << 32) | number.minor; }

std::string lastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos || path.size() == 1) return std::string(path);
    return std::string(path.substr(slash + 1));
}

std::optional<std::string> kernelName(const FileTree& tree, DeviceNumber number) {
    const auto target =
        tree.readLink("/sys/dev/block/" + std::to_string(number.major) + ":" + std::to_string(number.minor));
    if (!target || target->empty()) return std::nullopt;
    return lastComponent(*target);
}

std::string wholeDisk(const FileTree& tree, const std::string& name) {
    if (!tree.exists("/sys/class/block/" + name + "/partition")) return name;
    // The partition's sysfs directory sits inside its disk's: …/block/sda/sda1.
    const auto target = tree.readLink("/sys/class/block/" + name);
    if (!target) return name;
    std::string_view path = *target;
    const auto slash = path.rfind('/');
    // Takes the directory that holds the partition's: a target ending ".../block/sda/sda1" yields
    // "sda"; a target with no parent directory leaves the name unchanged.
    if (slash == std::string_view::npos || slash == 0) return name;
    return lastComponent(path.substr(0, slash));
}

}  // namespace corvane::LinuxBlockDevices
