#pragma once

#include <QAccessible>

namespace corvane::AccessibleFactory {

// Hands `factory` to Qt the first time it is asked for and never again: Qt
// keeps every installation and would ask the same factory once for each.
void installOnce(QAccessible::InterfaceFactory factory);

}  // namespace corvane::AccessibleFactory
