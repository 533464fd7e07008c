#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QObject>
#include <QSignalBlocker>
#include <QString>

#include "CorvaneKit/Dispatch/ObservedChanges.h"
#include "CorvaneKit/Model/EnumTable.h"
#include "CorvaneKit/Settings/SettingsStore.h"

class QAbstractButton;

namespace corvane {

class SettingsSlider;

// One field of the settings document, reached the same way for reading and for
// writing. Made from a section and a member of it,
//     SettingsField(&Settings::general, &GeneralSettings::launchAtLogin)
// from a whole section, SettingsField(&Settings::charts), or from an accessor that
// works on a const and a mutable document alike,
//     SettingsField<double>([](auto& s) -> auto& { return s.desktopWidget.width; })
template <typename T>
class SettingsField {
public:
    template <typename Section>
    SettingsField(Section Settings::*section, T Section::*member)
        : read_([section, member](const Settings& s) { return s.*section.*member; }),
          write_([section, member](Settings& s, const T& value) { s.*section.*member = value; }) {}

    explicit SettingsField(T Settings::*member)
        : read_([member](const Settings& s) { return s.*member; }),
          write_([member](Settings& s, const T& value) { s.*member = value; }) {}

    template <typename Access, typename = std::enable_if_t<std::is_invocable_v<const Access&, Settings&> &&
                                                           std::is_invocable_v<const Access&, const Settings&>>>
    explicit SettingsField(Access access)
        : read_([access](const Settings& s) -> T { return access(s); }),
          write_([access](Settings& s, const T& value) { access(s) = value; }) {}

    T read(const Settings& settings) const { return read_(settings); }
    void write(Settings& settings, const T& value) const { write_(settings, value); }

private:
    std::function<T(const Settings&)> read_;
    std::function<void(Settings&, const T&)> write_;
};

template <typename Section, typename T>
SettingsField(Section Settings::*, T Section::*) -> SettingsField<T>;
template <typename T>
SettingsField(T Settings::*) -> SettingsField<T>;

// A two-way link between a control and one field: get() reads the store's
// current settings; set() writes through SettingsStore::update, so the store
// repairs the value (clamps, list repairs), saves it and tells every observer. What
// the control should show afterwards is get(), the stored value, not what it
// offered. An optional transform shapes the value before it is written (the
// quantising of SettingsBindings::quantized); an optional callback runs after every
// write, also when nothing changed, with the value read back. Main thread only;
// the store must outlive the binding.
template <typename T>
class SettingsBinding {
public:
    using Callback = std::function<void(const T&)>;
    using Transform = std::function<T(const T&)>;

    SettingsBinding(SettingsStore& store, SettingsField<T> field, Callback onChange = {}, Transform transform = {})
        : store_(&store), field_(std::move(field)), onChange_(std::move(onChange)), transform_(std::move(transform)) {}

    T get() const { return field_.read(store_->settings()); }

    void set(const T& value) const {
        const T written = transform_ ? transform_(value) : value;
        store_->update([&](Settings& s) { field_.write(s, written); });
        if (onChange_) onChange_(get());
    }

    // The same binding without its transform: for a value the control already
    // made as it must be kept (a slider's step of one shown unit, which a coarser
    // quantum would round back to where it was).
    SettingsBinding unshaped() const { return SettingsBinding(*store_, field_, onChange_); }

    SettingsStore& store() const { return *store_; }

private:
    SettingsStore* store_;
    SettingsField<T> field_;
    Callback onChange_;
    Transform transform_;
};

// Runs a refresh after every burst of settings changes (from a pane, the desktop
// widget's menu, a hot key, an import) on one queued turn of the store's main
// queue, until its owner is destroyed. The controls bound below each own one.
class SettingsFollower : public QObject {
public:
    SettingsFollower(SettingsStore& store, std::function<void()> refresh, QObject* owner);

private:
    ChangeLoop loop_;
};

// One choice of a menu over a field: the value and the text shown for it.
template <typename T>
struct SettingsChoice {
    T value;
    QString text;
};

namespace SettingsBindings {

// step × round(value ÷ step), ties away from zero (with step 4, 221.9 gives 220
// and 222 gives 224). A step that is not a positive finite number, or a value that
// is not finite, leaves the value as it is.
double quantize(double value, double step);

template <typename T>
SettingsBinding<T> binding(SettingsStore& store, SettingsField<T> field) {
    return SettingsBinding<T>(store, std::move(field));
}

template <typename T>
SettingsBinding<T> binding(SettingsStore& store, SettingsField<T> field, typename SettingsBinding<T>::Callback onChange) {
    return SettingsBinding<T>(store, std::move(field), std::move(onChange));
}

template <typename Section, typename T>
SettingsBinding<T> binding(SettingsStore& store, Section Settings::*section, T Section::*member,
                           typename SettingsBinding<T>::Callback onChange = {}) {
    return SettingsBinding<T>(store, SettingsField<T>(section, member), std::move(onChange));
}

// A binding whose writes are quantised to `step`; reads are not rounded.
SettingsBinding<double> quantized(SettingsStore& store, SettingsField<double> field, double step,
                                  SettingsBinding<double>::Callback onChange = {});

// Runs `refresh` after every burst of settings changes until `owner` goes.
SettingsFollower* follow(QObject* owner, SettingsStore& store, std::function<void()> refresh);

// A check box or switch (any checkable button) showing a Boolean field: toggling
// it writes, and it follows edits made elsewhere.
void bindCheckBox(QAbstractButton* box, SettingsBinding<bool> binding);

// A titled slider showing a Double field. A drag of its handle writes through the
// binding (pass a quantized binding for a step); a step of the keys or a screen
// reader, already a whole unit of what the slider shows, is written as it is, so
// what was shown is what is kept.
void bindSlider(SettingsSlider* slider, SettingsBinding<double> binding);

// A menu over a field: the choices in order; choosing one writes its value. A
// stored value that is none of the choices shows no selection.
template <typename T>
void bindComboBox(QComboBox* combo, SettingsBinding<T> binding, std::vector<SettingsChoice<T>> choices) {
    {
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const SettingsChoice<T>& choice : choices) combo->addItem(choice.text);
    }
    auto refresh = [combo, binding, choices] {
        const T current = binding.get();
        int index = -1;
        for (size_t i = 0; i < choices.size(); ++i) {
            if (choices[i].value == current) {
                index = static_cast<int>(i);
                break;
            }
        }
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(index);
    };
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [binding, choices, refresh](int index) {
        if (index < 0 || static_cast<size_t>(index) >= choices.size()) return;
        binding.set(choices[static_cast<size_t>(index)].value);
        refresh();
    });
    refresh();
    follow(combo, binding.store(), refresh);
}

// The choices of an enumeration: every case in declaration order, by its label.
template <typename E>
std::vector<SettingsChoice<E>> enumChoices() {
    std::vector<SettingsChoice<E>> choices;
    for (const E value : allCases<E>()) {
        const auto text = label(value);
        choices.push_back({value, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))});
    }
    return choices;
}

// A menu over an enumeration field, its items the cases' labels.
template <typename E, typename = std::enable_if_t<std::is_enum_v<E>>>
void bindComboBox(QComboBox* combo, SettingsBinding<E> binding) {
    bindComboBox(combo, std::move(binding), enumChoices<E>());
}

}  // namespace SettingsBindings

}  // namespace corvane
