/*
 * Implements the follower and the binding helpers. A follower runs a refresh on every store change
 * until its owner is destroyed. Each bind function writes the control's edits through a binding,
 * then refreshes the control from the store, so a clamped or quantised value replaces what the
 * control offered.
 */
#include "CorvaneUI/SettingsWindow/SettingsBindings.h"

#include <cmath>

#include <QAbstractButton>

#include "CorvaneUI/SettingsWindow/Controls/SettingsSlider.h"

namespace corvane {

SettingsFollower::SettingsFollower(SettingsStore& store, std::function<void()> refresh, QObject* owner)
    : QObject(owner) {
    // The loop ends with this object, and so with its owner: no refresh reaches a
    // control that is gone.
    loop_ = store.changes().forEach([refresh = std::move(refresh)] {
        // An empty refresh is allowed; the loop then does nothing.
        if (refresh) refresh();
    });
}

namespace SettingsBindings {

double quantize(double value, double step) {
    // !(step > 0) also turns away a NaN step.
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(value)) return value;
    // Step 4, value 221.9: 221.9 ÷ 4 = 55.475, which rounds to 55, giving 220.
    return step * std::round(value / step);
}

SettingsBinding<double> quantized(SettingsStore& store, SettingsField<double> field, double step,
                                  SettingsBinding<double>::Callback onChange) {
    return SettingsBinding<double>(store, std::move(field), std::move(onChange),
                                   [step](const double& value) { return quantize(value, step); });
}

SettingsFollower* follow(QObject* owner, SettingsStore& store, std::function<void()> refresh) {
    return new SettingsFollower(store, std::move(refresh), owner);
}

void bindCheckBox(QAbstractButton* box, SettingsBinding<bool> binding) {
    box->setCheckable(true);
    auto refresh = [box, binding] {
        // Blocking signals keeps setChecked from emitting toggled, which would write the value
        // straight back.
        const QSignalBlocker quiet(box);
        box->setChecked(binding.get());
    };
    QObject::connect(box, &QAbstractButton::toggled, box, [binding, refresh](bool on) {
        binding.set(on);
        refresh();
    });
    refresh();
    // The follower is the box's child, so its refreshes end with the box.
    follow(box, binding.store(), refresh);
}

void bindSlider(SettingsSlider* slider, SettingsBinding<double> binding) {
    auto refresh = [slider, binding] { slider->setValue(binding.get()); };
    QObject::connect(slider, &SettingsSlider::edited, slider, [binding, refresh](double value) {
        binding.set(value);
        refresh();
    });
    // Key and screen-reader steps skip the quantising transform; otherwise a one-unit step could
    // round back to where it was.
    QObject::connect(slider, &SettingsSlider::stepped, slider, [asShown = binding.unshaped(), refresh](double value) {
        asShown.set(value);
        refresh();
    });
    refresh();
    follow(slider, binding.store(), refresh);
}

}  // namespace SettingsBindings

}  // namespace corvane
