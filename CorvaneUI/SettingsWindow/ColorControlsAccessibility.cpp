/*
 * Registers a Qt accessibility factory that builds custom interfaces for the colour controls by
 * class name. Element is the base: its Value text comes from AccessibleValue and it reports no
 * children. Adjustable adds increase and decrease actions that call the control's step(). Button
 * adds a press action and, for presets, a selectable and selected state. install() registers the
 * factory once per process.
 */
#include "CorvaneUI/SettingsWindow/ColorControlsAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "CorvaneUI/Design/AccessibleValue.h"
#include "CorvaneUI/SettingsWindow/ColorPalette.h"
#include "CorvaneUI/SettingsWindow/ColorSquare.h"
#include "CorvaneUI/SettingsWindow/HueSlider.h"

namespace corvane::ColorControlsAccessibility {

namespace {

// A widget read as one element: its name, its kept value, no children.
class Element : public QAccessibleWidget {
public:
    Element(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
    QString text(QAccessible::Text t) const override {
        // Only the Value text is overridden. Name, description and the other texts come from the
        // widget as usual.
        if (t == QAccessible::Value) return AccessibleValue::of(widget());
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    // With no children, -1 means no interface is found as a child of this one.
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// The square or the slider: increment and decrement step the colour.
template <typename Control>
class Adjustable : public Element {
public:
    explicit Adjustable(QWidget* widget) : Element(widget, QAccessible::Slider) {}
    QStringList actionNames() const override {
        return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
    }
    void doAction(const QString& name) override {
        // The static_cast relies on the factory creating Adjustable<ColorSquare> only for a
        // ColorSquare and Adjustable<HueSlider> only for a HueSlider.
        auto* control = static_cast<Control*>(widget());
        if (name == QAccessibleActionInterface::increaseAction()) control->step(+1);
        if (name == QAccessibleActionInterface::decreaseAction()) control->step(-1);
    }
};

// A button read with its value (a chip) or its selection (a preset).
class Button : public Element {
public:
    explicit Button(QWidget* widget) : Element(widget, QAccessible::Button) {}
    QAccessible::State state() const override {
        QAccessible::State s = Element::state();
        // A chip is not a ColorPresetButton, so it keeps the plain button state without selection.
        if (const auto* preset = qobject_cast<const ColorPresetButton*>(widget())) {
            s.selectable = true;
            s.selected = preset->isSelected();
        }
        return s;
    }
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAction(const QString& name) override {
        // click() emits the button's signals just as a pointer press would, so the control's own
        // handlers run.
        if (name == QAccessibleActionInterface::pressAction())
            if (auto* button = qobject_cast<QAbstractButton*>(widget())) button->click();
    }
};

// The names include the namespace because Qt passes the meta-object's qualified class name.
// Returning null for any other class lets Qt use its default interface.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    // The interfaces are widget-based, so objects that are not widgets get none.
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("corvane::ColorSquare")) return new Adjustable<ColorSquare>(widget);
    if (className == QLatin1String("corvane::HueSlider")) return new Adjustable<HueSlider>(widget);
    if (className == QLatin1String("corvane::SwatchButton") || className == QLatin1String("corvane::ColorPresetButton"))
        return new Button(widget);
    if (className == QLatin1String("corvane::ColorRowLabel")) return new Element(widget, QAccessible::StaticText);
    return nullptr;
}

}  // namespace

void install() {
    // A function-local static is initialised once, so repeated calls from each control's
    // constructor register the factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

}  // namespace corvane::ColorControlsAccessibility
