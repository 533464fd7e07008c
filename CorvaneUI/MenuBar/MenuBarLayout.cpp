/*
 * Places the model's readouts left to right and measures their parts. layOut walks the items and
 * adds the gap before each one. It looks up the icon symbol, asks geometry for the part widths and
 * advances by their total. At the end it adds the inset on both sides and shifts every placement
 * to centre the row. All text widths come from the shared text cache, so the cache's fonts decide
 * the result.
 */
#include "CorvaneUI/MenuBar/MenuBarLayout.h"

#include <algorithm>
#include <cmath>

#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

namespace {

using S = MenuBarDisplayStyle;
using R = MenuBarFontRole;

// Caption drawn inline beside the readout.
qreal inlineCaptionWidth(const MenuBarItemRender& item, MenuBarTextCache& texts) {
    // Graph, battery and status-dot readouts always show a caption inline. The text styles stack
    // it above the value instead, except when the readout is unavailable. Bar readouts count it
    // inside the bar width.
    if (!item.caption) return 0;
    switch (item.style) {
    case S::graph:
    case S::battery:
    case S::statusDot: return texts.width(*item.caption, R::caption);
    case S::text:
    case S::textAndGraph:
    case S::iconAndText: return item.isUnavailable ? texts.width(*item.caption, R::caption) : 0;
    case S::bar: return 0;
    }
    return 0;
}

qreal glyphWidth(const MenuBarLine& line, MenuBarFontRole role, MenuBarTextCache& texts) {
    // Only two-line readouts carry glyphs; a missing glyph adds no width.
    return line.glyph ? texts.width(*line.glyph, role) : 0;
}

}  // namespace

std::vector<std::string> utf8Characters(const std::string& text) {
    std::vector<std::string> characters;
    // The length comes from the lead byte: 0xF0 and above starts 4 bytes, 0xE0 starts 3, 0xC0
    // starts 2, and any other byte, including a stray continuation byte, stands alone.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        // A sequence cut short by the end of the text is clamped, so substr never reads past the
        // end. For example, "a€" splits into "a" and the three-byte "€".
        length = std::min(length, text.size() - i);
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

qreal MenuBarLayout::valueWidth(const MenuBarLine& line, MenuBarFontRole role, bool fixedWidth,
                                MenuBarTextCache& texts) {
    const qreal width = texts.width(line.valueText, role);
    // Fixed widths reserve the widest possible text, which keeps the width steady as values
    // change. For example, a value of 20 against a widest text of 34 gives 34.
    if (!fixedWidth) return width;
    return std::max(width, texts.width(line.widestText, role));
}

bool MenuBarLayout::hasGraph(const MenuBarItemRender& item) {
    if (item.style != S::graph && item.style != S::textAndGraph) return false;
    // A single sample has nothing to connect, so a pair draws as soon as either line has two or
    // more samples.
    return item.primary.series.size() > 1 || (item.secondary && item.secondary->series.size() > 1);
}

qreal MenuBarLayout::sideLabelWidth(const std::string& text, MenuBarTextCache& texts) {
    qreal widest = 0;
    // Each character is measured on its own and the largest width is kept; an empty text gives 0.
    for (const auto& character : utf8Characters(text)) widest = std::max(widest, texts.width(character, R::sideLabel));
    return widest;
}

MenuBarGeometry MenuBarLayout::geometry(const MenuBarItemRender& item,
                                        const std::optional<MenuBarSymbolAsset>& symbol,
                                        const MenuBarRenderModel& model, MenuBarTextCache& texts) {
    MenuBarGeometry g;
    g.caption = inlineCaptionWidth(item, texts);
    // An unavailable readout, whatever its style, reserves only the dash plus any inline caption.
    if (item.isUnavailable) {
        g.primaryValue = texts.width(MetricFormatter::unavailable, R::value);
        return g;
    }
    const bool fixed = model.usesFixedWidth;
    switch (item.style) {
    case S::bar:
        // Example: a widest side-label letter of 6 gives 6 + 2 + 9 = 17 points.
        g.bar = item.caption ? sideLabelWidth(*item.caption, texts) + sideLabelGap + barTrackWidth : barTrackWidth;
        return g;
    case S::statusDot: g.statusDot = statusDotWidth; return g;
    case S::battery: g.battery = item.isBatteryCharging ? chargingBatteryWidth : batteryWidth; return g;
    // Without two samples the graph width is 0, so width() leaves the part out.
    case S::graph: g.graph = hasGraph(item) ? Design::MenuBar::graphWidth : 0; return g;
    case S::text:
    case S::textAndGraph:
    case S::iconAndText: break;
    }
    // The symbol image's width is rounded up to a whole point.
    if (symbol && symbol->image) g.symbol = std::ceil(symbol->image->size().width());
    if (hasGraph(item)) g.graph = Design::MenuBar::graphWidth;
    // With a caption, the text styles draw a stacked block as wide as the wider of its caption and
    // its primary line. The secondary line and the separate glyph and value parts are not measured
    // in that case.
    if (item.caption) {
        const qreal glyph = glyphWidth(item.primary, R::stackedValue, texts);
        const qreal line =
            valueWidth(item.primary, R::stackedValue, fixed, texts) + (glyph > 0 ? glyph + stackedGlyphGap : 0);
        g.stack = std::max(texts.width(*item.caption, R::stackedCaption), line);
        return g;
    }
    g.primaryGlyph = glyphWidth(item.primary, R::value, texts);
    g.primaryValue = valueWidth(item.primary, R::value, fixed, texts);
    if (item.secondary) {
        g.secondaryGlyph = glyphWidth(*item.secondary, R::value, texts);
        g.secondaryValue = valueWidth(*item.secondary, R::value, fixed, texts);
    }
    return g;
}

MenuBarLayout MenuBarLayout::layOut(const MenuBarRenderModel& model, MenuBarTextCache& texts,
                                    const SymbolLookup& symbols) {
    MenuBarLayout layout;
    // With no readouts the width stays 0 and no margins are added.
    if (model.items.empty()) return layout;
    layout.placements.reserve(model.items.size());
    qreal x = 0;
    for (std::size_t i = 0; i < model.items.size(); ++i) {
        const auto& item = model.items[i];
        // Before every readout except the first: 4 between two bar readouts, otherwise the model's
        // spacing.
        if (i > 0) x += item.style == S::bar && model.items[i - 1].style == S::bar ? barToBarGap : model.spacing;
        std::optional<MenuBarSymbolAsset> symbol;
        // A symbol is looked up only for the icon style with a name and a callable lookup. A null
        // image leaves the readout without a symbol and without symbol width.
        if (item.style == S::iconAndText && item.symbolName && symbols) {
            if (auto image = symbols(*item.symbolName, symbolPointSize))
                symbol = MenuBarSymbolAsset{*item.symbolName, symbolPointSize, std::move(image)};
        }
        auto g = geometry(item, symbol, model, texts);
        layout.placements.push_back(MenuBarPlacement{item, x, g, std::move(symbol)});
        x += g.width();
    }
    // The outer margin: the inset on both sides, the total rounded up to a whole point.
    layout.cachedWidth = std::ceil(x + 2 * Design::MenuBar::horizontalInset);
    // If the inset were 6 and x were 100.3, the width would be ceil(112.3) = 113 and the shift
    // would be round(12.7 / 2) = 6.
    const qreal shift = std::round((layout.cachedWidth - x) / 2);
    for (auto& placement : layout.placements) placement.x += shift;
    return layout;
}

}  // namespace corvane
