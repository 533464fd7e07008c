/*
 * Lays out a composition bar and its legend as plain geometry for a painter. `fills` turns each
 * segment's share of the total into section and divider rectangles. `barShapes` puts the track
 * under those fills, clipped to the rounded outline. `legendForm` picks the widest legend that
 * fits, and `legend` and `legendHeight` place it using the same measures. Text comes from the
 * model's format through the given formatter, so `legendForm` and `legend` need the same measures
 * and formatter for the chosen form to fit.
 */
#include "CorvaneUI/Charts/CompositionBarModel.h"

#include <algorithm>

#include "CorvaneUI/Charts/RoundedClip.h"

namespace corvane {

namespace {

// The row is as tall as the taller text line or the chip, so chip, label and value can each be
// centred vertically in it.
qreal rowHeight(const CompositionBarModel::Measures& m) {
    return std::max({m.caption.lineHeight(), m.micro.lineHeight(), CompositionBarModel::chipSize});
}

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

double CompositionBarModel::total() const {
    double sum = 0;
    for (const CompositionSegment& s : segments) sum += s.value;
    return sum;
}

// Half the height caps the radius, so a thin bar becomes a pill: height 4 gives 2, height 10 gives
// 2.5.
qreal CompositionBarModel::cornerRadius(qreal height) { return std::min(height * 0.5, 2.5); }

QPainterPath CompositionBarModel::outline(QSizeF size) {
    QPainterPath path;
    const qreal r = cornerRadius(size.height());
    path.addRoundedRect(QRectF(QPointF(0, 0), size), r, r);
    return path;
}

std::vector<CompositionBarModel::Fill> CompositionBarModel::fills(QSizeF size, Appearance appearance) const {
    const double sum = total();
    const qreal w = size.width();
    const qreal h = size.height();
    std::vector<Fill> result;
    // A NaN total or width fails `> 0` as well, so nothing is filled.
    if (segments.empty() || !(sum > 0) || !(w > 0)) return result;
    qreal x = 0;
    for (const CompositionSegment& s : segments) {
        const qreal share = w * s.value / sum;
        // `x` advances by the exact share, not the widened width, so positions never drift. With
        // width 100 and values 1 and 999, the first section is drawn 1 wide from 0, and the second
        // still starts at 0.1, painted over the overlap.
        const qreal drawn = s.value == 0 ? 0 : std::max(share, 1.0);  // a sliver stays visible
        if (drawn > 0 && !s.isRemainder) {
            result.push_back(Fill{QRectF(x, 0, drawn, h), s.tint});
            // The divider is the section's last point, painted in track colour after the section's
            // own fill. A 4-point section gets none; a 5-point one gets a divider at x + 4.
            if (drawn > dividerThreshold)
                result.push_back(Fill{QRectF(x + drawn - 1, 0, 1, h), Design::Palette::track(appearance)});
        }
        x += share;
    }
    return result;
}

std::vector<PlotShape> CompositionBarModel::barShapes(QSizeF size, Appearance appearance) const {
    const QPainterPath shape = outline(size);
    // The whole track comes first, so every fill paints over it and remainders show as bare track.
    std::vector<PlotShape> result{PlotShape{shape, QBrush(Design::Palette::track(appearance)), Qt::NoPen}};
    const QRectF bounds(QPointF(0, 0), size);
    const qreal r = cornerRadius(size.height());
    for (const Fill& fill : fills(size, appearance))
        result.push_back(PlotShape{clipToRoundedRect(fill.rect, bounds, r), QBrush(fill.tint), Qt::NoPen});
    return result;
}

qreal CompositionBarModel::entryWidth(const CompositionSegment& segment, bool abbreviated, Measures measures,
                                      const MetricFormatter& formatter) const {
    const std::string& text = abbreviated ? segment.shortLabel : segment.label;
    // One entry is laid out as chip, spacing, label, spacing, value, which matches how `legend`
    // places it.
    return chipSize + entrySpacing + measures.caption.width(q(text)) + entrySpacing +
           measures.micro.width(q(format.string(segment.value, formatter)));
}

CompositionBarModel::LegendForm CompositionBarModel::legendForm(qreal width, Measures measures,
                                                                const MetricFormatter& formatter) const {
    // Full labels are tried before short ones. The first form whose total inline width fits is
    // returned, and the grid is the fallback whatever the width.
    for (const LegendForm form : {LegendForm::inlineFull, LegendForm::inlineShort}) {
        qreal needed = 0;
        // `inlineSpacing` goes only between entries, not before the first.
        for (std::size_t i = 0; i < segments.size(); ++i)
            needed += (i > 0 ? inlineSpacing : 0) +
                      entryWidth(segments[i], form == LegendForm::inlineShort, measures, formatter);
        if (needed <= width) return form;
    }
    return LegendForm::grid;
}

std::vector<CompositionBarModel::LegendEntry> CompositionBarModel::legend(LegendForm form, qreal width,
                                                                          Measures measures,
                                                                          const MetricFormatter& formatter,
                                                                          Appearance appearance) const {
    std::vector<LegendEntry> result;
    const qreal row = rowHeight(measures);
    const bool abbreviated = form == LegendForm::inlineShort;
    // Splits the width, minus the column spacing, into two equal columns, never below 0. Width 200
    // gives columns of 94, with the right column starting at 106.
    const qreal columnWidth = std::max((width - gridColumnSpacing) / 2, 0.0);
    qreal x = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const CompositionSegment& s = segments[i];
        // Inline forms place each entry right after the previous one's value, using the running
        // `x`.
        qreal left = x;
        qreal top = 0;
        if (form == LegendForm::grid) {
            // Even indices go to the left column and odd ones to the right, with row `i / 2`.
            // Index 3 lands in the right column of the second row.
            left = (i % 2 == 0) ? 0 : columnWidth + gridColumnSpacing;
            top = static_cast<qreal>(i / 2) * (row + gridRowSpacing);
        }
        LegendEntry entry;
        entry.segment = i;
        entry.chip = QRectF(left, top + (row - chipSize) / 2, chipSize, chipSize);
        entry.chipFill = s.isRemainder ? Design::Palette::track(appearance) : s.tint;
        entry.chipBorder = s.isRemainder;
        entry.label = abbreviated ? s.shortLabel : s.label;
        const qreal labelWidth = measures.caption.width(q(entry.label));
        entry.labelRect = QRectF(entry.chip.right() + entrySpacing, top + (row - measures.caption.lineHeight()) / 2,
                                 labelWidth, measures.caption.lineHeight());
        entry.value = format.string(s.value, formatter);
        entry.valueRect = QRectF(entry.labelRect.right() + entrySpacing, top + (row - measures.micro.lineHeight()) / 2,
                                 measures.micro.width(q(entry.value)), measures.micro.lineHeight());
        // Only the inline forms read `x`; the grid sets its positions directly.
        x = entry.valueRect.right() + inlineSpacing;
        result.push_back(std::move(entry));
    }
    return result;
}

qreal CompositionBarModel::legendHeight(LegendForm form, Measures measures) const {
    const qreal row = rowHeight(measures);
    // With no segments there is no row at all, in any form.
    if (segments.empty()) return 0;
    if (form != LegendForm::grid) return row;
    // Rounds up to two entries per row: 5 segments give 3 rows, 3 × row + 2 × 4 high.
    const auto rows = static_cast<qreal>((segments.size() + 1) / 2);
    return rows * row + (rows - 1) * gridRowSpacing;
}

std::string CompositionBarModel::accessibilityValue(const MetricFormatter& formatter) const {
    const double sum = total();
    // A NaN total also fails `> 0` and reads as "No data".
    if (segments.empty() || !(sum > 0)) return "No data";
    std::string text = "Total " + format.string(sum, formatter);
    for (const CompositionSegment& s : segments)
        text += ". " + s.label + " " + format.string(s.value, formatter) + ", " + formatter.percent(s.value / sum, 0);
    return text;
}

}  // namespace corvane
