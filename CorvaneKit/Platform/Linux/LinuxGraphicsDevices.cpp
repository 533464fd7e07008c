/*
 * Lists the DRM cards under /sys/class/drm and describes each card from the sysfs files of its
 * device. cards() gives the card numbers in order, and cardIdentity() turns a card's dev file into
 * its identity. Every public query walks that list afresh, so nothing is cached between calls. A
 * service handle is the card number plus one, which leaves 0 free to mean no card.
 */
#include "CorvaneKit/Platform/Linux/LinuxGraphicsDevices.h"

#include <algorithm>
#include <charconv>

#include "CorvaneKit/Platform/Linux/LinuxBlockDevices.h"

namespace corvane {

namespace {

std::string cardPath(uint32_t card) { return "/sys/class/drm/card" + std::to_string(card); }

// "card" alone and names not starting with it are refused; "card12" gives 12.
std::optional<uint32_t> cardNumber(std::string_view name) {
    if (name.rfind("card", 0) != 0 || name.size() == 4) return std::nullopt;
    uint32_t number = 0;
    const auto digits = name.substr(4);
    const auto* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, number);
    if (ec != std::errc() || ptr != end) return std::nullopt;  // connectors: "card0-HDMI-A-1"
    return number;
}

// The value of KEY= in a uevent file.
std::optional<std::string> ueventValue(const std::optional<std::string>& text, std::string_view key) {
    if (!text) return std::nullopt;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const auto newline = rest.find('\n');
        const auto line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        // The key must be followed at once by '=', so DRIVER does not match a DRIVERX= line. The
        // first match wins, and "DRIVER=" gives an empty string.
        if (line.size() > key.size() && line.rfind(key, 0) == 0 && line[key.size()] == '=')
            return std::string(line.substr(key.size() + 1));
    }
    return std::nullopt;
}

}  // namespace

LinuxGraphicsDevices::LinuxGraphicsDevices(FileTree tree) : tree_(std::move(tree)) {}

std::vector<uint32_t> LinuxGraphicsDevices::cards() const {
    std::vector<uint32_t> numbers;
    for (const auto& name : tree_.list("/sys/class/drm"))
        if (auto number = cardNumber(name)) numbers.push_back(*number);
    // Listing order is not relied on; sorting puts card 2 before card 10.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::optional<uint64_t> LinuxGraphicsDevices::cardIdentity(uint32_t card) const {
    const auto line = tree_.readLine(cardPath(card) + "/dev");
    // A card without a readable, parseable dev file has no identity, and allDevices() then leaves
    // it out.
    const auto number = line ? LinuxBlockDevices::parseDeviceNumber(*line) : std::nullopt;
    if (!number) return std::nullopt;
    return LinuxBlockDevices::identity(*number);
}

GraphicsDeviceInfo LinuxGraphicsDevices::describe(uint32_t card, uint64_t identity) const {
    const std::string device = cardPath(card) + "/device";
    GraphicsDeviceInfo info{.registryID = identity};

    const auto uevent = tree_.read(device + "/uevent");
    // The name comes from a non-empty product_name, or else the DRIVER value with PCI_ID in
    // parentheses when present, or else "card<N>".
    if (auto product = tree_.readLine(device + "/product_name"); product && !product->empty()) {
        info.name = *product;
    } else if (auto driver = ueventValue(uevent, "DRIVER")) {
        info.name = *driver;
        if (auto pciID = ueventValue(uevent, "PCI_ID")) info.name += " (" + *pciID + ")";
    } else {
        info.name = "card" + std::to_string(card);
    }

    // A PCI address reads "0000:00:02.0": domain, bus, device and function.
    const auto slot = ueventValue(uevent, "PCI_SLOT_NAME");
    // Characters 5 and 6 hold the bus. "0000:00:02.0" is on bus 00, the root bus, while
    // "0000:03:00.0" is on bus 03; a slot shorter than seven characters never counts as root.
    const bool onRootBus = slot && slot->size() >= 7 && slot->compare(5, 2, "00") == 0;
    const auto removable = tree_.readLine(device + "/removable");
    info.isRemovable = removable == "removable";
    // Removable wins over the bus. Otherwise no PCI slot or the root bus means built in, and any
    // other bus means a slot.
    if (info.isRemovable)
        info.location = GraphicsLocation::external;
    else if (!slot || onRootBus)
        info.location = GraphicsLocation::builtIn;
    else
        info.location = GraphicsLocation::slot;
    info.hasUnifiedMemory = info.location == GraphicsLocation::builtIn;
    // A missing or zero VRAM total leaves the working-set size as it was.
    if (auto total = tree_.readInteger(device + "/mem_info_vram_total"); total && *total > 0)
        info.recommendedMaxWorkingSetSize = static_cast<uint64_t>(*total);
    return info;
}

std::vector<GraphicsDeviceInfo> LinuxGraphicsDevices::allDevices() {
    std::vector<GraphicsDeviceInfo> devices;
    for (const auto card : cards())
        if (auto identity = cardIdentity(card)) devices.push_back(describe(card, *identity));
    return devices;
}

std::optional<uint64_t> LinuxGraphicsDevices::mainDisplayDevice() {
    // The first card in number order whose boot_vga reads 1 is taken; if there is none, there is
    // no value.
    for (const auto card : cards())
        if (tree_.readInteger(cardPath(card) + "/device/boot_vga") == 1) return cardIdentity(card);
    return std::nullopt;
}

GraphicsDevices::Service LinuxGraphicsDevices::acceleratorService(uint64_t registryID) {
    // Card 0 gives service 1, so a returned 0 means that no card had that identity.
    for (const auto card : cards())
        if (cardIdentity(card) == registryID) return card + 1;
    return 0;
}

std::optional<std::vector<GraphicsDevices::Service>> LinuxGraphicsDevices::servicesOfClass(std::string_view) {
    return std::vector<Service>{};  // no driver class of that registry exists here
}

std::optional<int64_t> LinuxGraphicsDevices::integerProperty(Service, std::string_view) { return std::nullopt; }

std::optional<PerformanceStatistics> LinuxGraphicsDevices::performanceStatistics(Service service) {
    if (service == 0) return std::nullopt;
    // Undoes the plus one of acceleratorService(): service 1 reads card0's files.
    const std::string device = cardPath(service - 1) + "/device/";
    PerformanceStatistics statistics;
    const std::pair<const char*, const char*> files[] = {
        {"gpu_busy_percent", "Device Utilization %"},
        {"mem_info_vram_used", "vramUsedBytes"},
        {"mem_info_gtt_used", "gartUsedBytes"},
    };
    for (const auto& [file, key] : files)
        if (auto value = tree_.readInteger(device + file)) statistics[key] = static_cast<double>(*value);
    // A card missing all three files has no statistics rather than an empty set.
    if (statistics.empty()) return std::nullopt;
    return statistics;
}

std::optional<uint64_t> LinuxGraphicsDevices::registryEntryID(Service service) {
    // Service 0 is never handed out, so it has no entry.
    if (service == 0) return std::nullopt;
    return cardIdentity(service - 1);
}

}  // namespace corvane
