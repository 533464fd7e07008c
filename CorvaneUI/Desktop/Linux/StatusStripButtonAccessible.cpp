/*
 * Gives each status strip button one press action that calls its press(), and has no children.
 */
#include "CorvaneUI/Desktop/Linux/StatusStripButtonAccessible.h"

#include "CorvaneUI/Desktop/Linux/StatusStripButton.h"

namespace corvane {

StatusStripButtonAccessible::StatusStripButtonAccessible(StatusStripButton* button)
    : QAccessibleWidget(button, QAccessible::Button) {}

QStringList StatusStripButtonAccessible::actionNames() const { return {pressAction()}; }

void StatusStripButtonAccessible::doAction(const QString& actionName) {
    // The widget is always a StatusStripButton, because factory builds this interface only for
    // those.
    if (actionName == pressAction()) static_cast<StatusStripButton*>(widget())->press();
}

// The press action has no keyboard shortcut.
QStringList StatusStripButtonAccessible::keyBindingsForAction(const QString&) const { return {}; }

QAccessibleInterface* StatusStripButtonAccessible::factory(const QString& className, QObject* object) {
    // The class name must match exactly, so other classes get nullptr and fall back to the default
    // interfaces.
    if (className != QLatin1String(StatusStripButton::staticMetaObject.className())) return nullptr;
    if (auto* button = qobject_cast<StatusStripButton*>(object)) return new StatusStripButtonAccessible(button);
    return nullptr;
}

}  // namespace corvane
