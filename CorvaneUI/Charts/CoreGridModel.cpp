/*
 * Turns per-core loads and kinds into bar geometry, painter shapes, cluster captions and a spoken
 * summary. `clusters` groups consecutive cores of one kind. `geometry` lays out one slot per core
 * with wider gaps between clusters, and `paths` and `shapes` build on that geometry. Captions and
 * the summary reuse `clusters` and `load`, so all outputs agree on the grouping.
 */
#include "CorvaneUI/Charts/CoreGridModel.h"

#include <algorithm>
#include <utility>

#include "CorvaneUI/Charts/ChartNumberText.h"
#include "CorvaneUI/Charts/RoundedClip.h"

namespace corvane {

CoreGridModel::CoreGridModel(std::vector<CPULoad> cores_, std::vector<CoreKind> kinds_)
    : cores(std::move(cores_)), kinds(std::move(kinds_)) {}

CoreGridModel::CoreGridModel(const CPUSnapshot& cpu) : cores(cpu.perCore), kinds(cpu.coreKinds) {}

std::vector<CoreGridModel::Cluster> CoreGridModel::clusters() const {
    if (cores.empty()) return {};
    // Kinds of the wrong length are ignored entirely: 8 cores with no kinds form one unknown
    // cluster, captioned "8 cores".
    if (kinds.size() != cores.size()) return {Cluster{CoreKind::unknown, 0, cores.size()}};
    std::vector<Cluster> result;
    for (std::size_t i = 0; i < cores.size(); ++i) {
        // Only adjacent cores merge, so kinds P, P, E, P give three clusters: 2 performance, 1
        // efficiency, 1 performance.
        if (!result.empty() && result.back().kind == kinds[i])
            result.back().end = i + 1;
        else
            result.push_back(Cluster{kinds[i], i, i + 1});
    }
    return result;
}

double CoreGridModel::load(const CPULoad& core) {
    // The load is user + system + nice, clamped to 0…1.
    const double busy = core.user + core.system + core.nice;
    if (busy >= 1) return 1;
    if (!(busy > 0)) return 0;  // also not a number
    return busy;
}

CoreGridModel::Geometry CoreGridModel::geometry(QSizeF size) const {
    Geometry result;
    const std::vector<Cluster> all = clusters();
    const qreal w = size.width();
    const qreal h = size.height();
    if (all.empty() || !(w > 0)) return result;
    const auto n = static_cast<qreal>(cores.size());
    const auto c = static_cast<qreal>(all.size());
    // The width is split into one slot per core plus `clusterGap` slots for each boundary between
    // clusters. Eight cores in two clusters share the width as 8 + `clusterGap` slots.
    const qreal slot = w / (n + clusterGap * (c - 1));
    const qreal gap = std::min(gapShare * slot, maximumGap);
    // Each bar is centred in its slot. When `minimumBarWidth` wins, `(slot - bar) / 2` is negative
    // and the bar reaches past its slot.
    const qreal bar = std::max(slot - gap, minimumBarWidth);
    // The radius never exceeds half the bar, so narrow bars become capsules.
    result.radius = std::min(bar / 2, Design::Radius::bar);
    qreal x = 0;
    for (std::size_t k = 0; k < all.size(); ++k) {
        for (std::size_t i = all[k].start; i < all[k].end; ++i) {
            const qreal left = x + (slot - bar) / 2;
            Bar b{QRectF(left, 0, bar, h), std::nullopt};
            const double v = load(cores[i]);
            qreal fill = h * v;
            // Any positive load gets at least `minimumFill`, so a barely busy core still shows.
            if (v > 0 && fill < minimumFill) fill = minimumFill;
            if (v == 0) fill = 0;
            // An idle core, or a zero height, gets no fill rect.
            if (fill > 0) b.fill = QRectF(left, h - fill, bar, fill);
            result.bars.push_back(b);
            x += slot;
        }
        // The extra gap follows every cluster except the last.
        if (k + 1 < all.size()) x += clusterGap * slot;
    }
    return result;
}

// Unlike `shapes`, the fills here are plain rectangles, not clipped to the rounded tracks.
CoreGridModel::Paths CoreGridModel::paths(QSizeF size) const {
    Paths result;
    const Geometry g = geometry(size);
    for (const Bar& bar : g.bars) {
        result.tracks.addRoundedRect(bar.track, g.radius, g.radius);
        if (bar.fill) result.fills.addRect(*bar.fill);
    }
    return result;
}

std::vector<PlotShape> CoreGridModel::shapes(QSizeF size, const QColor& tint, Appearance appearance) const {
    const Geometry g = geometry(size);
    // No bars give no shapes. Otherwise the tracks come first and the fills are painted over them.
    if (g.bars.empty()) return {};
    QPainterPath tracks;
    QPainterPath fills;
    for (const Bar& bar : g.bars) {
        tracks.addRoundedRect(bar.track, g.radius, g.radius);
        // Each fill clipped to its own track, so it takes the track's rounded corners.
        if (bar.fill) fills.addPath(clipToRoundedRect(*bar.fill, bar.track, g.radius));
    }
    return {PlotShape{std::move(tracks), QBrush(Design::Palette::track(appearance)), Qt::NoPen},
            PlotShape{std::move(fills), QBrush(tint), Qt::NoPen}};
}

std::string CoreGridModel::clusterLabel(CoreKind kind, std::size_t count) {
    // The count is written with no fraction digits.
    const std::string number = ChartNumberText::fixed(static_cast<double>(count), 0);
    switch (kind) {
        case CoreKind::performance: return number + " performance";
        case CoreKind::efficiency: return number + " efficiency";
        case CoreKind::unknown: return number + " cores";
    }
    // Reached only by a `CoreKind` outside the listed enumerators.
    return number + " cores";
}

std::vector<std::string> CoreGridModel::captions() const {
    std::vector<std::string> result;
    for (const Cluster& cluster : clusters()) result.push_back(clusterLabel(cluster.kind, cluster.count()));
    return result;
}

std::vector<CoreGridModel::Caption> CoreGridModel::captionLayout(qreal top, const TextMeasure& measure) const {
    std::vector<Caption> result;
    qreal x = 0;
    // The temporary vector lives through the loop, so binding by non-const reference lets each
    // text be moved into its caption.
    for (std::string& text : captions()) {
        const qreal w = measure.width(QString::fromStdString(text));
        result.push_back(Caption{std::move(text), QRectF(x, top, w, measure.lineHeight())});
        // Captions run left to right separated by `captionGap`, with no alignment to their
        // clusters' bars.
        x += w + captionGap;
    }
    return result;
}

std::string CoreGridModel::accessibilityValue(const MetricFormatter& formatter) const {
    if (cores.empty()) return "No per-core data";
    std::string text;
    for (const Cluster& cluster : clusters()) {
        double sum = 0;
        for (std::size_t i = cluster.start; i < cluster.end; ++i) sum += load(cores[i]);
        // Each cluster has at least one core, so the average never divides by zero.
        text += clusterLabel(cluster.kind, cluster.count()) + " averaging " +
                formatter.percent(sum / static_cast<double>(cluster.count()), 0) + ", ";
    }
    double peak = 0;
    // The peak starts at 0, and `load` clamps each core to 0…1.
    for (const CPULoad& core : cores) peak = std::max(peak, load(core));
    return text + "busiest core " + formatter.percent(peak, 0) + ".";
}

}  // namespace corvane
