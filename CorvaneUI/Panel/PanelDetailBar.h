#pragma once

#include <string>

#include <QtGlobal>

namespace corvane {

// A labelled fill bar of a section's details with its value text: the memory
// pressure, the graphics memory, the Wi-Fi signal.
struct PanelDetailBar {
    static constexpr qreal standardLabelWidth = 58;

    std::string label;
    std::string value;
    double fraction = 0;  // as the snapshot gives it; the bar clamps it
    qreal labelWidth = standardLabelWidth;

    bool operator==(const PanelDetailBar&) const = default;
};

}  // namespace corvane
