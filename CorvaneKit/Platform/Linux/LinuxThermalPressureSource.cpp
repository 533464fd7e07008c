/*
 * Computes a thermal level from 0 to 3 by walking each enabled, readable thermal zone. Each zone's
 * temperature is compared with every trip point, and the state is the highest level of any trip
 * reached. The zone listing and its name storage are shared mutable state, guarded by zonesLock_
 * for the whole scan.
 */
#include "CorvaneKit/Platform/Linux/LinuxThermalPressureSource.h"

#include <algorithm>
#include <string>

namespace corvane {

namespace {

int64_t levelOfTrip(const std::string& type) {
    if (type == "active") return 1;
    if (type == "passive") return 2;
    if (type == "hot" || type == "critical") return 3;
    // Unknown trip types give 0, so reaching them never raises the state.
    return 0;
}

}  // namespace

LinuxThermalPressureSource::LinuxThermalPressureSource(FileTree tree)
    : tree_(std::move(tree)), zones_(tree_, "/sys/class/thermal") {}

std::optional<int64_t> LinuxThermalPressureSource::thermalState() const {
    std::optional<int64_t> state;
    const std::lock_guard lock(zonesLock_);
    zones_.list(zoneNames_);
    for (const auto& zone : zoneNames_) {
        if (zone.rfind("thermal_zone", 0) != 0) continue;
        const std::string base = "/sys/class/thermal/" + zone + "/";
        if (tree_.readLine(base + "mode") == "disabled") continue;
        const auto temperature = tree_.readInteger(base + "temp");  // millidegrees
        if (!temperature) continue;
        if (!state) state = 0;  // a zone that is read: the state is measured
        // Trip points are numbered from 0, and the loop ends at the first index without a type
        // file.
        for (int trip = 0;; ++trip) {
            const std::string prefix = base + "trip_point_" + std::to_string(trip) + "_";
            const auto type = tree_.readLine(prefix + "type");
            if (!type) break;
            const auto tripTemperature = tree_.readInteger(prefix + "temp");
            // Unset trips read as 0 or below (or absurdly high); they are never reached.
            if (!tripTemperature || *tripTemperature <= 0) continue;
            // For example, at 85000 a passive trip at 80000 gives 2, while a critical trip at
            // 100000 is not reached.
            if (*temperature >= *tripTemperature) state = std::max(*state, levelOfTrip(*type));
        }
    }
    return state;
}

}  // namespace corvane
