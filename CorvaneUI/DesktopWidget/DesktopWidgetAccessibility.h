#pragma once

#include <QString>

class QWidget;

namespace corvane {

// How a screen reader meets the desktop widget: the card is one group named
// "Rezavodi desktop widget" whose rows stay separate elements; a header or detail
// row is one element that speaks its label as the name and its reading as the
// value; the rows that only keep space for a pending reading are not there at all.
namespace DesktopWidgetAccessibility {

// Installs the factory once per process.
void install();

// The value a reader hears for a row.
void setValue(QWidget* widget, const QString& value);
QString value(const QWidget* widget);

// Marks a row as a placeholder that keeps space and is hidden from readers.
void setPlaceholder(QWidget* widget, bool placeholder);
bool isPlaceholder(const QWidget* widget);

}  // namespace DesktopWidgetAccessibility

}  // namespace corvane
