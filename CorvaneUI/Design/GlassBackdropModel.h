#pragma once

#include <array>

#include <QColor>

#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// The painted glass behind the panel and the settings window: a fill of the
// material's colour, rounded to the corner radius (clipping its children only when
// the radius is above 0), and a vertical white sheen re-tinted for each appearance.
struct GlassBackdropModel {
    enum class Material { popover, hudWindow, windowBackground, sidebar };

    std::array<double, 3> sheenLocations{};
    std::array<QColor, 3> sheenColors{};
    QColor borderColor;
    qreal borderWidth = 0;
    bool masksToBounds = false;
    QColor fill;

    static GlassBackdropModel make(Material material, qreal cornerRadius, Appearance appearance);
    static QColor materialFill(Material material, Appearance appearance);
};

}  // namespace corvane
