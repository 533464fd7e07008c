#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "CorvaneKit/Settings/Settings.h"
#include "CorvaneUI/Render/RenderSurface.h"
#include "CorvaneUI/Scenarios/RenderScenario.h"

namespace corvane::OffscreenRenderer {

// One picture to draw: which surface, with which sample data, appearance, scale and settings.
struct Request {
    Surface surface = Surface::menuBar;
    Scenario scenario = Scenario::nominal;
    bool isDark = false;
    double scale = 1;  // pixels per logical pixel
    Settings settings;
    // How many of the newest minutes of the 24-hour history hold data; none: all.
    std::optional<int64_t> collectedMinutes;
    bool withoutHistory = false;  // hosted surfaces drawn with empty histories

    // "<label>-<scenario>-<light|dark>@<scale>x.png", the scale truncated toward
    // zero: scales 1 and 1.5 write the same file.
    std::string fileName() const;

    bool operator==(const Request&) const = default;
};

}  // namespace corvane::OffscreenRenderer
