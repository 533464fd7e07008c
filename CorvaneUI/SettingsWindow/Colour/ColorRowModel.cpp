/*
 * Turns a row's facts into its caption, its screen-reader words, its symbol tint, the chip's hover
 * background and the chip's size.
 */
#include "CorvaneUI/SettingsWindow/Colour/ColorRowModel.h"

#include <QSizeF>

namespace corvane::ColorRowModel {

std::optional<std::string> caption(const ColorRowFacts& facts) {
    // A status wins even when no colour of the user's is stored.
    if (facts.status) return facts.status;
    if (facts.isOverridden) return std::string(custom);
    return std::nullopt;
}

std::string chipLabel(const ColorRowFacts& facts) { return facts.label + " colour"; }

// With no status and nothing stored, the value is "Default".
std::string chipValue(const ColorRowFacts& facts) { return caption(facts).value_or(std::string(standard)); }

QColor symbolTint(const ColorRowFacts& facts, Appearance appearance) {
    return facts.showsSpectrum ? Design::Palette::secondaryText(appearance) : facts.current;
}

QColor chipBackground(qreal hoverLevel, bool enabled, Appearance appearance) {
    // A chip that is disabled, or not hovered at all, gets no fill.
    if (!enabled || hoverLevel <= 0) return QColor(Qt::transparent);
    QColor fill = Design::Palette::primaryText(appearance);
    // The hover level is capped at 1. At level 0.5 the fill has 0.08 × 0.5 = 0.04 of the text
    // colour's alpha.
    fill.setAlphaF(static_cast<float>(fill.alphaF() * hoverOpacity * std::min<qreal>(hoverLevel, 1)));
    return fill;
}

QSizeF chipSize() {
    // The chip is 4·2 + 20 + 4 + 9 = 41 wide and 3·2 + 20 = 26 high.
    return QSizeF(chipHorizontal * 2 + swatchSide + chipSpacing + chevronSize, chipVertical * 2 + swatchSide);
}

}  // namespace corvane::ColorRowModel
