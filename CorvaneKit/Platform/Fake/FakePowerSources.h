/*
 * Backs PowerSources with test-set answers. info and accessories start as empty PowerSourcesInfo
 * values, and adapter starts absent.
 */
#pragma once

#include <optional>
#include <vector>

#include "CorvaneKit/Platform/PowerSources.h"

namespace corvane {

// Answers what a test sets and counts the calls.
class FakePowerSources final : public PowerSources {
public:
    std::optional<PowerSourcesInfo> info = PowerSourcesInfo{};
    std::optional<PowerSourcesInfo> accessories = PowerSourcesInfo{};
    std::optional<PowerDescription> adapter;

    int infoReads = 0;
    int accessoryReads = 0;
    std::vector<int> requestedTypes;

    std::optional<PowerSourcesInfo> powerSourcesInfo() override {
        ++infoReads;
        return info;
    }
    std::optional<PowerSourcesInfo> powerSourcesByType(int type) override {
        ++accessoryReads;
        requestedTypes.push_back(type);
        // Only kAccessorySourceType is answered from accessories. Any other type gets an empty
        // info rather than absent, and it is still counted and recorded.
        if (type != kAccessorySourceType) return PowerSourcesInfo{};
        return accessories;
    }
    std::optional<PowerDescription> externalPowerAdapterDetails() override { return adapter; }
};

}  // namespace corvane
