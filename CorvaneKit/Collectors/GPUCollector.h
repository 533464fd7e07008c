#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/Model/GPUSnapshot.h"
#include "CorvaneKit/Model/MetricSource.h"
#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Platform/GraphicsDevices.h"

namespace corvane {

// The graphics devices with their utilisation and memory in use. The device list is
// compared every sample and rebuilt when it changed, after a wake and after a
// device's service vanished. Utilisation is only reported when at least 0.05 s
// have passed since the previous read, so a sample right after a rebuild has none.
class GPUCollector final : public MetricSource<GPUSnapshot> {
public:
    GPUCollector();
    explicit GPUCollector(std::unique_ptr<GraphicsDevices> graphics);
    ~GPUCollector() override;
    GPUCollector(const GPUCollector&) = delete;
    GPUCollector& operator=(const GPUCollector&) = delete;

    CollectorID identifier() const override { return CollectorID::gpu; }
    double preferredInterval() const override { return 1.0; }
    void start() override;
    void stop() override;
    MetricState<GPUSnapshot> collect(const SampleContext& context) override;

    static constexpr double freshnessInterval = 0.05;

private:
    struct Device {
        std::string id;
        std::string name;
        bool isBuiltIn = false;
        bool isRemovable = false;
        bool hasUnifiedMemory = false;
        std::optional<int64_t> coreCount;
        std::optional<uint64_t> vramTotalBytes;
        GraphicsDevices::Service service = 0;
        bool statsUnavailable = false;
    };

    void rescan(const std::vector<GraphicsDeviceInfo>& list);
    Device makeDevice(const GraphicsDeviceInfo& info);
    void releaseServices();

    std::unique_ptr<GraphicsDevices> graphics_;
    std::vector<Device> devices_;
    std::vector<uint64_t> cachedRegistryIDs_;
    std::optional<std::string> primaryDeviceID_;
    bool needsRescan_ = false;
    std::optional<Instant> lastReadInstant_;
};

}  // namespace corvane
