/*
 * Builds the readout fonts from the menu-bar design tokens and returns the font for each text
 * role. make fills all six fields in one step. Layout and drawing look fonts up through font, so a
 * new role needs a field, a line in make and a case in font.
 */
#include "CorvaneUI/MenuBar/MenuBarFontSet.h"

#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

MenuBarFontSet MenuBarFontSet::make(bool monospacedDigits) {
    using Design::Text::Weight;
    namespace T = Design::MenuBar;
    return MenuBarFontSet{
        .monospacedDigits = monospacedDigits,
        .value = Design::Text::font(T::valueFontSize, Weight::regular),
        .caption = Design::Text::font(T::captionFontSize, Weight::medium),
        .stackedValue = Design::Text::font(T::stackedValueFontSize, Weight::regular),
        .stackedCaption = Design::Text::font(T::stackedCaptionFontSize, Weight::medium),
        .sideLabel = Design::Text::font(T::sideLabelFontSize, Weight::medium),
        .batteryValue = Design::Text::font(T::captionFontSize, Weight::medium),
    };
}

const QFont& MenuBarFontSet::font(MenuBarFontRole role) const {
    switch (role) {
    case MenuBarFontRole::value: return value;
    case MenuBarFontRole::caption: return caption;
    case MenuBarFontRole::stackedValue: return stackedValue;
    case MenuBarFontRole::stackedCaption: return stackedCaption;
    case MenuBarFontRole::sideLabel: return sideLabel;
    case MenuBarFontRole::batteryValue: return batteryValue;
    }
    // Reached only for a role outside the named cases, such as a value cast from an integer. It
    // returns the value font so the reference stays valid.
    return value;
}

}  // namespace corvane
