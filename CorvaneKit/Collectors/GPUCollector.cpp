/*
 * Reports each graphics device with its memory in use and its utilisation, taken from the driver's
 * performance statistics. collect compares the backend's device list with the cached registry IDs.
 * rescan then releases the old service handles, rebuilds the devices and picks a primary device.
 * Memory in use is read on every pass. Utilisation is read only when freshnessInterval has passed
 * since the previous read. A device whose statistics fail is either rescanned, when its registry
 * entry is gone, or marked unavailable until the next rescan.
 */
#include "CorvaneKit/Collectors/GPUCollector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "CorvaneKit/Model/UTF8.h"
#include "CorvaneKit/Platform/Linux/LinuxGraphicsDevices.h"

namespace corvane {

namespace {

// Drivers name the same figure differently; the first key present with a number wins.
constexpr std::array<std::string_view, 4> kMemoryKeys{"In use system memory", "vramUsedBytes", "gartUsedBytes",
                                                      "Alloc system memory"};
constexpr std::array<std::string_view, 4> kUtilizationKeys{"Device Utilization %", "Device Utilization",
                                                           "GPU Activity(%)", "GPU Core Utilization"};
constexpr std::array<std::string_view, 2> kRendererKeys{"Renderer Utilization %", "Renderer Utilization"};
constexpr std::array<std::string_view, 2> kTilerKeys{"Tiler Utilization %", "Tiler Utilization"};

// A key that is missing, has no value or holds NaN is passed over for the next one.
template <size_t N>
std::optional<double> firstNumber(const PerformanceStatistics& statistics, const std::array<std::string_view, N>& keys) {
    for (const auto key : keys) {
        const auto it = statistics.find(key);
        if (it != statistics.end() && it->second && !std::isnan(*it->second)) return *it->second;
    }
    return std::nullopt;
}

// A percentage as a fraction, limited to 0…1.
template <size_t N>
std::optional<double> utilization(const PerformanceStatistics& statistics, const std::array<std::string_view, N>& keys) {
    const auto percent = firstNumber(statistics, keys);
    if (!percent) return std::nullopt;
    // For example, 42 gives 0.42, 150 is capped at 1.0, and -3 becomes 0.
    const double fraction = std::min(*percent / 100.0, 1.0);
    return fraction < 0 ? 0.0 : fraction;
}

// Bytes in use; a negative figure, or one no 64-bit count can hold, is no reading.
std::optional<uint64_t> memoryInUse(const PerformanceStatistics& statistics) {
    const auto bytes = firstNumber(statistics, kMemoryKeys);
    // 18446744073709551616.0 is 2^64. The negated test also rejects infinity, and converting a
    // larger value to uint64_t would be undefined.
    if (!bytes || *bytes < 0 || !(*bytes < 18446744073709551616.0)) return std::nullopt;
    return static_cast<uint64_t>(*bytes);
}

}  // namespace

GPUCollector::GPUCollector() : GPUCollector(std::make_unique<LinuxGraphicsDevices>()) {}

GPUCollector::GPUCollector(std::unique_ptr<GraphicsDevices> graphics) : graphics_(std::move(graphics)) {}

GPUCollector::~GPUCollector() { releaseServices(); }

void GPUCollector::releaseServices() {
    for (auto& device : devices_) {
        // Zeroing the service keeps a later call from releasing the same handle twice.
        if (device.service != 0) graphics_->release(device.service);
        device.service = 0;
    }
}

void GPUCollector::start() { rescan(graphics_->allDevices()); }

void GPUCollector::stop() {
    releaseServices();
    devices_.clear();
    cachedRegistryIDs_.clear();
    primaryDeviceID_.reset();
    needsRescan_ = false;
    lastReadInstant_.reset();
}

// A service of 0 means none was found, so the device gets no core count and never reads
// statistics. A total working set of 0 leaves vramTotalBytes unset.
GPUCollector::Device GPUCollector::makeDevice(const GraphicsDeviceInfo& info) {
    Device device;
    device.service = graphics_->acceleratorService(info.registryID);
    if (info.recommendedMaxWorkingSetSize != 0) device.vramTotalBytes = info.recommendedMaxWorkingSetSize;
    device.id = std::to_string(info.registryID);
    device.name = utf8::displayText(info.name);  // a driver's text, shown as it can be
    device.isBuiltIn = info.location == GraphicsLocation::builtIn;
    device.isRemovable = info.isRemovable || info.location == GraphicsLocation::external;
    device.hasUnifiedMemory = info.hasUnifiedMemory;
    if (device.service != 0) device.coreCount = graphics_->integerProperty(device.service, "gpu-core-count");
    device.statsUnavailable = false;
    return device;
}

void GPUCollector::rescan(const std::vector<GraphicsDeviceInfo>& list) {
    // Handles are released before the devices holding them are cleared.
    releaseServices();
    cachedRegistryIDs_.clear();
    devices_.clear();
    for (const auto& info : list) {
        cachedRegistryIDs_.push_back(info.registryID);
        devices_.push_back(makeDevice(info));
    }

    primaryDeviceID_.reset();
    // The primary device is the main display device, else the first built-in device, else the
    // first device; it is none when there are no devices.
    if (const auto main = graphics_->mainDisplayDevice()) {
        primaryDeviceID_ = std::to_string(*main);
    } else {
        const auto builtIn = std::find_if(devices_.begin(), devices_.end(), [](const Device& d) { return d.isBuiltIn; });
        if (builtIn != devices_.end())
            primaryDeviceID_ = builtIn->id;
        else if (!devices_.empty())
            primaryDeviceID_ = devices_.front().id;
    }
    // Stamping the time here means a collect within freshnessInterval of a rebuild reports no
    // utilisation.
    lastReadInstant_ = Monotonic::now();
}

MetricState<GPUSnapshot> GPUCollector::collect(const SampleContext& context) {
    if (context.didWakeFromSleep) needsRescan_ = true;

    const auto list = graphics_->allDevices();
    bool changed = list.size() != cachedRegistryIDs_.size();
    // The registry IDs are compared in order, so the same devices listed in a new order also count
    // as a change.
    for (size_t i = 0; !changed && i < list.size(); ++i) changed = list[i].registryID != cachedRegistryIDs_[i];
    if (needsRescan_ || changed) {
        rescan(list);
        needsRescan_ = false;
    }
    if (devices_.empty()) return MetricFailure::failed("No graphics device under /sys/class/drm");

    // The test is made against the previous read before the time is restamped. For example, a read
    // 1 s ago is fresh, and one 0.02 s ago is not.
    const bool fresh = lastReadInstant_ && Monotonic::seconds(*lastReadInstant_) >= freshnessInterval;
    lastReadInstant_ = Monotonic::now();

    GPUSnapshot snapshot;
    snapshot.primaryDeviceID = primaryDeviceID_;
    for (auto& device : devices_) {
        GPUDevice out{
            .id = device.id,
            .name = device.name,
            .vramTotalBytes = device.vramTotalBytes,
            .isBuiltIn = device.isBuiltIn,
            .isRemovable = device.isRemovable,
            .coreCount = device.coreCount,
            .hasUnifiedMemory = device.hasUnifiedMemory,
        };
        if (device.service != 0 && !device.statsUnavailable) {
            if (const auto statistics = graphics_->performanceStatistics(device.service)) {
                out.vramUsedBytes = memoryInUse(*statistics);
                if (fresh) {
                    out.utilization = utilization(*statistics, kUtilizationKeys);
                    out.rendererUtilization = utilization(*statistics, kRendererKeys);
                    out.tilerUtilization = utilization(*statistics, kTilerKeys);
                }
            } else if (!graphics_->registryEntryID(device.service)) {
                needsRescan_ = true;  // the device went away
            } else {
                device.statsUnavailable = true;
            }
        }
        snapshot.devices.push_back(std::move(out));
    }
    return snapshot;
}

}  // namespace corvane
