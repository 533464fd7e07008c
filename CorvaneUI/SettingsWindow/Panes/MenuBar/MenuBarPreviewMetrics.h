#pragma once

#include <string>

#include "CorvaneUI/MenuBar/MenuBarRenderModel.h"

namespace corvane {

class MenuBarContentView;

// The widths and words of the status strip preview. Widths come from one hidden
// content view kept for the life of the process, so measuring the same model again
// costs one comparison. Main thread only.
namespace MenuBarPreviewMetrics {

// The shared measuring view, made on first use and never shown.
MenuBarContentView& prototype();

// The laid-out width of the model's readouts, at least the strip's thickness (24).
double measuredWidth(const MenuBarRenderModel& model);

// The readouts need more than the room they have, by more than half a point. A
// room not reported yet (infinite) holds everything.
bool overflows(double measuredWidth, double slotWidth);

inline constexpr const char* emptyText = "No readouts are enabled.";
inline constexpr const char* accessibilityLabel = "Status strip preview";

// "No readouts enabled" when empty; else the readouts' description, with
// ". Scroll the preview to see the rest" when they overflow.
std::string accessibilityValue(bool isEmpty, const MenuBarRenderModel& model, bool overflows);

}  // namespace MenuBarPreviewMetrics

}  // namespace corvane
