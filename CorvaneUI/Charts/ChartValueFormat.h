#pragma once

#include <string>

#include "CorvaneKit/History/SeriesKey.h"
#include "CorvaneKit/Settings/MetricFormatter.h"

namespace corvane {

// How a plotted value becomes text. Every case but `decimal` is fully described by
// its kind; `decimal` also carries its number of fraction digits.
struct ChartValueFormat {
    enum class Kind {
        decimal,       // a plain number
        fraction,      // 0...1
        percentValue,  // 0...100
        networkRate,   // bytes per second
        diskRate,      // bytes per second
        memoryBytes,   // bytes
        storageBytes,  // bytes
        temperature,   // degrees Celsius
        watts,
        rpm,
    };

    Kind kind = Kind::fraction;
    int places = 0;  // read only by `decimal`

    constexpr ChartValueFormat() = default;
    // Any kind but `decimal`, whose places stay 0.
    constexpr ChartValueFormat(Kind k) : kind(k) {}  // NOLINT: a kind is a format
    static constexpr ChartValueFormat decimal(int places) {
        ChartValueFormat format(Kind::decimal);
        format.places = places;
        return format;
    }

    std::string string(double value, const MetricFormatter& formatter) const;

    // The default format of a recorded series.
    static ChartValueFormat standard(SeriesKey key);

    // The places count only for `decimal`.
    constexpr bool operator==(const ChartValueFormat& other) const {
        return kind == other.kind && (kind != Kind::decimal || places == other.places);
    }
};

}  // namespace corvane
