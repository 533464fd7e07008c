#pragma once

#include <QPalette>

#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// The palette the panel's views take when they are handed an appearance of
// their own: `base` with the window and text roles of that appearance, so that
// `appearanceOf()` of the result is `appearance` and every view that reads its
// palette draws in it.
namespace PanelPalette {

// The window colour of each appearance: a light or a dark neutral grey.
QColor window(Appearance appearance);
QPalette make(const QPalette& base, Appearance appearance);

}  // namespace PanelPalette

}  // namespace corvane
