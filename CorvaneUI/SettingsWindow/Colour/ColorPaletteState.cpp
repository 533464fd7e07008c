/*
 * Keeps the editor's HSB and the stored colour in step along two paths. Edits go setHSB, then
 * hsbChanged, then choose; outside changes go setCurrent, then setHSB. Both paths compare with
 * differs, so a change smaller than the tolerance goes no further either way.
 */
#include "CorvaneUI/SettingsWindow/Colour/ColorPaletteState.h"

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorPaletteModel.h"

namespace corvane {

ColorPaletteState::ColorPaletteState(QColor current, Setter set) : current_(current), set_(std::move(set)) {}

// A current colour that does not convert opens the editor at black.
void ColorPaletteState::shown() { setHSB(HSB::of(toThemeColor(current_).value_or(ThemeColor(0, 0, 0)))); }

void ColorPaletteState::setHSB(const HSB& hsb) {
    // hsbChanged runs only when the Observable reports that the value changed.
    if (hsb_.set(hsb)) hsbChanged();
}

void ColorPaletteState::hsbChanged() {
    const auto stored = toThemeColor(current_);
    if (!stored) return;  // nothing is stored while the colour it replaces does not convert
    const ThemeColor edited = hsb_.value().themeColor();
    if (ColorPaletteModel::differs(edited, *stored)) choose(edited);
}

void ColorPaletteState::setCurrent(const QColor& current) {
    current_ = current;
    const auto stored = toThemeColor(current_);
    if (!stored) return;
    // The editor is moved only when the stored colour is at least the tolerance away from it; a
    // closer value leaves a drag in progress alone.
    if (ColorPaletteModel::differs(hsb_.value().themeColor(), *stored)) setHSB(HSB::of(*stored));
}

void ColorPaletteState::choose(std::optional<ThemeColor> color) const {
    // Without a setter, nothing is stored.
    if (set_) set_(color);
}

}  // namespace corvane
