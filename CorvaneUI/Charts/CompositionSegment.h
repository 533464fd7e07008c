#pragma once

#include <optional>
#include <string>

#include <QColor>

namespace corvane {

// One named part of a whole, drawn by the composition bar and listed by legends.
// A remainder is the rest of the whole that no named part covers: it takes its
// share of the width but is not painted.
struct CompositionSegment {
    std::string id;
    std::string label;
    std::string shortLabel;  // where space is tight
    double value = 0;        // never negative
    QColor tint;
    bool isRemainder = false;

    CompositionSegment() = default;
    // No short label: the label. A negative value, or one that is not a number,
    // is stored as 0.
    CompositionSegment(std::string id, std::string label, std::optional<std::string> shortLabel, double value,
                       QColor tint, bool isRemainder);

    bool operator==(const CompositionSegment&) const = default;
};

}  // namespace corvane
