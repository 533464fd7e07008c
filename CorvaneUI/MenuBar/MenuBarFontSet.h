#pragma once

#include <QFont>

namespace corvane {

// The six text roles of a readout.
enum class MenuBarFontRole { value, caption, stackedValue, stackedCaption, sideLabel, batteryValue };

inline constexpr int kMenuBarFontRoleCount = 6;

// The fonts of the readouts, from the menu-bar tokens. The application face has
// digits of one width in every weight, so the monospaced-digits choice changes no
// glyph; the set records it so the view knows when its fonts were made for another
// choice.
struct MenuBarFontSet {
    bool monospacedDigits = true;
    QFont value;           // regular
    QFont caption;         // medium
    QFont stackedValue;    // regular
    QFont stackedCaption;  // medium
    QFont sideLabel;       // medium
    QFont batteryValue;    // medium

    static MenuBarFontSet make(bool monospacedDigits);

    const QFont& font(MenuBarFontRole role) const;
};

}  // namespace corvane
