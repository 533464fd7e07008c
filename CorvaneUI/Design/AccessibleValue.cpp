/*
 * Keeps each widget's accessible value in a dynamic property: set writes and announces it, of
 * reads it, and has tells whether it was ever set. Element answers the Value text with it and the
 * Description text with spoken, built from the value and the widget's own description.
 */
#include "CorvaneUI/Design/AccessibleValue.h"

#include <QAccessible>
#include <QVariant>
#include <QWidget>

namespace corvane::AccessibleValue {

namespace {

constexpr const char* valueProperty = "corvaneAccessibleValue";

}  // namespace

void set(QWidget* widget, const QString& value) {
    // A null widget or an unchanged value returns before any event, so repeated sets with the same
    // value announce nothing.
    if (!widget || widget->property(valueProperty).toString() == value) return;
    widget->setProperty(valueProperty, value);
    // Events are built only while an assistive client is listening; the property is stored either
    // way.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(widget, value);
        QAccessible::updateAccessibility(&event);
        // What the bridge hands on: the spoken description changed with the value.
        QAccessibleEvent described(widget, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
    }
}

QString of(const QWidget* widget) { return widget ? widget->property(valueProperty).toString() : QString(); }

// A property set to an empty string still counts as set.
bool has(const QObject* object) { return object && object->property(valueProperty).isValid(); }

// Example: ("100%", "Collapse") gives "100%, Collapse"; ("", "Collapse") gives "Collapse";
// ("100%", "100%") gives "100%".
QString spoken(const QString& value, const QString& hint) {
    if (value.isEmpty()) return hint;
    if (hint.isEmpty() || hint == value) return value;
    return value + QStringLiteral(", ") + hint;
}

QString Element::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) return of(widget());
    if (t == QAccessible::Description) return spoken(of(widget()), QAccessibleWidget::text(t));
    return QAccessibleWidget::text(t);
}

}  // namespace corvane::AccessibleValue
