#pragma once

#include "CorvaneUI/Panel/PanelModuleDetailsModel.h"

namespace corvane {

// How the details on screen follow a new model. Widgets that stay keep their
// state: a readout rolls its digits and a bar glides to its new fill only when it
// is the same object, so a model that differs only in values updates the rows in
// place; a different set of rows, labels or kinds of parts builds them anew.
struct PanelDetailsUpdate {
    enum class Kind { none, inPlace, rebuild };

    // What `next` asks of details now showing `shown`.
    static Kind between(const PanelModuleDetailsModel& shown, const PanelModuleDetailsModel& next);

    // The model with every value that widgets take in place blanked: readout
    // values, bar fractions and texts, core loads, busy shares, process rows'
    // contents and segment sizes. Two models with the same skeleton lay out the
    // same widgets in the same order. The chart flags are dropped too: the chart
    // is not part of the rows.
    static PanelModuleDetailsModel skeleton(PanelModuleDetailsModel model);
};

}  // namespace corvane
