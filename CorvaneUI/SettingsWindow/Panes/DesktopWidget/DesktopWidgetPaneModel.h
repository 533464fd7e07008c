#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QSizeF>

#include "CorvaneKit/Settings/DesktopWidgetSettings.h"

namespace corvane {

// The words and rules of the Desktop Widget pane and its preview, apart from
// their widgets. The module edits work on the module list in place; the pane runs
// each inside one SettingsStore::update.
namespace DesktopWidgetPaneModel {

inline constexpr std::string_view showTitle = "Show the desktop widget";
inline constexpr std::string_view modulesHeader = "Modules";
inline constexpr std::string_view sizeHeader = "Size & Transparency";
inline constexpr std::string_view positionHeader = "Position";
inline constexpr std::string_view behaviourHeader = "Behaviour";
inline constexpr std::string_view listLabel = "Desktop Widget modules";
inline constexpr std::string_view addTitle = "Add Module";
inline constexpr std::string_view addLabel = "Add a module to the desktop widget";
inline constexpr std::string_view everyModuleShownHelp = "Every module is already in the desktop widget.";
inline constexpr std::string_view lastModuleHelp = "The desktop widget needs at least one module.";
inline constexpr std::string_view widthTitle = "Width";
inline constexpr std::string_view compactTitle = "Use compact layout";
inline constexpr std::string_view historyTitle = "Show a 24-hour history";
inline constexpr std::string_view opacityTitle = "Opacity";
inline constexpr std::string_view fadeTitle = "Fade when not in use";
inline constexpr std::string_view fadedOpacityTitle = "Faded opacity";
inline constexpr std::string_view cornerTitle = "Position";
inline constexpr std::string_view savedPositionTitle = "Saved position";
inline constexpr std::string_view forgetTitle = "Forget Saved Position";
inline constexpr std::string_view layerTitle = "Layer";
inline constexpr std::string_view clickThroughTitle = "Click through the desktop widget";
inline constexpr std::string_view allSpacesTitle = "Show on all workspaces";

// The sliders' steps; the ranges are the settings' own.
inline constexpr double widthStep = 4;
inline constexpr double opacityStep = 0.05;

using Modules = std::vector<PanelModule>;

// Every module in declaration order that the widget does not list yet.
Modules availableModules(const Modules& modules);

// The add menu: its entries, whether it can be opened, and its help.
struct AddMenu {
    Modules entries;
    bool isEnabled = false;
    std::string help;  // empty while some module can be added

    bool operator==(const AddMenu&) const = default;
};
AddMenu addMenu(const Modules& modules);

void add(Modules& modules, PanelModule module);
// Removes every entry of the module.
void remove(Modules& modules, PanelModule module);
// Swaps the module with its neighbour `offset` places away, when there is one.
void move(Modules& modules, PanelModule module, int offset);
// Moves the module to `to`; false (nothing changed) when it is not listed, is
// already there, or `to` is outside the list.
bool move(Modules& modules, PanelModule module, size_t to);
// A dropped text: the module it names by raw name moves to `to`; false for a text
// that names no module.
bool moveDropped(Modules& modules, std::string_view text, size_t to);

std::string removeLabel(PanelModule module);
std::string removeHelp(PanelModule module, size_t count);

// "812, 640" from the stored origin (each truncated toward zero); "Not set" while
// either coordinate is absent. A coordinate no whole number can hold (from an
// edited file) reads "Unusable"; the stored value is left as it is.
std::string savedPositionText(const std::optional<double>& originX, const std::optional<double>& originY);

// The spoken summary of the preview, the unit in words: "CPU, Memory, Network.
// compact, 220 pixels wide, 90 percent opaque".
std::string previewAccessibilityValue(const DesktopWidgetSettings& settings);

// The preview: the card at 65 % in a well padded by 8 on every side, at most
// 200 × 240 scaled points before it scrolls. Before the card's height is measured
// the well takes the largest height.
inline constexpr double previewScale = 0.65;
inline constexpr double previewMaximumWidth = 200;
inline constexpr double previewMaximumHeight = 240;
inline constexpr double previewPadding = 8;
inline constexpr double initialContentHeight = previewMaximumHeight / previewScale;
// Which ways the well scrolls: only where the scaled card is larger than the
// well's largest size. Each way has its bar, and only that way.
struct PreviewScrollBars {
    bool horizontal = false;
    bool vertical = false;

    bool operator==(const PreviewScrollBars&) const = default;
};
PreviewScrollBars previewScrollBars(double width, double contentHeight);
// The well's size for a card of `width` × `contentHeight` (unscaled). A scroll
// bar here takes room beside the content rather than floating over it, so the
// well grows by `scrollBarThickness` for each bar it shows: the bar of one way
// never leaves too little room the other way (which would bring out the other bar).
QSizeF wellSize(double width, double contentHeight, double scrollBarThickness = 0);
// The scaled card with its padding, which scrolls inside the well when larger.
QSizeF scrolledSize(double width, double contentHeight);

}  // namespace DesktopWidgetPaneModel

}  // namespace corvane
