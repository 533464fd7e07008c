/*
 * Registers an accessibility factory that maps panel widget classes, by qualified class name, to
 * hidden or single-element interfaces, and stores the value a reader hears through
 * AccessibleValue.
 */
#include "CorvaneUI/Panel/PanelAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

#include "CorvaneUI/Design/AccessibleFactory.h"
#include "CorvaneUI/Design/AccessibleValue.h"
#include "CorvaneUI/Design/AccessibilityHiding.h"

namespace corvane::PanelAccessibility {

namespace {

// One element with a label, a value and a hint (the description); its children
// are not read on their own.
class ReadingAccessible : public AccessibleValue::Element {
public:
    ReadingAccessible(QWidget* widget, QAccessible::Role role) : Element(widget, role) {}
    // With no children, the labels and bars inside a row are never read apart from it.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    static const QStringList hidden{QStringLiteral("corvane::PanelSeparator"),
                                    QStringLiteral("corvane::PanelSegmentLegend")};
    // The class names include the namespace, so renaming a class or its namespace drops it out of
    // these checks.
    if (hidden.contains(className)) return AccessibilityHiding::hiddenInterface(widget);
    if (className == QLatin1String("corvane::PanelModuleHeader")) return new ReadingAccessible(widget, QAccessible::Button);
    if (className == QLatin1String("corvane::PanelCoreRow") || className == QLatin1String("corvane::PanelBarRow"))
        return new ReadingAccessible(widget, QAccessible::StaticText);
    // Null for any other class leaves it to other factories or Qt's default interface.
    return nullptr;
}

}  // namespace

void install() {
    // Each bar row calls this from its constructor; installOnce lets repeated calls go through.
    AccessibleFactory::installOnce(factory);
}

void setValue(QWidget* widget, const QString& value) { AccessibleValue::set(widget, value); }

QString value(const QWidget* widget) { return AccessibleValue::of(widget); }

}  // namespace corvane::PanelAccessibility
