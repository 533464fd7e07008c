/*
 * Implements the pane's rules as free functions over a plain vector of PanelModule. They work out
 * what the add menu offers, edit the list in place, and produce the pane's texts and the preview
 * well's sizes. Nothing here touches widgets or the store: callers pass in the list and apply the
 * result themselves.
 */
#include "CorvaneUI/SettingsWindow/Panes/DesktopWidget/DesktopWidgetPaneModel.h"

#include <algorithm>
#include <cmath>

namespace corvane::DesktopWidgetPaneModel {

namespace {

// Builds an owned string from label() so that callers can join it with +.
std::string labelOf(PanelModule module) { return std::string(label(module)); }

// Finds only the first match, so when a module appears twice, move acts on its first copy.
std::optional<size_t> indexOf(const Modules& modules, PanelModule module) {
    const auto found = std::find(modules.begin(), modules.end(), module);
    if (found == modules.end()) return std::nullopt;
    return static_cast<size_t>(found - modules.begin());
}

// Whole points toward zero; none when no 64-bit integer holds the value.
std::optional<long long> truncated(double value) {
    // NaN and the infinities have no whole value.
    if (!std::isfinite(value)) return std::nullopt;
    const double whole = std::trunc(value);
    // The bounds sit a little inside the long long range of about ±9.22e18, because casting a
    // double outside that range is undefined. For example, 1e19 gives none.
    if (whole < -9.2e18 || whole > 9.2e18) return std::nullopt;
    return static_cast<long long>(whole);
}

// Halves round away from zero: 219.5 gives 220 and -0.5 gives -1.
long long rounded(double value) { return std::llround(value); }

}  // namespace

// Walks the cases in the order allCases gives them, so the result follows that order and not the
// list's. When every case is already listed, the result is empty.
Modules availableModules(const Modules& modules) {
    Modules available;
    for (const PanelModule module : allCases<PanelModule>())
        if (!indexOf(modules, module)) available.push_back(module);
    return available;
}

// The menu is disabled exactly when nothing is left to add, and only then does it carry the help
// text.
AddMenu addMenu(const Modules& modules) {
    AddMenu menu;
    menu.entries = availableModules(modules);
    menu.isEnabled = !menu.entries.empty();
    if (!menu.isEnabled) menu.help = std::string(everyModuleShownHelp);
    return menu;
}

// Appends with no duplicate check. remove below erases every copy.
void add(Modules& modules, PanelModule module) { modules.push_back(module); }

// Can leave the list empty. The one-module rule appears only as removeHelp's text.
void remove(Modules& modules, PanelModule module) { std::erase(modules, module); }

void move(Modules& modules, PanelModule module, int offset) {
    const auto i = indexOf(modules, module);
    if (!i) return;
    // Widened to long long so that a negative offset cannot wrap. Index 0 with offset -1 gives j =
    // -1, and index 2 of 3 with offset +1 gives j = 3; in both cases nothing moves.
    const auto j = static_cast<long long>(*i) + offset;
    if (j < 0 || j >= static_cast<long long>(modules.size())) return;
    // This is a swap. With offset 2 the two modules trade places and the one between them stays
    // put.
    std::swap(modules[*i], modules[static_cast<size_t>(j)]);
}

bool move(Modules& modules, PanelModule module, size_t to) {
    const auto from = indexOf(modules, module);
    // `to` is checked against the size before the erase, so the last index stays reachable. In
    // [A,B,C], moving A to 2 erases to [B,C] and then inserts at 2, giving [B,C,A].
    if (!from || *from == to || to >= modules.size()) return false;
    modules.erase(modules.begin() + static_cast<long>(*from));
    modules.insert(modules.begin() + static_cast<long>(to), module);
    return true;
}

bool moveDropped(Modules& modules, std::string_view text, size_t to) {
    // A text that names no module short-circuits to false before move runs.
    const auto module = fromRawValue<PanelModule>(text);
    return module && move(modules, *module, to);
}

std::string removeLabel(PanelModule module) { return "Remove " + labelOf(module); }

std::string removeHelp(PanelModule module, size_t count) {
    // Count 0 also lands here.
    if (count < 2) return std::string(lastModuleHelp);
    return "Remove " + labelOf(module) + " from the desktop widget";
}

std::string savedPositionText(const std::optional<double>& originX, const std::optional<double>& originY) {
    // One coordinate alone also reads "Not set".
    if (!originX || !originY) return "Not set";
    const auto x = truncated(*originX);
    const auto y = truncated(*originY);
    // For example, (812.9, -3.7) gives "812, -3", while (1e300, 5) gives "Unusable".
    if (!x || !y) return "Unusable";
    return std::to_string(*x) + ", " + std::to_string(*y);
}

std::string previewAccessibilityValue(const DesktopWidgetSettings& settings) {
    std::string value;
    for (size_t i = 0; i < settings.modules.size(); ++i) {
        if (i > 0) value += ", ";
        value += labelOf(settings.modules[i]);
    }
    value += ". ";
    value += settings.isCompact ? "compact" : "expanded";
    // A width of 219.6 reads "220 pixels wide", and an opacity of 0.904 reads "90 percent opaque".
    value += ", " + std::to_string(rounded(settings.width)) + " pixels wide, ";
    value += std::to_string(rounded(settings.opacity * 100)) + " percent opaque";
    return value;
}

PreviewScrollBars previewScrollBars(double width, double contentHeight) {
    // Each direction is decided on its own. A width of 320 scales to 208, which is more than 200,
    // so the well scrolls horizontally. A height of 300 scales to 195, which is within 240, so it
    // does not scroll vertically.
    return {width * previewScale > previewMaximumWidth, contentHeight * previewScale > previewMaximumHeight};
}

QSizeF wellSize(double width, double contentHeight, double scrollBarThickness) {
    const PreviewScrollBars bars = previewScrollBars(width, contentHeight);
    // Caps the scaled card, adds padding on both sides, then adds the bar of the other axis. A
    // vertical bar widens the well and a horizontal bar heightens it. With width 320, height 300
    // and thickness 15, the well is 200+16 = 216 wide and 195+16+15 = 226 high.
    return QSizeF(std::min(width * previewScale, previewMaximumWidth) + 2 * previewPadding +
                      (bars.vertical ? scrollBarThickness : 0),
                  std::min(contentHeight * previewScale, previewMaximumHeight) + 2 * previewPadding +
                      (bars.horizontal ? scrollBarThickness : 0));
}

QSizeF scrolledSize(double width, double contentHeight) {
    // This size is not capped. With width 320 it is 208+16 = 224, wider than the 216-point well
    // above, so the content scrolls.
    return QSizeF(width * previewScale + 2 * previewPadding, contentHeight * previewScale + 2 * previewPadding);
}

}  // namespace corvane::DesktopWidgetPaneModel
