#pragma once

namespace corvane {

// Decorative widgets (bars, sheens, the logo) are hidden from screen readers: an
// accessibility factory gives them an interface that reports itself invisible and
// without a role, so readers pass over them to the row that carries the value.
namespace AccessibilityHiding {

// Installs the factory once per process.
void install();

}  // namespace AccessibilityHiding

}  // namespace corvane
