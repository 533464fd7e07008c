#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/Collectors/SMCAccess.h"
#include "CorvaneKit/Model/MetricSource.h"
#include "CorvaneKit/Model/ThermalSnapshot.h"
#include "CorvaneKit/Platform/SMCUserClient.h"
#include "CorvaneKit/Platform/ThermalPressureSource.h"

namespace corvane {

// Temperatures per sensor category, the processor and graphics means, fans and
// the thermal pressure. At start it opens the controller and chooses, once, a
// small evenly spread set of temperature keys per category; each sample reads
// only those. Always a value: when no temperature can be had, the snapshot's
// sensorsUnavailableReason tells why; when nothing measures the pressure, it is
// absent and pressureUnavailableReason tells why.
class ThermalCollector final : public MetricSource<ThermalSnapshot> {
public:
    // Reads the running system.
    ThermalCollector();
    ThermalCollector(std::unique_ptr<SMCUserClient> smc, std::unique_ptr<ThermalPressureSource> pressure);
    ~ThermalCollector() override;
    ThermalCollector(const ThermalCollector&) = delete;
    ThermalCollector& operator=(const ThermalCollector&) = delete;

    CollectorID identifier() const override { return CollectorID::thermal; }
    double preferredInterval() const override { return 3.0; }

    // Closes whatever is open, opens the controller and discovers sensors and fans.
    void start() override;
    // Closes the controller and forgets the discovered sensors and fans.
    void stop() override;
    MetricState<ThermalSnapshot> collect(const SampleContext& context) override;

    // The elements of a sorted list kept under a cap: the whole list when it fits,
    // the upper middle for a cap of 1, otherwise `cap` elements evenly spaced from
    // the first to the last.
    static std::vector<std::string> evenlySampled(const std::vector<std::string>& texts, int cap);

private:
    struct Sensor {
        uint32_t key = 0;
        std::string id;
        std::string name;
        SensorCategory category = SensorCategory::other;
        uint32_t dataSize = 0;
        uint32_t dataType = 0;
    };
    struct Fan {
        int64_t id = 0;
        uint32_t key = 0;
        uint32_t dataSize = 0;
        uint32_t dataType = 0;
        std::optional<double> minRPM;
        std::optional<double> maxRPM;
    };

    void discoverSensors();
    void discoverFans();
    // A fan limit key ("F0Mn"): its value when it lies strictly between 0 and 60000.
    std::optional<double> fanLimit(const std::string& key);

    SMCAccess smc_;
    std::unique_ptr<ThermalPressureSource> pressure_;
    std::vector<Sensor> sensors_;
    std::vector<Fan> fans_;
    std::optional<std::string> setupFailure_;
};

}  // namespace corvane
