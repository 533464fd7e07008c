#pragma once

#include <array>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "CorvaneKit/Model/EnumTable.h"

namespace corvane {

enum class ChartStyle { line, filledLine, bars };

template <>
struct EnumTraits<ChartStyle> {
    static constexpr std::array rows{
        EnumRow<ChartStyle>{ChartStyle::line, "line", "Line"},
        EnumRow<ChartStyle>{ChartStyle::filledLine, "filledLine", "Filled Line"},
        EnumRow<ChartStyle>{ChartStyle::bars, "bars", "Bars"},
    };
};

// How history charts are drawn and how much time the short-history charts span.
struct ChartSettings {
    double historyDuration = 300;  // seconds, 30...3600
    ChartStyle style = ChartStyle::filledLine;

    // The durations the settings window offers; any stored value in 30...3600 is kept.
    static constexpr std::array<double, 5> allowedDurations{60, 300, 600, 1800, 3600};
    static constexpr double minimumDuration = 30;
    static constexpr double maximumDuration = 3600;

    static constexpr bool showsGrid = true;
    static constexpr bool usesAdaptiveScale = true;
    static constexpr bool showsValueLabels = true;
    static constexpr bool smoothsCurves = true;

    // None when `value` is not a JSON object.
    static std::optional<ChartSettings> fromJSON(const nlohmann::json& value);
    nlohmann::json toJSON() const;

    bool operator==(const ChartSettings&) const = default;
};

}  // namespace corvane
