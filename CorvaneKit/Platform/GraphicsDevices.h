#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Where a graphics device sits, in the numbering graphics frameworks use.
enum class GraphicsLocation { builtIn = 0, slot = 1, external = 2, unspecified = 3 };

// One graphics device as the graphics framework lists it.
struct GraphicsDeviceInfo {
    uint64_t registryID = 0;  // stable identity of the device
    std::string name;
    GraphicsLocation location = GraphicsLocation::unspecified;
    bool isRemovable = false;
    bool hasUnifiedMemory = false;
    uint64_t recommendedMaxWorkingSetSize = 0;  // bytes; 0 when unknown

    bool operator==(const GraphicsDeviceInfo&) const = default;
};

// A performance-statistics dictionary: each key with its number, or with no value
// when the entry holds something other than a number.
using PerformanceStatistics = std::map<std::string, std::optional<double>, std::less<>>;

// The graphics devices and their accelerator services. A service handle is owned by
// the caller from the call that returned it until it is handed to release(); 0 is
// no service.
class GraphicsDevices {
public:
    using Service = uint32_t;

    virtual ~GraphicsDevices() = default;

    // The devices present now, in the framework's order.
    virtual std::vector<GraphicsDeviceInfo> allDevices() = 0;
    // The registry ID of the device that drives the main display, when known.
    virtual std::optional<uint64_t> mainDisplayDevice() = 0;

    // The accelerator service of a device, or 0.
    virtual Service acceleratorService(uint64_t registryID) = 0;
    // Every service of a driver class, in registry order; absent when the lookup fails.
    virtual std::optional<std::vector<Service>> servicesOfClass(std::string_view className) = 0;
    // An integer property of a service; absent when missing or not a number.
    virtual std::optional<int64_t> integerProperty(Service service, std::string_view name) = 0;
    // The service's "PerformanceStatistics"; absent when missing or not a dictionary.
    virtual std::optional<PerformanceStatistics> performanceStatistics(Service service) = 0;
    // The registry entry ID of a service; absent once the service has gone away.
    virtual std::optional<uint64_t> registryEntryID(Service service) = 0;
    virtual void release(Service service) = 0;
};

}  // namespace corvane
