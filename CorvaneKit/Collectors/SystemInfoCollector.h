#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "CorvaneKit/Model/MetricSource.h"
#include "CorvaneKit/Model/SystemInfoSnapshot.h"
#include "CorvaneKit/Platform/GraphicsDevices.h"
#include "CorvaneKit/Platform/HostNames.h"
#include "CorvaneKit/Platform/ProductInformation.h"
#include "CorvaneKit/Platform/SystemControls.h"

namespace corvane {

// The machine's identity: names, model, processor, operating system, core counts
// and memory, read once per start and kept; each collection adds a fresh uptime.
// A failed reading is tried again at every collection until it succeeds.
class SystemInfoCollector final : public MetricSource<SystemInfoSnapshot> {
public:
    SystemInfoCollector();
    SystemInfoCollector(std::unique_ptr<SystemControls> controls, std::unique_ptr<ProductInformation> product,
                        std::unique_ptr<HostNames> hostNames, std::unique_ptr<GraphicsDevices> graphics);
    ~SystemInfoCollector() override;
    SystemInfoCollector(const SystemInfoCollector&) = delete;
    SystemInfoCollector& operator=(const SystemInfoCollector&) = delete;

    CollectorID identifier() const override { return CollectorID::system; }
    double preferredInterval() const override { return 30.0; }
    void start() override;
    void stop() override;
    MetricState<SystemInfoSnapshot> collect(const SampleContext& context) override;

private:
    std::optional<SystemInfoSnapshot> resolveIdentity();
    std::optional<std::string> controlString(std::string_view name) const;
    std::optional<uint64_t> controlInteger(std::string_view name) const;
    std::optional<Date> bootTime() const;
    std::string marketingName(const std::string& fallbackIdentifier);
    std::optional<std::string> deviceTreeProductString(std::string_view name);
    std::optional<int64_t> gpuCoreCount();

    std::unique_ptr<SystemControls> controls_;
    std::unique_ptr<ProductInformation> product_;
    std::unique_ptr<HostNames> hostNames_;
    std::unique_ptr<GraphicsDevices> graphics_;
    std::optional<SystemInfoSnapshot> identity_;
};

}  // namespace corvane
