#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvane {

// One value line of a menu-bar readout.
struct MenuBarLine {
    // A one-character marker drawn before the value: "↓" and "↑" for network
    // traffic, "R" and "W" for disk traffic; none on single-line readouts.
    std::optional<std::string> glyph;
    std::string valueText;   // the formatted value, or the unavailable dash
    std::string widestText;  // at least as wide as any value the metric can show under the current units
    // The recent history, oldest first, every value in 0...1. Empty without history
    // or with fewer than 2 samples of a single series; a jointly scaled pair may hold
    // a one-sample series beside a longer one, which the graph does not draw.
    std::vector<float> series;

    bool operator==(const MenuBarLine&) const = default;
};

}  // namespace corvane
