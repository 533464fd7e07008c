#pragma once

#include <QString>

class QWidget;

namespace corvane {

// The value a screen reader reads for a widget that draws its own readings (a
// row, a header, a slider of ours): kept on the widget for its accessibility
// interface to answer with, and announced to readers when it changes.
namespace AccessibleValue {

void set(QWidget* widget, const QString& value);
QString of(const QWidget* widget);

}  // namespace AccessibleValue

}  // namespace corvane
