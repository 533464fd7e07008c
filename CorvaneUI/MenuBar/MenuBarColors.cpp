/*
 * Derives the colours each readout draws with from one palette per drawing pass. make fixes the
 * foreground once, at the stale alpha when the drawing is stale. colors then picks per item: plain
 * items use the palette's inks, while unavailable or tinted items rebuild every ink from a base
 * that also carries any dimming of the foreground.
 */
#include "CorvaneUI/MenuBar/MenuBarColors.h"

#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

QColor withAlphaScaled(QColor color, double factor) {
    color.setAlphaF(static_cast<float>(color.alphaF() * factor));
    return color;
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

MenuBarPalette MenuBarPalette::make(const QColor& label, bool isStale, const QColor& alert, const QColor& active) {
    const QColor foreground = isStale ? withAlpha(label, staleAlpha) : label;
    return MenuBarPalette{foreground, foreground, withAlphaScaled(foreground, secondaryAlphaFactor), alert, active};
}

MenuBarItemColors MenuBarPalette::colors(const MenuBarItemRender& item) const {
    const double foregroundAlpha = foreground.alphaF();
    // A plain item's battery ink turns red only for a low battery and keeps the foreground's
    // alpha, so a stale low battery dims like the rest.
    if (!item.isUnavailable && !item.tint) {
        return MenuBarItemColors{foreground, valueInk, secondaryInk, secondaryInk,
                                 item.isBatteryLow ? withAlpha(alert, foregroundAlpha) : foreground};
    }
    QColor base = item.isUnavailable ? withAlphaScaled(foreground, unavailableAlphaFactor) : toQColor(*item.tint);
    // A stale or dimmed foreground dims the tints too.
    if (foregroundAlpha < 1) base = withAlphaScaled(base, foregroundAlpha);
    // With a stale foreground (alpha 0.55) and an opaque tint, base gets alpha 0.55 and the glyph
    // and caption inks 0.55 × 0.65 ≈ 0.36.
    const QColor secondary = withAlphaScaled(base, secondaryAlphaFactor);
    return MenuBarItemColors{base, base, secondary, secondary,
                             item.isBatteryLow ? withAlpha(alert, base.alphaF()) : base};
}

}  // namespace corvane
