#pragma once

#include <vector>

#include <QtGlobal>

#include "CorvaneKit/Model/SystemInfoSnapshot.h"
#include "CorvaneUI/Panel/PanelDetailEntry.h"

namespace corvane {

// What the system section shows: the model on a line of its own, then the chip
// and the operating system's name with its version.
struct PanelSystemDetails {
    PanelDetailEntry model;
    std::vector<PanelDetailEntry> entries;

    static constexpr qreal spacing = 2;

    static PanelSystemDetails make(const SystemInfoSnapshot& system);

    bool operator==(const PanelSystemDetails&) const = default;
};

}  // namespace corvane
