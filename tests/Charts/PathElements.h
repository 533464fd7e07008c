#pragma once

#include <cmath>
#include <vector>

#include <QPainterPath>
#include <QPointF>

namespace corvane::testing {

// A path read element by element: how many moves, lines and cubic curves it holds.
struct ElementCounts {
    int moves = 0;
    int lines = 0;
    int curves = 0;
    bool operator==(const ElementCounts&) const = default;
};

inline ElementCounts countElements(const QPainterPath& path) {
    ElementCounts counts;
    for (int i = 0; i < path.elementCount(); ++i) {
        switch (path.elementAt(i).type) {
            case QPainterPath::MoveToElement: ++counts.moves; break;
            case QPainterPath::LineToElement: ++counts.lines; break;
            case QPainterPath::CurveToElement: ++counts.curves; break;
            case QPainterPath::CurveToDataElement: break;
        }
    }
    return counts;
}

// The end points of moves and lines, in order (curve control points left out).
inline std::vector<QPointF> vertices(const QPainterPath& path) {
    std::vector<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement || e.type == QPainterPath::LineToElement) points.emplace_back(e.x, e.y);
    }
    return points;
}

inline bool allFinite(const QPainterPath& path) {
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        if (!std::isfinite(e.x) || !std::isfinite(e.y)) return false;
    }
    return true;
}

}  // namespace corvane::testing
