/*
 * Builds the paint description of a glass backdrop from a material, a corner radius and an
 * appearance. make chooses the sheen stops, border and clipping from the radius and appearance,
 * then takes the fill from materialFill. The view paints from the returned struct.
 */
#include "CorvaneUI/Design/GlassBackdropModel.h"

namespace corvane {

using Design::Palette::white;

// Every material except the window background has a slightly translucent alpha (240 to 250 of
// 255); the window background is fully opaque.
QColor GlassBackdropModel::materialFill(Material material, Appearance appearance) {
    const bool dark = appearance == Appearance::dark;
    // Opaque enough to read text over any wallpaper: there is no blur behind it.
    switch (material) {
        case Material::popover: return dark ? QColor(40, 40, 44, 245) : QColor(246, 246, 248, 245);
        case Material::hudWindow: return dark ? QColor(30, 30, 34, 240) : QColor(236, 236, 240, 240);
        case Material::windowBackground: return dark ? QColor(36, 36, 38) : QColor(240, 240, 242);
        case Material::sidebar: return dark ? QColor(46, 46, 50, 250) : QColor(232, 232, 236, 250);
    }
    // This light window colour is the fallback for a material outside the enum.
    return QColor(240, 240, 242);
}

GlassBackdropModel GlassBackdropModel::make(Material material, qreal cornerRadius, Appearance appearance) {
    GlassBackdropModel m;
    // A radius of zero or below counts as square.
    const bool rounded = cornerRadius > 0;
    // A square backdrop keeps its highlight close to its top edge.
    m.sheenLocations = rounded ? std::array<double, 3>{0, 0.35, 1} : std::array<double, 3>{0, 0.05, 0.22};
    const bool dark = appearance == Appearance::dark;
    // There is one colour per stop location, and the last stop is clear, so the sheen fades out to
    // nothing.
    m.sheenColors = dark ? std::array<QColor, 3>{white(0.16), white(0.03), white(0.0)}
                         : std::array<QColor, 3>{white(0.55), white(0.10), white(0.0)};
    m.borderColor = dark ? white(0.14) : white(0.5);
    // Square backdrops get a border width of 0, so the view strokes no edge and clears its mask.
    m.borderWidth = rounded ? 1 : 0;
    m.masksToBounds = rounded;
    m.fill = materialFill(material, appearance);
    return m;
}

}  // namespace corvane
