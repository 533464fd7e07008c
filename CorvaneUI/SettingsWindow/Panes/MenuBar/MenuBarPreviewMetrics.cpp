/*
 * Measures and words the status strip preview with one hidden MenuBarContentView, made on the
 * first call and reused. Each measurement loads the model into that view and reads its cached
 * width.
 */
#include "CorvaneUI/SettingsWindow/Panes/MenuBar/MenuBarPreviewMetrics.h"

#include <algorithm>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/MenuBar/MenuBarContentView.h"

namespace corvane::MenuBarPreviewMetrics {

MenuBarContentView& prototype() {
    // Never shown and never released: it only lays models out.
    static MenuBarContentView* view = new MenuBarContentView;
    return *view;
}

// The result never falls below the strip's thickness, so even a model with no readouts reserves
// one thickness of width.
double measuredWidth(const MenuBarRenderModel& model) {
    MenuBarContentView& view = prototype();
    view.update(model);
    return std::max(static_cast<double>(view.cachedWidth()), static_cast<double>(Design::MenuBar::statusBarThickness));
}

// Half a point of slack absorbs rounding between the laid-out and the given width. While slotWidth
// is infinite the difference is negative infinity, so nothing overflows.
bool overflows(double measuredWidth, double slotWidth) { return measuredWidth - slotWidth > 0.5; }

std::string accessibilityValue(bool isEmpty, const MenuBarRenderModel& model, bool overflows) {
    if (isEmpty) return "No readouts enabled";
    std::string value = model.accessibilityDescription();
    if (overflows) value += ". Scroll the preview to see the rest";
    return value;
}

}  // namespace corvane::MenuBarPreviewMetrics
