/*
 * Builds the panel's palette for a light or dark appearance: a neutral grey behind windows, fields
 * and buttons, and the design's text colours in front, set alike in the active, inactive and
 * disabled groups.
 */
#include "CorvaneUI/Panel/PanelPalette.h"

namespace corvane::PanelPalette {

QColor window(Appearance appearance) {
    const float white = appearance == Appearance::dark ? 0.13f : 0.96f;
    return QColor::fromRgbF(white, white, white, 1.0f);
}

QPalette make(const QPalette& base, Appearance appearance) {
    QPalette result = base;
    const QColor text = Design::Palette::primaryText(appearance);
    const QColor faint = Design::Palette::tertiaryText(appearance);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Disabled text takes the tertiary colour, which placeholders use in every group.
        const QColor foreground = group == QPalette::Disabled ? faint : text;
        result.setColor(group, QPalette::Window, window(appearance));
        result.setColor(group, QPalette::Base, window(appearance));
        result.setColor(group, QPalette::Button, window(appearance));
        result.setColor(group, QPalette::WindowText, foreground);
        result.setColor(group, QPalette::Text, foreground);
        result.setColor(group, QPalette::ButtonText, foreground);
        result.setColor(group, QPalette::PlaceholderText, faint);
    }
    return result;
}

}  // namespace corvane::PanelPalette
