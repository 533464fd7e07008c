#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CorvaneUI/MenuBar/MenuBarGeometry.h"
#include "CorvaneUI/MenuBar/MenuBarRenderModel.h"
#include "CorvaneUI/MenuBar/MenuBarSymbol.h"
#include "CorvaneUI/MenuBar/MenuBarTextCache.h"

namespace corvane {

// Where one readout stands and how wide its parts are.
struct MenuBarPlacement {
    MenuBarItemRender item;
    qreal x = 0;  // the readout's left edge in view coordinates
    MenuBarGeometry geometry;
    std::optional<MenuBarSymbolAsset> symbol;
};

// The readouts of a model placed left to right, with the width of them all and
// their outer margins.
struct MenuBarLayout {
    std::vector<MenuBarPlacement> placements;
    qreal cachedWidth = 0;  // 0 without readouts

    // The point size of the icon style's symbol.
    static constexpr qreal symbolPointSize = 13;
    // Gap between two bar readouts side by side (other neighbours get the model's spacing).
    static constexpr qreal barToBarGap = 4;
    static constexpr qreal barTrackWidth = 9;
    static constexpr qreal statusDotWidth = 5;
    static constexpr qreal batteryWidth = 29;
    static constexpr qreal chargingBatteryWidth = 37;
    // Space between a bar's side label and its track.
    static constexpr qreal sideLabelGap = 2;
    // Space between a glyph and its value inside a stacked block.
    static constexpr qreal stackedGlyphGap = 2;

    using SymbolLookup = std::function<std::shared_ptr<const MenuBarSymbolTemplate>(const std::string& name,
                                                                                  qreal pointSize)>;

    static MenuBarLayout layOut(const MenuBarRenderModel& model, MenuBarTextCache& texts,
                                const SymbolLookup& symbols);

    static MenuBarGeometry geometry(const MenuBarItemRender& item, const std::optional<MenuBarSymbolAsset>& symbol,
                                    const MenuBarRenderModel& model, MenuBarTextCache& texts);

    // Graph and text-and-graph readouts whose series (either, for two lines) has
    // more than one sample.
    static bool hasGraph(const MenuBarItemRender& item);
    // The widest single character of the text in the side-label role.
    static qreal sideLabelWidth(const std::string& text, MenuBarTextCache& texts);
    // The width of a value line: its text, or with fixed widths the wider of it and
    // its widest sample.
    static qreal valueWidth(const MenuBarLine& line, MenuBarFontRole role, bool fixedWidth, MenuBarTextCache& texts);
};

// The characters of a UTF-8 text, each as its own text.
std::vector<std::string> utf8Characters(const std::string& text);

}  // namespace corvane
