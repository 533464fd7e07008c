#pragma once

#include <QString>

class QWidget;

namespace corvane {

// How a screen reader sees the panel's own widgets: decorative pieces (separators,
// the segment legend) report themselves invisible and without a role; a widget
// that carries a reading (a section header, a core row, a bar row) speaks its
// accessible name as the label and the value set here as its value.
namespace PanelAccessibility {

// Installs the factory once per process.
void install();

// The value a reader hears for a widget (kept as a property of the widget).
void setValue(QWidget* widget, const QString& value);
QString value(const QWidget* widget);

}  // namespace PanelAccessibility

}  // namespace corvane
