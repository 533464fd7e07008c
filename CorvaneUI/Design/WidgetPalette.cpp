/*
 * Builds the palette for the standard controls: in light, the style's standard palette unchanged;
 * in dark, that palette with its window, base, button, text and highlight colours replaced in all
 * three colour groups. It also dims a colour for disabled widgets by halving its alpha, and sets a
 * role's colour across the groups, using the dimmed form for the disabled one.
 */
#include "CorvaneUI/Design/WidgetPalette.h"

#include <QApplication>
#include <QStyle>

namespace corvane::WidgetPalette {

QPalette make(Appearance appearance) {
    // Without an application style, a default QPalette is the base.
    QPalette result = QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
    // Light returns before any change, so its colours are entirely the style's.
    if (appearance == Appearance::light) return result;
    const QColor text = Design::Palette::primaryText(Appearance::dark);
    const QColor faint = Design::Palette::tertiaryText(Appearance::dark);
    const QColor window = QColor::fromRgbF(0.13f, 0.13f, 0.13f);
    // A grey between the window and the text, as the light style's disabled highlight is.
    const QColor disabledHighlight(96, 96, 96);
    // Each group gets the same surfaces; only the foreground and the highlight differ in Disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        result.setColor(group, QPalette::Window, window);
        result.setColor(group, QPalette::Base, QColor(30, 30, 30));
        result.setColor(group, QPalette::AlternateBase, QColor(45, 45, 45));
        result.setColor(group, QPalette::Button, QColor(58, 58, 58));
        result.setColor(group, QPalette::Light, QColor(80, 80, 80));
        result.setColor(group, QPalette::Midlight, QColor(66, 66, 66));
        result.setColor(group, QPalette::Mid, QColor(44, 44, 44));
        result.setColor(group, QPalette::Dark, QColor(20, 20, 20));
        result.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
        result.setColor(group, QPalette::ToolTipBase, QColor(45, 45, 45));
        const QColor foreground = disabled ? faint : text;
        result.setColor(group, QPalette::WindowText, foreground);
        result.setColor(group, QPalette::Text, foreground);
        result.setColor(group, QPalette::ButtonText, foreground);
        result.setColor(group, QPalette::ToolTipText, foreground);
        result.setColor(group, QPalette::BrightText, QColor(Qt::white));
        result.setColor(group, QPalette::PlaceholderText, faint);
        result.setColor(group, QPalette::Highlight, disabled ? disabledHighlight : Design::Palette::accent(Appearance::dark));
        result.setColor(group, QPalette::HighlightedText, QColor(Qt::white));
    }
    return result;
}

QColor dimmed(const QColor& colour) {
    QColor result = colour;
    // An alpha of 1 becomes 0.5, and 0.6 becomes 0.3.
    result.setAlphaF(colour.alphaF() * 0.5f);
    return result;
}

void setColour(QPalette& palette, QPalette::ColorRole role, const QColor& colour) {
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    // Only the Disabled group is dimmed; Active and Inactive show the colour unchanged.
    palette.setColor(QPalette::Disabled, role, dimmed(colour));
}

}  // namespace corvane::WidgetPalette
