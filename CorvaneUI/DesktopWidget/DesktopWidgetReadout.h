#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QColor>

#include "CorvaneKit/Settings/PanelSettings.h"

namespace corvane {

// One label/value line under a widget module's header. `id` is the line's stable
// key: a row that keeps its id across readings rolls its value instead of being
// replaced.
struct DesktopWidgetDetail {
    std::string id;
    std::string label;
    std::string value;

    bool operator==(const DesktopWidgetDetail&) const = default;
};

// What one module of the desktop widget shows for a reading: the title and
// symbol of its header, the module colour, the headline text, the fill of its
// bar and its detail lines in display order.
struct DesktopWidgetReadout {
    std::string title;
    std::string symbol;
    QColor tint;
    // Absent only in the placeholder of a module without a reading.
    std::optional<std::string> value;
    // What the bar shows; absent for modules without a natural fill level.
    std::optional<double> fraction;
    std::vector<DesktopWidgetDetail> details;

    // The common part: the module's label and symbol, the tint and the value, no
    // fraction and no details.
    static DesktopWidgetReadout make(PanelModule module, std::optional<std::string> value, QColor tint);

    bool operator==(const DesktopWidgetReadout&) const = default;
};

}  // namespace corvane
