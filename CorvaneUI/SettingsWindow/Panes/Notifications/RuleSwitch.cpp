/*
 * Gives the rule switch a screen-reader face: a check box that carries a value. The face comes
 * from a factory that answers only for RuleSwitch widgets.
 */
#include "CorvaneUI/SettingsWindow/Panes/Notifications/RuleSwitch.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "CorvaneUI/Design/AccessibleFactory.h"
#include "CorvaneUI/Design/AccessibleValue.h"
#include "CorvaneUI/Design/LabelText.h"

namespace corvane {

namespace {

// A check box with a value: toggled like any other, read with the rule's state.
class RuleSwitchAccessible : public AccessibleValue::Element {
public:
    explicit RuleSwitchAccessible(QWidget* widget) : Element(widget, QAccessible::CheckBox) {}

    QAccessible::State state() const override {
        QAccessible::State s = Element::state();
        s.checkable = true;
        // The checked state is read from the box at each query, so it follows every toggle.
        s.checked = box()->isChecked();
        return s;
    }
    QString text(QAccessible::Text t) const override {
        // Falls back to the box's visible text only when no accessible name is set.
        if (t == QAccessible::Name && Element::text(t).isEmpty()) return box()->text();
        return Element::text(t);
    }
    QStringList actionNames() const override {
        return QStringList{toggleAction(), pressAction()} + Element::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == toggleAction() || action == pressAction()) {
            // A disabled switch ignores the action; click() toggles and signals as a mouse click
            // would.
            if (box()->isEnabled()) box()->click();
            return;
        }
        Element::doAction(action);
    }

private:
    QCheckBox* box() const { return static_cast<QCheckBox*>(widget()); }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    // The match is on the class name Qt reports, so the static cast in box() only meets a
    // RuleSwitch; any other object gets nullptr.
    if (className == QLatin1String("corvane::RuleSwitch") && object && object->isWidgetType())
        return new RuleSwitchAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

RuleSwitch::RuleSwitch(const QString& title, QWidget* parent) : QCheckBox(LabelText::of(title), parent) {
    AccessibleFactory::installOnce(factory);
    setAccessibleName(title);
}

}  // namespace corvane
