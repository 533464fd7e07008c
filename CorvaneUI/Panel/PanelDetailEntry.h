#pragma once

#include <string_view>

#include <QString>

namespace corvane {

// One label/value pair of a detail grid; identified by its label.
struct PanelDetailEntry {
    QString label;
    QString value;

    const QString& id() const { return label; }
    bool operator==(const PanelDetailEntry&) const = default;

    // The pair from UTF-8 texts, as the detail models hold them.
    static PanelDetailEntry make(std::string_view label, std::string_view value);
};

}  // namespace corvane
