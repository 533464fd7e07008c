/*
 * Paints laid-out readouts into a QPainter. draw walks each placement's parts in MenuBarGeometry's
 * layout order, moving a pen x by each part's width and the gap between drawn parts. It hands each
 * part to its routine: a tinted symbol, text from the shared text cache, the battery glyph, a
 * vertical bar, two network dots, or one or two line graphs. All geometry is worked out y-up and
 * pixel-snapped through Frame before it turns into Qt coordinates. Two buffers live on the
 * instance across calls: resampled graph columns and tinted symbol images, and the second is
 * emptied whole when full.
 */
#include "CorvaneUI/MenuBar/MenuBarDrawing.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

namespace {

using R = MenuBarFontRole;
using Part = MenuBarGeometry::Part;

// Battery glyph, in points.
constexpr qreal batteryBodyWidth = 26;
constexpr qreal batteryBodyHeight = 14;
constexpr qreal batteryCornerRadius = 4;
constexpr qreal batteryInset = 2;
constexpr qreal boltWidth = 6.5;
constexpr qreal boltHeight = 10;
constexpr qreal boltAdvance = 8;
// Battery and bar outlines draw at this share of the accent's alpha.
constexpr qreal outlineAlphaFactor = 0.4;
// Bar, status dots and graph.
constexpr qreal barCornerRadius = 3;
constexpr qreal dotSize = 5;
// A dot for a direction without traffic draws at this share of the accent's alpha.
constexpr qreal dimDotAlphaFactor = 0.3;
constexpr qreal graphFillAlpha = 0.24;
// Vertical gap between the two graphs of a readout with a secondary series.
constexpr qreal graphRowGap = 1;
// Beyond any view: the open side of a clip at the battery's fill edge.
constexpr qreal kFar = 1e4;

// Positions are worked out with y growing upwards from the bottom edge, around the
// bar's middle line; `Frame` snaps there and converts to Qt's y-down coordinates
// only at the end, so every edge lands exactly where it was snapped.
struct Frame {
    qreal height;
    // Device pixels per point, at least 1; snapping rounds to multiples of 1 / scale.
    qreal scale;

    qreal snap(qreal v) const { return MenuBarDrawing::snap(v, scale); }
    // A snapped y-up rectangle in Qt coordinates.
    QRectF snapped(qreal x, qreal y, qreal w, qreal h) const {
        // Each edge is snapped before the subtraction, so the size is a whole number of pixels.
        // With height 22, y 4 and h 14 give Qt top 22 − 18 = 4 and height 14.
        const qreal left = snap(x), right = snap(x + w), bottom = snap(y), top = snap(y + h);
        return QRectF(left, height - top, right - left, top - bottom);
    }
    QPointF point(qreal x, qreal y) const { return QPointF(x, height - y); }
    qreal qtY(qreal y) const { return height - y; }
};

// Draws a cached line with its ink on a pixel edge and its baseline snapped.
void drawText(QPainter& painter, const Frame& frame, const MenuBarText& text, qreal penX, qreal baseline,
              const QColor& color) {
    // The negated comparison rejects a NaN width as well as zero.
    if (text.runs.isEmpty() || !(text.width > 0)) return;
    // Snapping the ink's start and taking the offset off again puts the first inked pixel on a
    // pixel edge: at scale 2, pen 10.3 and ink offset 0.4 give 10.7 → 10.5, so x is 10.1.
    const qreal x = frame.snap(penX + text.inkOffset) - text.inkOffset;
    // The snapped baseline is turned y-down, and the run origin sits one ascent above it.
    const QPointF origin(x, frame.qtY(frame.snap(baseline)) - text.ascent);
    painter.setPen(color);
    for (const auto& run : text.runs) painter.drawGlyphRun(origin, run);
}

// The outline of a rounded rectangle stroked at width `lw` along its inset by lw / 2
// (with the corner radius less lw / 2), as the ring between the two edges of that
// stroke: the same pixels, filled, which costs a fraction of stroking.
QPainterPath outlinePath(const QRectF& rect, qreal radius, qreal lw) {
    // centre is the radius of the stroke's centre line; the outer edge uses centre + lw/2 and the
    // inner centre − lw/2, clamped at 0. Radius 4 and lw 1 give 4 outside and 3 inside.
    const qreal centre = std::max<qreal>(radius - lw / 2, 0);
    QPainterPath path;
    path.addRoundedRect(rect, centre + lw / 2, centre + lw / 2);
    const QRectF inner = rect.adjusted(lw, lw, -lw, -lw);
    // A rectangle no wider or taller than two line widths gets no hole and fills solid.
    if (inner.width() > 0 && inner.height() > 0) {
        const qreal innerRadius = std::max<qreal>(centre - lw / 2, 0);
        path.addRoundedRect(inner, innerRadius, innerRadius);
    }
    // Odd-even filling turns the inner rectangle into a hole, so only the ring paints.
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

QPainterPath roundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

}  // namespace

// Rounds to the nearest device pixel: at scale 2, 3.3 becomes round(6.6) / 2 = 3.5.
qreal MenuBarDrawing::snap(qreal value, qreal scale) { return std::round(value * scale) / scale; }

// Reduces a series to `count` columns, each the peak of its share of samples capped at 1. With 10
// samples and 4 columns the shares are [0,2), [2,5), [5,7) and [7,10). It returns false for fewer
// than two samples or no columns. The buffer only grows, so entries past `count` keep older
// values.
bool MenuBarDrawing::resampleColumns(const std::vector<float>& series, int count) {
    const auto n = static_cast<int64_t>(series.size());
    if (n < 2 || count < 1) return false;
    if (columns_.size() < static_cast<std::size_t>(count)) columns_.resize(static_cast<std::size_t>(count), 0);
    for (int64_t c = 0; c < count; ++c) {
        const int64_t start = c * n / count;
        // With more columns than samples each column still takes one sample, so samples repeat;
        // the min keeps the end inside the series.
        const int64_t end = std::min(std::max(start + 1, (c + 1) * n / count), n);
        // The peak starts at 0, so negative samples plot on the bottom edge.
        float peak = 0;
        for (int64_t i = start; i < end; ++i) peak = std::max(peak, series[static_cast<std::size_t>(i)]);
        columns_[static_cast<std::size_t>(c)] = std::min(peak, 1.0f);
    }
    return true;
}

QImage MenuBarDrawing::tinted(const MenuBarSymbolAsset& symbol, const QColor& color, qreal scale) {
    if (!symbol.image) return {};
    const QColor srgb = color.toRgb();
    // A colour that does not convert to RGB is tinted directly and not cached.
    if (!srgb.isValid()) return symbol.image->tinted(color, scale);
    // The key holds the converted RGB components and the scale, so the same colour given in
    // another spec shares an entry, and each screen scale has its own.
    TintKey key{symbol.name, symbol.pointSize, srgb.redF(), srgb.greenF(), srgb.blueF(), srgb.alphaF(), scale};
    if (const auto found = tinted_.find(key); found != tinted_.end()) return found->second;
    QImage image = symbol.image->tinted(srgb, scale);
    if (image.isNull()) return {};
    // A full cache is emptied rather than trimmed. A null image is returned before caching, so a
    // failing symbol is tinted again on each call.
    if (tinted_.size() >= tintCacheCapacity) tinted_.clear();
    tinted_.emplace(std::move(key), image);
    return image;
}

void MenuBarDrawing::draw(QPainter& painter, const std::vector<MenuBarPlacement>& placements, qreal height,
                          const MenuBarPalette& palette, MenuBarTextCache& texts) {
    if (placements.empty()) return;
    // The same pixel-ratio rule as the content view's layer: the horizontal device scale, at least
    // 1.
    const Frame frame{height, std::max<qreal>(std::abs(painter.deviceTransform().m11()), 1)};
    const qreal midY = height / 2;
    // Values centre their cap height on the middle line: height 22 and cap height 8 put the
    // baseline at y-up 7.
    const qreal valueBaseline = midY - texts.capHeight(R::value) / 2;

    // The parts change pen, brush, clip and composition, so the painter is saved around the whole
    // pass and handed back as it came.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const auto& placement : placements) {
        const auto& item = placement.item;
        const auto& g = placement.geometry;
        const auto colors = palette.colors(item);

        const auto drawGraph = [&](const std::vector<float>& series, qreal x, qreal y, qreal w, qreal h) {
            const qreal left = frame.snap(x), right = frame.snap(x + w), width = right - left;
            // About one column per device pixel of the snapped width, and at least two, so the
            // line has a segment.
            const int count = std::max(2, static_cast<int>(std::round(width * frame.scale)));
            if (!resampleColumns(series, count)) return;
            const qreal px = 1 / frame.scale;
            // Bottom and top go outward to pixel edges and then in by half a pixel, so a one-pixel
            // line runs along pixel centres.
            const qreal bottom = std::floor(y * frame.scale) / frame.scale + px / 2;
            const qreal top = std::ceil((y + h) * frame.scale) / frame.scale - px / 2;
            const qreal plotHeight = std::max<qreal>(top - bottom, 0);
            // count − 1 steps span the snapped width exactly, which puts the last point on the
            // right edge.
            const qreal step = width / (count - 1);
            QPainterPath line;
            QPainterPath fill;
            // The fill starts and ends on the bottom line, closing the area under the graph.
            fill.moveTo(frame.point(left, bottom));
            for (int i = 0; i < count; ++i) {
                const QPointF p = frame.point(left + step * i, bottom + plotHeight * columns_[static_cast<std::size_t>(i)]);
                fill.lineTo(p);
                if (i == 0) line.moveTo(p);
                else line.lineTo(p);
            }
            fill.lineTo(frame.point(right, bottom));
            fill.closeSubpath();
            fill.setFillRule(Qt::WindingFill);
            painter.fillPath(fill, withAlpha(colors.accent, graphFillAlpha));
            // The line is one device pixel wide but no thinner than 0.75 points.
            QPen pen(colors.accent, std::max<qreal>(px, 0.75), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter.strokePath(line, pen);
        };

        const auto drawBattery = [&](qreal x) {
            const qreal lw = std::max<qreal>(1 / frame.scale, 1);
            if (item.isBatteryCharging) {
                const qreal bx = frame.snap(x), by = frame.snap(midY - boltHeight / 2);
                // Corners of the bolt as fractions of its width and height, y-up.
                static constexpr QPointF bolt[] = {{0.71, 1.0}, {0.0, 0.44}, {0.45, 0.44},
                                                   {0.27, 0.0}, {1.0, 0.55}, {0.55, 0.55}};
                QPainterPath path;
                for (std::size_t i = 0; i < std::size(bolt); ++i) {
                    const QPointF p = frame.point(bx + bolt[i].x() * boltWidth, by + bolt[i].y() * boltHeight);
                    if (i == 0) path.moveTo(p);
                    else path.lineTo(p);
                }
                path.closeSubpath();
                path.setFillRule(Qt::WindingFill);
                painter.fillPath(path, colors.batteryInk);
                // While charging, the body starts after the bolt's advance.
                x += boltAdvance;
            }
            const QColor outline = withAlphaScaled(colors.accent, outlineAlphaFactor);
            const QRectF body = frame.snapped(x, midY - batteryBodyHeight / 2, batteryBodyWidth, batteryBodyHeight);
            painter.fillPath(outlinePath(body, batteryCornerRadius, lw), outline);
            // The terminal: y-up (body maxX + 1, midY − 3, 2, 6).
            const QRectF terminal = frame.snapped(body.right() + 1, midY - 3, 2, 6);
            const qreal terminalRadius = std::min(terminal.width(), terminal.height()) / 2;
            painter.fillPath(roundedRect(terminal, terminalRadius), outline);

            // A missing charge draws an empty battery; values outside 0…1 are clamped.
            const double charge = std::clamp(item.batteryCharge.value_or(0.0), 0.0, 1.0);
            const QRectF inner = body.adjusted(batteryInset, batteryInset, -batteryInset, -batteryInset);
            qreal fillEdge = inner.left();
            // `inner` is already in Qt coordinates, so its bottom goes back to y-up for snapped.
            // The fill is at least 2 points wide: with charge 0.5 and an inner width of 22 it is
            // 11.
            if (charge > 0 && inner.width() > 0) {
                // y-up origin of the inner rectangle is its bottom edge.
                const QRectF fill = frame.snapped(inner.left(), height - inner.bottom(),
                                                  std::max<qreal>(charge * inner.width(), 2), inner.height());
                // The radius is at most 2 and at most half the fill's smaller side, so a 2-point
                // fill draws as a pill.
                const qreal radius = std::min({fill.width() / 2, fill.height() / 2, qreal(2)});
                painter.fillPath(roundedRect(fill, radius), colors.batteryInk);
                fillEdge = fill.right();
            }
            if (item.batteryValueText) {
                const MenuBarText& text = texts.text(*item.batteryValueText, R::batteryValue);
                if (text.width > 0) {
                    const qreal penX = body.center().x() - text.width / 2;
                    const qreal baseline = midY - texts.capHeight(R::batteryValue) / 2;
                    // Clear mode erases the layer under the figures where the fill lies, so what
                    // is under the view shows through; this is why the view paints through its own
                    // transparent layer.
                    if (body.left() < fillEdge) {
                        // Cut the figures out of the fill, so the bar shows through.
                        painter.save();
                        painter.setClipRect(QRectF(-kFar, -kFar, fillEdge + kFar, 2 * kFar));
                        painter.setCompositionMode(QPainter::CompositionMode_Clear);
                        drawText(painter, frame, text, penX, baseline, Qt::black);
                        painter.restore();
                    }
                    painter.save();
                    // Right of the fill edge the figures draw in the battery ink over the empty
                    // body.
                    painter.setClipRect(QRectF(fillEdge, -kFar, 2 * kFar, 2 * kFar));
                    drawText(painter, frame, text, penX, baseline, colors.batteryInk);
                    painter.restore();
                }
            }
        };

        const auto drawBar = [&](qreal x) {
            const qreal lw = std::max<qreal>(1 / frame.scale, 1);
            const qreal capS = texts.capHeight(R::sideLabel);
            // The track fits three stacked side-label characters with 2-point gaps: cap height 6
            // gives ceil(3 × 6 + 4) = 22.
            const qreal h = std::ceil(3 * capS + 4);
            if (item.caption) {
                const qreal w = MenuBarLayout::sideLabelWidth(*item.caption, texts);
                const auto characters = utf8Characters(*item.caption);
                // The caption's characters stack downward from the top of the track, each centred
                // in the side label's width.
                for (std::size_t i = 0; i < characters.size(); ++i) {
                    const MenuBarText& text = texts.text(characters[i], R::sideLabel);
                    drawText(painter, frame, text, x + (w - text.width) / 2,
                             midY + h / 2 - capS - static_cast<qreal>(i) * (capS + 2), colors.captionInk);
                }
                x += w + MenuBarLayout::sideLabelGap;
            }
            const QRectF track = frame.snapped(x, midY - h / 2, MenuBarLayout::barTrackWidth, h);
            painter.fillPath(outlinePath(track, barCornerRadius, lw), withAlphaScaled(colors.accent, outlineAlphaFactor));
            // The bar fills upward from the bottom and is capped at 1; a missing or non-positive
            // level draws only the track.
            const double level = std::min(item.level.value_or(0.0), 1.0);
            const QRectF inner = track.adjusted(2, 2, -2, -2);
            if (level > 0 && inner.height() > 0) {
                const QRectF fill = frame.snapped(inner.left(), height - inner.bottom(), inner.width(),
                                                  std::max<qreal>(level * inner.height(), 2));
                const qreal r = std::min({fill.width() / 2, fill.height() / 2, qreal(1.5)});
                painter.fillPath(roundedRect(fill, r), colors.accent);
            }
        };

        const auto drawDots = [&](qreal x) {
            const qreal a = colors.accent.alphaF();
            const auto dotColor = [&](bool flag) {
                // Offline or without a status, both dots are the alert colour; otherwise an active
                // direction is green and an idle one a dim accent, all at the accent's alpha so
                // that staleness dims them too.
                if (!item.networkStatus || !item.networkStatus->isOnline) return withAlpha(palette.alert, a);
                if (flag) return withAlpha(palette.active, a);
                return withAlpha(colors.accent, a * dimDotAlphaFactor);
            };
            const bool receiving = item.networkStatus && item.networkStatus->isReceiving;
            const bool sending = item.networkStatus && item.networkStatus->isSending;
            painter.setPen(Qt::NoPen);
            painter.setBrush(dotColor(receiving));
            // The receiving dot sits above the middle line and the sending dot below it, each 1.5
            // points from it.
            painter.drawEllipse(frame.snapped(x, midY + 1.5, dotSize, dotSize));
            painter.setBrush(dotColor(sending));
            painter.drawEllipse(frame.snapped(x, midY - 6.5, dotSize, dotSize));
            painter.setBrush(Qt::NoBrush);
        };

        qreal x = placement.x;
        bool any = false;
        bool secondaryStarted = false;
        Part previous = Part::symbol;
        // A part without width is skipped with no gap; the gap depends on the previous drawn part
        // and on whether the secondary parts have begun.
        for (const Part part : MenuBarGeometry::layoutOrder) {
            const qreal width = g.width(part);
            if (!(width > 0)) continue;
            if (any) x += MenuBarGeometry::gap(previous, part, secondaryStarted);
            any = true;
            previous = part;
            if (part == Part::secondaryGlyph || part == Part::secondaryValue) {
                secondaryStarted = true;
                // When the geometry gives secondary width to an item without a secondary series,
                // the space stays empty. The later cases use item.secondary only past this check.
                if (!item.secondary) {
                    x += width;
                    continue;
                }
            }
            switch (part) {
            case Part::symbol:
                if (placement.symbol) {
                    // The symbol is tinted with the accent at the device scale and centred
                    // vertically on the middle line.
                    const QImage image = tinted(*placement.symbol, colors.accent, frame.scale);
                    if (!image.isNull()) {
                        const QSizeF size = image.deviceIndependentSize();
                        const qreal y = frame.snap(midY - size.height() / 2);
                        painter.drawImage(QRectF(QPointF(frame.snap(x), frame.qtY(y + size.height())), size), image);
                    }
                }
                break;
            case Part::battery: drawBattery(x); break;
            case Part::caption:
                if (item.caption)
                    drawText(painter, frame, texts.text(*item.caption, R::caption), x,
                             midY - texts.capHeight(R::caption) / 2, colors.captionInk);
                break;
            case Part::bar: drawBar(x); break;
            case Part::statusDot: drawDots(x); break;
            case Part::graph: {
                const qreal y = midY - Design::MenuBar::graphHeight / 2;
                // With a secondary series the height splits into two rows with a 1-point gap:
                // primary on top, secondary below.
                if (!item.secondary) {
                    drawGraph(item.primary.series, x, y, width, Design::MenuBar::graphHeight);
                } else {
                    const qreal half = (Design::MenuBar::graphHeight - graphRowGap) / 2;
                    drawGraph(item.primary.series, x, y + Design::MenuBar::graphHeight - half, width, half);
                    drawGraph(item.secondary->series, x, y, width, half);
                }
                break;
            }
            case Part::stack: {
                // The caption row and value row are centred as one block on the middle line; the
                // value line, glyph first, is centred in the part's width.
                if (!item.caption) break;
                const qreal capC = texts.capHeight(R::stackedCaption);
                const qreal capV = texts.capHeight(R::stackedValue);
                const qreal block = capC + Design::MenuBar::stackedRowGap + capV;
                const MenuBarText& caption = texts.text(*item.caption, R::stackedCaption);
                drawText(painter, frame, caption, x + (width - caption.width) / 2, midY + block / 2 - capC,
                         colors.captionInk);
                const qreal valueWidth = texts.width(item.primary.valueText, R::stackedValue);
                const qreal glyphWidth = item.primary.glyph ? texts.width(*item.primary.glyph, R::stackedValue) : 0;
                const qreal lineWidth =
                    valueWidth + (glyphWidth > 0 ? glyphWidth + MenuBarLayout::stackedGlyphGap : 0);
                qreal penX = x + (width - lineWidth) / 2;
                const qreal baseline = midY - block / 2;
                if (glyphWidth > 0) {
                    drawText(painter, frame, texts.text(*item.primary.glyph, R::stackedValue), penX, baseline,
                             colors.glyphInk);
                    penX += glyphWidth + MenuBarLayout::stackedGlyphGap;
                }
                drawText(painter, frame, texts.text(item.primary.valueText, R::stackedValue), penX, baseline,
                         colors.valueInk);
                break;
            }
            case Part::primaryGlyph:
                if (item.primary.glyph)
                    drawText(painter, frame, texts.text(*item.primary.glyph, R::value), x, valueBaseline,
                             colors.glyphInk);
                break;
            case Part::primaryValue: {
                // An unavailable item shows the formatter's placeholder; values are right-aligned
                // in their slot.
                const std::string_view value =
                    item.isUnavailable ? MetricFormatter::unavailable : std::string_view(item.primary.valueText);
                const MenuBarText& text = texts.text(value, R::value);
                drawText(painter, frame, text, x + width - text.width, valueBaseline, colors.valueInk);
                break;
            }
            case Part::secondaryGlyph:
                // The secondary glyph draws only when the secondary value has width.
                if (item.secondary->glyph && g.secondaryValue > 0)
                    drawText(painter, frame, texts.text(*item.secondary->glyph, R::value), x, valueBaseline,
                             colors.glyphInk);
                break;
            case Part::secondaryValue: {
                const MenuBarText& text = texts.text(item.secondary->valueText, R::value);
                drawText(painter, frame, text, x + width - text.width, valueBaseline, colors.valueInk);
                break;
            }
            }
            // The part's own width is added after the drawing, so every case draws from the part's
            // left edge.
            x += width;
        }
    }
    painter.restore();
}

}  // namespace corvane
