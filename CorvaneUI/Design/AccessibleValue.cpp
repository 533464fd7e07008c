#include "CorvaneUI/Design/AccessibleValue.h"

#include <QAccessible>
#include <QVariant>
#include <QWidget>

namespace corvane::AccessibleValue {

namespace {

constexpr const char* valueProperty = "corvaneAccessibleValue";

}  // namespace

void set(QWidget* widget, const QString& value) {
    if (!widget || widget->property(valueProperty).toString() == value) return;
    widget->setProperty(valueProperty, value);
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(widget, value);
        QAccessible::updateAccessibility(&event);
    }
}

QString of(const QWidget* widget) { return widget ? widget->property(valueProperty).toString() : QString(); }

}  // namespace corvane::AccessibleValue
