#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QVariant>
#include <QWidget>

#include "CorvaneUI/Design/AccessibleFactory.h"
#include "CorvaneUI/Design/AccessibleValue.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorPalette.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorSquare.h"
#include "CorvaneUI/SettingsWindow/Colour/HueSlider.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsSlider.h"

namespace corvane::SettingsControlsAccessibility {

namespace {

// One element with a name, a value and a description; no children are read.
class SingleElement : public AccessibleValue::Element {
public:
    SingleElement(QWidget* widget, QAccessible::Role role) : Element(widget, role) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// The titled slider: one element whose only child is its track.
class SliderRow : public SingleElement {
public:
    explicit SliderRow(QWidget* widget) : SingleElement(widget, QAccessible::Slider) {}
    int childCount() const override { return track() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        QSlider* slider = track();
        return index == 0 && slider ? QAccessible::queryAccessibleInterface(slider) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && track() && child->object() == track() ? 0 : -1;
    }

private:
    QSlider* track() const { return widget()->findChild<QSlider*>(); }
};

// The titled slider's track, the part that takes the keyboard focus: it says the
// value as its row does, its numbers are those shown and its step is the keys' one.
class SliderTrack : public AccessibleValue::Element, public QAccessibleValueInterface {
public:
    explicit SliderTrack(QWidget* widget) : Element(widget, QAccessible::Slider) {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return Element::interface_cast(type);
    }
    QVariant currentValue() const override { return number(&SettingsControlsModel::SliderReading::current); }
    QVariant minimumValue() const override { return number(&SettingsControlsModel::SliderReading::minimum); }
    QVariant maximumValue() const override { return number(&SettingsControlsModel::SliderReading::maximum); }
    QVariant minimumStepSize() const override { return number(&SettingsControlsModel::SliderReading::step); }
    void setCurrentValue(const QVariant& value) override {
        if (SettingsSlider* slider = row(); slider && widget()->isEnabled()) slider->moveToNumber(value.toDouble());
    }

private:
    // Looked up at each call: while the row is being destroyed it is no slider of ours.
    SettingsSlider* row() const { return qobject_cast<SettingsSlider*>(widget()->parentWidget()); }
    QVariant number(double SettingsControlsModel::SliderReading::*field) const {
        const SettingsSlider* slider = row();
        return slider ? QVariant(slider->reading().*field) : QVariant();
    }
};

// A push button that also has a value (the shortcut field: its chord).
class ValuedButton : public SingleElement {
public:
    explicit ValuedButton(QWidget* widget) : SingleElement(widget, QAccessible::Button) {}
    QStringList actionNames() const override { return QStringList{pressAction()} + SingleElement::actionNames(); }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            if (widget()->isEnabled()) static_cast<QAbstractButton*>(widget())->click();
            return;
        }
        SingleElement::doAction(name);
    }
};

// A picker: named by its title, its current choice spoken as its value. Qt names
// a combo box on this platform after its current choice and leaves the title to
// a label relation, which a picker without a label of its own (the thermal rule's
// level) lacks and a reader of names never hears.
class Picker : public QAccessibleWidget {
public:
    explicit Picker(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {
        QObject::connect(box, &QComboBox::currentTextChanged, box, [box] {
            if (!QAccessible::isActive()) return;
            QAccessibleEvent described(box, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&described);
        });
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return box()->currentText();
        if (t == QAccessible::Description) return AccessibleValue::spoken(box()->currentText(), QAccessibleWidget::text(t));
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view()->isVisible();
        return s;
    }
    // The list it opens, as Qt's own combo box offers it.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == box()->view() ? 0 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& name) override {
        if (name != showMenuAction() && name != pressAction()) return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// The colour editor's square or hue slider: increment and decrement step the colour.
template <typename Control>
class Adjustable : public SingleElement {
public:
    explicit Adjustable(QWidget* widget) : SingleElement(widget, QAccessible::Slider) {}
    QStringList actionNames() const override {
        return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
    }
    void doAction(const QString& name) override {
        auto* control = static_cast<Control*>(widget());
        if (name == QAccessibleActionInterface::increaseAction()) control->step(+1);
        if (name == QAccessibleActionInterface::decreaseAction()) control->step(-1);
    }
};

// A colour chip (with its value) or a preset (selected while it is the colour).
class ColorButton : public SingleElement {
public:
    explicit ColorButton(QWidget* widget) : SingleElement(widget, QAccessible::Button) {}
    QAccessible::State state() const override {
        QAccessible::State s = SingleElement::state();
        if (const auto* preset = qobject_cast<const ColorPresetButton*>(widget())) {
            s.selectable = true;
            s.selected = preset->isSelected();
        }
        return s;
    }
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAction(const QString& name) override {
        if (name != QAccessibleActionInterface::pressAction()) return;
        if (auto* button = qobject_cast<QAbstractButton*>(widget())) button->click();
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("corvane::SettingsSlider")) return new SliderRow(widget);
    if (className == QLatin1String("QSlider") && qobject_cast<SettingsSlider*>(widget->parentWidget()))
        return new SliderTrack(widget);
    // The toolkit's own widgets, where a pane gave them a title or a value.
    if (className == QLatin1String("QComboBox") && !widget->accessibleName().isEmpty())
        return new Picker(static_cast<QComboBox*>(widget));
    if (className == QLatin1String("QLabel") && AccessibleValue::has(widget))
        return new SingleElement(widget, QAccessible::StaticText);
    // A value that can be selected reads as one too, not as a field to edit,
    // from its first event on (it has events before its value is set).
    if (className == QLatin1String("corvane::SelectableText")) return new SingleElement(widget, QAccessible::StaticText);
    if (className == QLatin1String("corvane::ShortcutFieldButton")) return new ValuedButton(widget);
    if (className == QLatin1String("corvane::UnavailableBadge") ||
        className == QLatin1String("corvane::SettingsCaution") || className == QLatin1String("corvane::ModuleLabel"))
        return new SingleElement(widget, QAccessible::StaticText);
    if (className == QLatin1String("corvane::ColorRowLabel")) return new SingleElement(widget, QAccessible::StaticText);
    if (className == QLatin1String("corvane::ColorSquare")) return new Adjustable<ColorSquare>(widget);
    if (className == QLatin1String("corvane::HueSlider")) return new Adjustable<HueSlider>(widget);
    if (className == QLatin1String("corvane::SwatchButton") || className == QLatin1String("corvane::ColorPresetButton"))
        return new ColorButton(widget);
    return nullptr;
}

}  // namespace

void install() {
    AccessibleFactory::installOnce(factory);
}

void setValue(QWidget* widget, const QString& value) { AccessibleValue::set(widget, value); }

QString value(const QWidget* widget) { return AccessibleValue::of(widget); }

}  // namespace corvane::SettingsControlsAccessibility
