#pragma once

#include <QColor>
#include <QPalette>

#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// The palette the standard controls are drawn with, in the application and in
// the renderer alike, and the way our own tinted texts follow it. A disabled
// control is dimmed in both appearances: its text fainter, its highlight (the
// filled part of a slider) a neutral grey instead of the accent.
namespace WidgetPalette {

// The style's own palette in light; a dark one in dark.
QPalette make(Appearance appearance);

// `colour` as a disabled control shows it: at half its alpha.
QColor dimmed(const QColor& colour);

// Gives `role` the colour `colour` while the widget is enabled and its dimmed
// form while it is disabled, so a tint of our own still greys out with its section.
void setColour(QPalette& palette, QPalette::ColorRole role, const QColor& colour);

}  // namespace WidgetPalette

}  // namespace corvane
