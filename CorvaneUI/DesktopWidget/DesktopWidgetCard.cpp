/*
 * Derives the card's listed modules, its width, its rounded outline, the inset border path and the
 * border's colour and animation from the widget settings and the design tokens. Each function is
 * stateless and stands on its own.
 */
#include "CorvaneUI/DesktopWidget/DesktopWidgetCard.h"

#include <algorithm>

#include "CorvaneUI/DesktopWidget/DesktopWidgetLayout.h"

namespace corvane::DesktopWidgetCard {

QString accessibilityName() { return QStringLiteral("Rezavodi desktop widget"); }

std::vector<PanelModule> modules(const DesktopWidgetSettings& settings) {
    std::vector<PanelModule> result;
    // A linear search keeps only the first place of each module, so modules {a, b, a} give {a, b}.
    for (PanelModule module : settings.modules)
        if (std::find(result.begin(), result.end(), module) == result.end()) result.push_back(module);
    return result;
}

double width(const DesktopWidgetLayout* layout, const DesktopWidgetSettings& settings) {
    return layout ? layout->width() : settings.width;
}

QPainterPath outline(const QRectF& bounds) {
    QPainterPath path;
    path.addRoundedRect(bounds, cornerRadius, cornerRadius);
    return path;
}

QPainterPath border(const QRectF& bounds) {
    // With borderWidth 1 the inset is 0.5 and the radius 11.5, so a 1-wide stroke centred on this
    // path ends exactly at the 12-radius outline; max keeps the radius from going negative.
    const qreal inset = borderWidth / 2;
    const qreal radius = std::max<qreal>(0, cornerRadius - inset);
    QPainterPath path;
    path.addRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), radius, radius);
    return path;
}

QColor borderColor(bool isGrabbable, Appearance appearance) {
    return isGrabbable ? Design::Palette::accent(appearance) : Design::Palette::separator(appearance);
}

std::optional<Design::Motion::Animation> borderAnimation(bool reduceMotion) {
    return Design::Motion::respectingAccessibility(Design::Motion::hover(), reduceMotion);
}

}  // namespace corvane::DesktopWidgetCard
