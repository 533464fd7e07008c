#pragma once

#include <compare>
#include <map>
#include <string>
#include <vector>

#include <QImage>

#include "CorvaneUI/MenuBar/MenuBarColors.h"
#include "CorvaneUI/MenuBar/MenuBarLayout.h"

class QPainter;

namespace corvane {

// Paints laid-out readouts: symbols, captions, stacks, values, graphs, the battery,
// the bar and the status dots, every edge snapped to device pixels. Keeps the two
// caches drawing fills: tinted symbol images (emptied wholesale at 64) and the
// graph column buffer (grows to the widest graph, never shrinks).
class MenuBarDrawing {
public:
    static constexpr std::size_t tintCacheCapacity = 64;

    // Draws every placement. The painter's device scale (its transform's x scale,
    // at least 1) decides the pixel grid. `height` is the view's height; positions
    // follow the bar's middle line.
    void draw(QPainter& painter, const std::vector<MenuBarPlacement>& placements, qreal height,
              const MenuBarPalette& palette, MenuBarTextCache& texts);

    // The symbol in a colour at a scale, from the cache; null when there is nothing to draw.
    QImage tinted(const MenuBarSymbolAsset& symbol, const QColor& color, qreal scale);
    std::size_t tintCacheSize() const { return tinted_.size(); }

    // One value per column, the largest sample of the column's share capped to
    // 0...1; false (and nothing written) for fewer than 2 samples.
    bool resampleColumns(const std::vector<float>& series, int count);
    const std::vector<qreal>& columns() const { return columns_; }

    // snap(v) = round(v × scale) ÷ scale, halves away from zero.
    static qreal snap(qreal value, qreal scale);

private:
    struct TintKey {
        std::string name;
        qreal pointSize, red, green, blue, alpha, scale;
        auto operator<=>(const TintKey&) const = default;
    };

    std::map<TintKey, QImage> tinted_;
    std::vector<qreal> columns_;
};

}  // namespace corvane
