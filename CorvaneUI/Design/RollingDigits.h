#pragma once

#include <vector>

#include <QPointF>
#include <QString>

#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

// How one value text turns into the next: the two texts are lined up character by
// character, and the characters that differ roll vertically from the old to the new
// text while the others stay where they are (odometer style). Plain geometry for a
// given progress, so the painter and the tests share it.
//
// Lining up: the common start and the common end of the two texts (the unit, a
// shared leading digit) stay put; the differing middles are lined up from their
// right ends, so ones meet ones and tens meet tens ("9.9 GB" → "10.1 GB" rolls
// 9→0 and 9→1, keeps the point, and brings the new "1" in where there was nothing).
// The text always counts up, whichever way the value went: the new characters
// enter from below and the old ones leave upwards.
struct RollingDigits {

    // One column: a character of the old text and the one of the new text that
    // takes its place (either may be empty where one text is shorter).
    struct Column {
        QString from;
        QString to;
        qreal fromX = 0, fromWidth = 0;  // within the old text
        qreal toX = 0, toWidth = 0;      // within the new text
        bool rolls() const { return from != to; }
        // Where the column starts at `progress` (0 = old, 1 = new).
        qreal x(double progress) const;
        bool operator==(const Column&) const = default;
    };

    // A character to draw; `origin` is the top left of its line box, relative to
    // the top left of the text's line box.
    struct Glyph {
        QString text;
        QPointF origin;
        bool operator==(const Glyph&) const = default;
    };

    QString from;
    QString to;
    std::vector<Column> columns;
    qreal fromWidth = 0;
    qreal toWidth = 0;

    static RollingDigits make(const QString& from, const QString& to, const TextMeasure& measure);

    // The text's width at `progress` (0 = old, 1 = new): the columns widen and
    // narrow smoothly, so the whole text does too.
    qreal width(double progress) const;
    // The characters to draw at `progress` for a line `lineHeight` high, in column
    // order, the old before the new character of a rolling column. A rolling
    // character is offset by up to a line height and left out once it lies wholly
    // outside the line: at 0 the result is the old text, at 1 the new one.
    std::vector<Glyph> glyphs(double progress, qreal lineHeight) const;
};

}  // namespace corvane
