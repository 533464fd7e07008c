#include "CorvaneUI/Design/RollingDigits.h"

#include <algorithm>
#include <cmath>

#include <QTextBoundaryFinder>

namespace corvane {

namespace {

// The text cut into what a reader sees as characters (a surrogate pair or a
// combining mark stays with its base).
std::vector<QString> characters(const QString& text) {
    std::vector<QString> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start) out.push_back(text.mid(start, end - start));
        start = end;
    }
    return out;
}

QString joined(const std::vector<QString>& parts, size_t count) {
    QString out;
    for (size_t i = 0; i < count && i < parts.size(); ++i) out += parts[i];
    return out;
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

RollingDigits RollingDigits::make(const QString& from, const QString& to, const TextMeasure& measure) {
    RollingDigits r;
    r.from = from;
    r.to = to;
    r.fromWidth = measure.width(from);
    r.toWidth = measure.width(to);

    const auto a = characters(from);
    const auto b = characters(to);
    size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    const size_t middleA = a.size() - prefix - suffix;
    const size_t middleB = b.size() - prefix - suffix;
    const size_t middle = std::max(middleA, middleB);

    // Column i takes old character ia and new character ib (or none).
    constexpr size_t none = static_cast<size_t>(-1);
    auto addColumn = [&](size_t ia, size_t ib) {
        Column column;
        if (ia != none) {
            column.from = a[ia];
            column.fromX = measure.width(joined(a, ia));
            column.fromWidth = measure.width(joined(a, ia + 1)) - column.fromX;
        }
        if (ib != none) {
            column.to = b[ib];
            column.toX = measure.width(joined(b, ib));
            column.toWidth = measure.width(joined(b, ib + 1)) - column.toX;
        }
        r.columns.push_back(column);
    };

    for (size_t i = 0; i < prefix; ++i) addColumn(i, i);
    for (size_t k = 0; k < middle; ++k) {
        // Lined up from the right: the first (middle − length) columns of the
        // shorter middle are empty.
        const size_t ia = k >= middle - middleA ? prefix + k - (middle - middleA) : none;
        const size_t ib = k >= middle - middleB ? prefix + k - (middle - middleB) : none;
        addColumn(ia, ib);
    }
    for (size_t i = 0; i < suffix; ++i) addColumn(a.size() - suffix + i, b.size() - suffix + i);

    // An empty column has no width and stands where the text goes on after it.
    qreal fromEnd = r.fromWidth, toEnd = r.toWidth;
    for (auto it = r.columns.rbegin(); it != r.columns.rend(); ++it) {
        if (it->from.isEmpty()) it->fromX = fromEnd;
        else fromEnd = it->fromX;
        if (it->to.isEmpty()) it->toX = toEnd;
        else toEnd = it->toX;
    }
    return r;
}

qreal RollingDigits::Column::x(double progress) const { return lerp(fromX, toX, std::clamp(progress, 0.0, 1.0)); }

qreal RollingDigits::width(double progress) const { return lerp(fromWidth, toWidth, std::clamp(progress, 0.0, 1.0)); }

std::vector<RollingDigits::Glyph> RollingDigits::glyphs(double progress, qreal lineHeight) const {
    const double p = std::clamp(progress, 0.0, 1.0);
    // The old character travels from 0 to −h, the new one from +h to 0.
    std::vector<Glyph> out;
    for (const Column& column : columns) {
        const qreal x = column.x(p);
        if (!column.rolls()) {
            out.push_back({column.to, QPointF(x, 0)});
            continue;
        }
        const qreal oldY = -p * lineHeight;
        const qreal newY = (1 - p) * lineHeight;
        if (!column.from.isEmpty() && std::abs(oldY) < lineHeight) out.push_back({column.from, QPointF(x, oldY)});
        if (!column.to.isEmpty() && std::abs(newY) < lineHeight) out.push_back({column.to, QPointF(x, newY)});
    }
    return out;
}

}  // namespace corvane
