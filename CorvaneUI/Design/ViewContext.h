#pragma once

#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// What a view tree hands down to every view below it: the appearance, the one
// value formatter (no view builds its own), the reduce-motion flag read when the
// tree was built, and whether a section is opening or closing around the view.
struct ViewContext {
    Appearance appearance = Appearance::light;
    // Without an ancestor that sets it: decimal bytes, byte rates, Celsius, percent sign.
    MetricFormatter metricFormatter;
    bool reduceMotion = false;
    bool isDisclosureInProgress = false;

    bool operator==(const ViewContext&) const = default;
};

}  // namespace corvane
