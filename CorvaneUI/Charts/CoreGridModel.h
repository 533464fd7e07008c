#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include "CorvaneKit/Model/CPUSnapshot.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Charts/PlotShape.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

// The per-core strip: one rounded bar per logical core, filled from the bottom to
// the core's busy share, the cores grouped into clusters of like kind with a wider
// gap between clusters, the cluster captions and the spoken summary.
struct CoreGridModel {
    std::vector<CPULoad> cores;
    std::vector<CoreKind> kinds;  // index-parallel to cores; another length makes one cluster

    static constexpr double clusterGap = 0.6;  // slots between two clusters
    static constexpr double gapShare = 0.28;   // of a slot, between bars
    static constexpr qreal maximumGap = 6;
    static constexpr qreal minimumBarWidth = 2;
    static constexpr qreal minimumFill = 2;  // a busy core never disappears
    static constexpr qreal captionSpacing = 4;  // between the bars and the captions
    static constexpr qreal captionGap = 12;     // between two captions
    static constexpr const char* accessibilityLabel = "Per-core CPU utilisation";

    CoreGridModel() = default;
    CoreGridModel(std::vector<CPULoad> cores, std::vector<CoreKind> kinds);
    explicit CoreGridModel(const CPUSnapshot& cpu);

    struct Cluster {
        CoreKind kind = CoreKind::unknown;
        std::size_t start = 0;
        std::size_t end = 0;  // one past the last core
        std::size_t count() const { return end - start; }
        bool operator==(const Cluster&) const = default;
    };
    // Maximal runs of like cores in index order, never sorted or merged.
    std::vector<Cluster> clusters() const;

    // user + system + nice, clamped to 0...1.
    static double load(const CPULoad& core);

    // One core's bar: its track and, for a busy core, its fill standing on the
    // bottom edge.
    struct Bar {
        QRectF track;
        std::optional<QRectF> fill;
        bool operator==(const Bar&) const = default;
    };
    struct Geometry {
        std::vector<Bar> bars;
        qreal radius = 0;  // the tracks' corner radius
    };
    Geometry geometry(QSizeF size) const;

    struct Paths {
        QPainterPath tracks;  // one rounded rectangle per core
        QPainterPath fills;   // one rectangle per busy core, standing on the bottom edge
    };
    Paths paths(QSizeF size) const;
    // The tracks, then the fills clipped to them so they take the rounded corners.
    std::vector<PlotShape> shapes(QSizeF size, const QColor& tint, Appearance appearance) const;

    // "4 performance", "6 efficiency", "8 cores".
    static std::string clusterLabel(CoreKind kind, std::size_t count);
    // One caption per cluster, in cluster order.
    std::vector<std::string> captions() const;
    // The captions one after another from the leading edge (not under their
    // clusters), in a row starting `top` down.
    struct Caption {
        std::string text;
        QRectF rect;
        bool operator==(const Caption&) const = default;
    };
    std::vector<Caption> captionLayout(qreal top, const TextMeasure& measure) const;
    // "4 performance averaging 37%, 6 efficiency averaging 12%, busiest core 88%."
    std::string accessibilityValue(const MetricFormatter& formatter) const;
};

}  // namespace corvane
