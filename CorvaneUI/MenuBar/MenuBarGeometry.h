#pragma once

#include <array>

#include <QtGlobal>

namespace corvane {

// The widths of the parts of one readout; 0 or less means the part is absent.
struct MenuBarGeometry {
    qreal symbol = 0;
    qreal battery = 0;
    qreal caption = 0;
    qreal bar = 0;
    qreal statusDot = 0;
    qreal graph = 0;
    qreal primaryGlyph = 0;
    qreal primaryValue = 0;
    qreal secondaryGlyph = 0;
    qreal secondaryValue = 0;
    qreal stack = 0;

    // The parts in the order they are laid out and drawn, left to right.
    enum class Part { symbol, battery, caption, bar, statusDot, graph, stack, primaryGlyph, primaryValue,
                      secondaryGlyph, secondaryValue };
    static constexpr std::array<Part, 11> layoutOrder{
        Part::symbol, Part::battery, Part::caption, Part::bar, Part::statusDot, Part::graph, Part::stack,
        Part::primaryGlyph, Part::primaryValue, Part::secondaryGlyph, Part::secondaryValue};

    qreal width(Part part) const;

    // The space before a present part that follows the present part `previous`:
    // 2 between a glyph and its value, 6 before the secondary line, else 4.
    static qreal gap(Part previous, Part part, bool secondaryLineStarted);

    // The present parts with the gaps between them.
    qreal width() const;

    bool operator==(const MenuBarGeometry&) const = default;
};

}  // namespace corvane
