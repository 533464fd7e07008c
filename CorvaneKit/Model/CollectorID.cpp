/*
 * Maps each collector to the name of its symbol image, and builds the set of every collector from
 * the enum table.
 */
#include "CorvaneKit/Model/CollectorID.h"

namespace corvane {

std::string_view symbolName(CollectorID id) {
    switch (id) {
    case CollectorID::cpu: return "cpu";
    case CollectorID::memory: return "memorychip";
    case CollectorID::gpu: return "cube.transparent";
    case CollectorID::network: return "network";
    case CollectorID::disk: return "internaldrive";
    case CollectorID::power: return "battery.100";
    case CollectorID::thermal: return "thermometer.medium";
    case CollectorID::processes: return "list.bullet.rectangle";
    case CollectorID::system: return "desktopcomputer";
    }
    // Reached only for a value outside the declared cases, which gets an empty name.
    return {};
}

CollectorSet allCollectors() {
    const auto cases = allCases<CollectorID>();
    // A std::set orders enum values by their underlying number, so iterating the set follows
    // declaration order.
    return CollectorSet(cases.begin(), cases.end());
}

}  // namespace corvane
