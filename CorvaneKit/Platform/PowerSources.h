#pragma once

#include <optional>
#include <vector>

#include "CorvaneKit/Platform/PowerProperty.h"

namespace corvane {

// One snapshot of the power sources, as the list call sees it.
struct PowerSourcesInfo {
    // The sources in order, each its description; an entry is absent when that
    // source's description is not a string-keyed dictionary. The whole list is
    // absent when the snapshot holds no list (or something other than a list).
    std::optional<std::vector<std::optional<PowerDescription>>> sources =
        std::vector<std::optional<PowerDescription>>{};

    bool operator==(const PowerSourcesInfo&) const = default;
};

// The power-sources interface: the machine's batteries and UPSes, the batteries
// of connected accessories, and the external power adapter.
class PowerSources {
public:
    // The source type that selects the batteries of connected accessories.
    static constexpr int kAccessorySourceType = 3;

    virtual ~PowerSources() = default;
    // A snapshot of every source; absent when the system gives none.
    virtual std::optional<PowerSourcesInfo> powerSourcesInfo() = 0;
    // A snapshot restricted to one type of source; absent when the system gives none.
    virtual std::optional<PowerSourcesInfo> powerSourcesByType(int type) = 0;
    // The attached power adapter's details; absent when none is attached or the
    // details are not a string-keyed dictionary.
    virtual std::optional<PowerDescription> externalPowerAdapterDetails() = 0;
};

}  // namespace corvane
