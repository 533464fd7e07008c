#pragma once

class QAccessibleInterface;
class QWidget;

namespace corvane {

// Decorative widgets (bars, sheens, the logo) are hidden from screen readers: an
// accessibility factory gives them an interface that reports itself invisible and
// without a role, so readers pass over them to the row that carries the value.
namespace AccessibilityHiding {

// Installs the factory once per process.
void install();

// The interface that hides `widget` from readers, for another module's factory
// to hand out for its own decorative widgets.
QAccessibleInterface* hiddenInterface(QWidget* widget);

}  // namespace AccessibilityHiding

}  // namespace corvane
