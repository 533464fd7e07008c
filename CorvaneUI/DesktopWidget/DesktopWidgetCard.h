#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include "CorvaneKit/Settings/DesktopWidgetSettings.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

class DesktopWidgetLayout;

// The desktop widget's card: the modules it lists, its width, padding and
// spacing, its rounded outline and the border that turns to the accent colour
// while click-through is held open.
namespace DesktopWidgetCard {

inline constexpr qreal horizontalPadding = 12;
inline constexpr qreal verticalPadding = 8;
inline constexpr qreal moduleSpacing = 12;
inline constexpr qreal cornerRadius = 12;
inline constexpr qreal borderWidth = 1;

// The name a screen reader hears for the whole widget.
QString accessibilityName();

// The chosen modules in their order, each once, at its first place.
std::vector<PanelModule> modules(const DesktopWidgetSettings& settings);

// The card's width: the layout's (the live width of an edge drag) when there is
// a layout, else the stored width.
double width(const DesktopWidgetLayout* layout, const DesktopWidgetSettings& settings);

// The card's shape: a rounded rectangle of the corner radius over the bounds.
QPainterPath outline(const QRectF& bounds);
// The border's centre line: the outline inset by half the border's width, so the
// stroke lies wholly inside the card.
QPainterPath border(const QRectF& bounds);

// The accent colour while the widget is grabbable, else the separator colour.
QColor borderColor(bool isGrabbable, Appearance appearance);
// How the border fades between the two: the hover motion, none under reduce motion.
std::optional<Design::Motion::Animation> borderAnimation(bool reduceMotion);

}  // namespace DesktopWidgetCard

}  // namespace corvane
