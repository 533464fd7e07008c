#pragma once

#include <QString>

namespace corvane {

// One label/value pair of a detail grid; identified by its label.
struct PanelDetailEntry {
    QString label;
    QString value;

    const QString& id() const { return label; }
    bool operator==(const PanelDetailEntry&) const = default;
};

}  // namespace corvane
