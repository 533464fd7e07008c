/*
 * Gives Qt's accessibility a factory for the settings window's widgets, installed once by
 * install(). A sidebar row gets a button interface whose selected state comes from the row and
 * whose press action clicks it. A rule or the sidebar header gets AccessibilityHiding's hidden
 * interface. Any other class gets null, leaving it to Qt's other factories and defaults.
 */
#include "CorvaneUI/SettingsWindow/SettingsAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStringList>

#include "CorvaneUI/Design/AccessibleFactory.h"
#include "CorvaneUI/Design/AccessibilityHiding.h"
#include "CorvaneUI/SettingsWindow/SettingsSidebarRow.h"

namespace corvane::SettingsAccessibility {

namespace {

class SidebarRowAccessible : public QAccessibleWidget {
public:
    explicit SidebarRowAccessible(SettingsSidebarRow* row) : QAccessibleWidget(row, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = row()->isSelected();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction())
            row()->click();
        else
            QAccessibleWidget::doAction(name);
    }
    // No children are reported, so nothing inside the row is exposed on its own; the row is one
    // button.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }

private:
    SettingsSidebarRow* row() const { return static_cast<SettingsSidebarRow*>(widget()); }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    // Qt asks the factory about non-widget objects too, and the static_cast below needs a widget.
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // The class name Qt passes includes the namespace, so it must be spelled out in full here.
    if (className == QLatin1String("corvane::SettingsSidebarRow"))
        return new SidebarRowAccessible(static_cast<SettingsSidebarRow*>(widget));
    if (className == QLatin1String("corvane::SettingsRule") ||
        className == QLatin1String("corvane::SettingsSidebarHeader"))
        return AccessibilityHiding::hiddenInterface(widget);
    return nullptr;
}

}  // namespace

void install() {
    AccessibleFactory::installOnce(factory);
}

}  // namespace corvane::SettingsAccessibility
