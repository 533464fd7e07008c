#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/Model/MetricSource.h"
#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Model/PowerSnapshot.h"
#include "CorvaneKit/Platform/BatteryRegistry.h"
#include "CorvaneKit/Platform/LowPowerMode.h"
#include "CorvaneKit/Platform/PowerSources.h"

namespace corvane {

// The internal battery (charge, state, times, health, electrical readings), the
// external adapter, the low-power-mode flag and the batteries of connected
// accessories. Every sample is complete in itself; only the battery's registry
// service, its design capacity and the accessory list (for 60 s) are kept.
class PowerCollector final : public MetricSource<PowerSnapshot> {
public:
    // Reads the running system.
    PowerCollector();
    PowerCollector(std::unique_ptr<PowerSources> sources, std::unique_ptr<BatteryRegistry> registry,
                   std::unique_ptr<LowPowerMode> lowPowerMode);
    ~PowerCollector() override;
    PowerCollector(const PowerCollector&) = delete;
    PowerCollector& operator=(const PowerCollector&) = delete;

    CollectorID identifier() const override { return CollectorID::power; }
    double preferredInterval() const override { return 5.0; }

    // Looks the battery's registry service up.
    void start() override;
    // Releases the service and forgets the design capacity and the accessories.
    void stop() override;
    MetricState<PowerSnapshot> collect(const SampleContext& context) override;

    // Turns accessory source descriptions into accessories, folding the parts of
    // one device (separately powered parts, a charging case) into one entry.
    static std::vector<AccessoryBattery> accessories(const std::vector<PowerDescription>& descriptions);
    // Reads the accessory sources of the platform and folds them.
    static std::vector<AccessoryBattery> readAccessories(PowerSources& sources);

private:
    void openBattery();
    std::optional<double> number(std::string_view name) const;
    std::optional<int64_t> integer(std::string_view name) const;
    std::optional<bool> boolean(std::string_view name) const;
    bool flag(std::string_view name) const { return boolean(name).value_or(false); }

    void applyCharge(PowerSnapshot& snapshot, const PowerDescription* source) const;
    void applyElectrical(PowerSnapshot& snapshot) const;
    void applyHealth(PowerSnapshot& snapshot, const PowerDescription* source);
    void applyAdapter(PowerSnapshot& snapshot) const;
    std::optional<std::string> condition(const PowerDescription* source) const;
    const std::vector<AccessoryBattery>& currentAccessories();

    std::unique_ptr<PowerSources> sources_;
    std::unique_ptr<BatteryRegistry> registry_;
    std::unique_ptr<LowPowerMode> lowPowerMode_;
    BatteryRegistry::Service battery_ = 0;
    bool didLookUpBattery_ = false;
    std::optional<int64_t> designCapacity_;
    std::vector<AccessoryBattery> accessories_;
    std::optional<Instant> accessoriesReadAt_;
};

}  // namespace corvane
