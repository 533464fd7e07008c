#include "CorvaneUI/DesktopWidget/DesktopWidgetAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

#include "CorvaneUI/Design/AccessibleFactory.h"
#include "CorvaneUI/Design/AccessibleValue.h"

namespace corvane::DesktopWidgetAccessibility {

namespace {

constexpr const char* placeholderProperty = "corvanePlaceholder";

// One element with a name and a value (spoken in its description); what it
// draws inside is not read on its own. A placeholder row says nothing and reports itself invisible. Asked anew
// each time: Qt may make and keep the interface while the row is being built,
// before it is marked.
class RowAccessible : public AccessibleValue::Element {
public:
    explicit RowAccessible(QWidget* widget) : Element(widget, QAccessible::StaticText) {}
    QAccessible::Role role() const override {
        return isPlaceholder(widget()) ? QAccessible::NoRole : Element::role();
    }
    QAccessible::State state() const override {
        QAccessible::State s = Element::state();
        if (isPlaceholder(widget())) {
            s.invisible = true;
            s.focusable = false;
        }
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (isPlaceholder(widget())) return {};
        return Element::text(t);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("corvane::DesktopWidgetRootView"))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (className == QLatin1String("corvane::DesktopWidgetHeaderRow") ||
        className == QLatin1String("corvane::DesktopWidgetDetailRow"))
        return new RowAccessible(widget);
    return nullptr;
}

}  // namespace

void install() {
    AccessibleFactory::installOnce(factory);
}

void setValue(QWidget* widget, const QString& value) { AccessibleValue::set(widget, value); }

QString value(const QWidget* widget) { return AccessibleValue::of(widget); }

void setPlaceholder(QWidget* widget, bool placeholder) {
    if (widget) widget->setProperty(placeholderProperty, placeholder);
}

bool isPlaceholder(const QWidget* widget) { return widget && widget->property(placeholderProperty).toBool(); }

}  // namespace corvane::DesktopWidgetAccessibility
