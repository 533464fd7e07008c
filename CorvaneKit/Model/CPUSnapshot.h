#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "CorvaneKit/Model/EnumTable.h"

namespace corvane {

// Shares of one interval spent in each state, each from 0 to 1.
struct CPULoad {
    double user = 0;
    double system = 0;
    double idle = 0;
    double nice = 0;

    // user + system + nice, limited to 0...1.
    double busy() const;
    static constexpr CPULoad idleLoad() { return CPULoad{0, 0, 1, 0}; }

    bool operator==(const CPULoad&) const = default;
};

struct LoadAverage {
    double one = 0;
    double five = 0;
    double fifteen = 0;

    bool operator==(const LoadAverage&) const = default;
};

enum class CoreKind { performance, efficiency, unknown };

template <>
struct EnumTraits<CoreKind> {
    // The label is the short label shown beside a core.
    static constexpr std::array rows{
        EnumRow<CoreKind>{CoreKind::performance, "performance", "P"},
        EnumRow<CoreKind>{CoreKind::efficiency, "efficiency", "E"},
        EnumRow<CoreKind>{CoreKind::unknown, "unknown", ""},
    };
};

inline std::string_view shortLabel(CoreKind kind) { return label(kind); }

struct CPUSnapshot {
    CPULoad total;
    std::vector<CPULoad> perCore;
    std::vector<CoreKind> coreKinds;  // as long as perCore
    LoadAverage loadAverage;
    int64_t processCount = 0;
    int64_t threadCount = 0;
    std::optional<double> performanceBusy;
    std::optional<double> efficiencyBusy;

    bool operator==(const CPUSnapshot&) const = default;
};

}  // namespace corvane
