#pragma once

#include <QString>

#include "CorvaneUI/Panel/PanelPendingUpdate.h"

namespace corvane {

// The texts of the update row at the top of the panel.
struct PanelUpdateRowModel {
    QString headline;   // "Rezavodi 2.1 is ready"
    QString trailing;   // "Restart" or "Install"
    QString hint;       // spoken after the headline

    bool operator==(const PanelUpdateRowModel&) const = default;

    static PanelUpdateRowModel make(const PanelPendingUpdate& update);
};

}  // namespace corvane
