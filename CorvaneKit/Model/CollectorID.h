#pragma once

#include <array>
#include <set>
#include <string_view>

#include "CorvaneKit/Model/EnumTable.h"

namespace corvane {

// The nine sources, in declaration order; the raw values are also the probe's arguments.
enum class CollectorID { cpu, memory, gpu, network, disk, power, thermal, processes, system };

template <>
struct EnumTraits<CollectorID> {
    static constexpr std::array rows{
        EnumRow<CollectorID>{CollectorID::cpu, "cpu", "CPU"},
        EnumRow<CollectorID>{CollectorID::memory, "memory", "Memory"},
        EnumRow<CollectorID>{CollectorID::gpu, "gpu", "GPU"},
        EnumRow<CollectorID>{CollectorID::network, "network", "Network"},
        EnumRow<CollectorID>{CollectorID::disk, "disk", "Disk"},
        EnumRow<CollectorID>{CollectorID::power, "power", "Battery"},
        EnumRow<CollectorID>{CollectorID::thermal, "thermal", "Temperature"},
        EnumRow<CollectorID>{CollectorID::processes, "processes", "Processes"},
        EnumRow<CollectorID>{CollectorID::system, "system", "System"},
    };
};

// The name of the symbol image that stands for the source.
std::string_view symbolName(CollectorID id);

using CollectorSet = std::set<CollectorID>;
CollectorSet allCollectors();

}  // namespace corvane
