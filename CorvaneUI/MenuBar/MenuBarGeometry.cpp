/*
 * Measures a readout's total width from its part widths. width(Part) reads one field, and gap
 * picks the space between two neighbouring parts. width() walks layoutOrder and adds each present
 * part plus the gap before it.
 */
#include "CorvaneUI/MenuBar/MenuBarGeometry.h"

namespace corvane {

qreal MenuBarGeometry::width(Part part) const {
    switch (part) {
    case Part::symbol: return symbol;
    case Part::battery: return battery;
    case Part::caption: return caption;
    case Part::bar: return bar;
    case Part::statusDot: return statusDot;
    case Part::graph: return graph;
    case Part::stack: return stack;
    case Part::primaryGlyph: return primaryGlyph;
    case Part::primaryValue: return primaryValue;
    case Part::secondaryGlyph: return secondaryGlyph;
    case Part::secondaryValue: return secondaryValue;
    }
    return 0;
}

qreal MenuBarGeometry::gap(Part previous, Part part, bool secondaryLineStarted) {
    if ((previous == Part::primaryGlyph && part == Part::primaryValue) ||
        (previous == Part::secondaryGlyph && part == Part::secondaryValue))
        return 2;
    const bool secondary = part == Part::secondaryGlyph || part == Part::secondaryValue;
    // Only the first present secondary part gets 6, because the flag is still false at that point.
    // After it, secondary parts get 4, or 2 between a glyph and its value.
    if (secondary && !secondaryLineStarted) return 6;
    return 4;
}

qreal MenuBarGeometry::width() const {
    qreal total = 0;
    bool any = false;
    Part previous = Part::symbol;
    bool secondaryStarted = false;
    // Example: primary glyph 8, primary value 30, secondary glyph 8 and secondary value 30 give 8
    // + 2 + 30 + 6 + 8 + 2 + 30 = 86.
    for (const Part part : layoutOrder) {
        const qreal w = width(part);
        // The negated test also skips NaN widths, so only a positive width counts as present.
        if (!(w > 0)) continue;
        if (any) total += gap(previous, part, secondaryStarted);
        total += w;
        any = true;
        previous = part;
        if (part == Part::secondaryGlyph || part == Part::secondaryValue) secondaryStarted = true;
    }
    return total;
}

}  // namespace corvane
