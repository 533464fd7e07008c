#pragma once

#include <QColor>

#include "CorvaneUI/MenuBar/MenuBarItemRender.h"

namespace corvane {

// The colours of one readout.
struct MenuBarItemColors {
    QColor accent;      // symbol, graph, battery outline and terminal, bar, status dots
    QColor valueInk;    // value text
    QColor glyphInk;    // glyph before a value
    QColor captionInk;  // captions, stacked captions and side labels
    QColor batteryInk;  // battery fill, bolt and percentage

    bool operator==(const MenuBarItemColors&) const = default;
};

// The colours shared by all readouts of one drawing pass.
struct MenuBarPalette {
    QColor foreground;
    QColor valueInk;      // the foreground
    QColor secondaryInk;  // the foreground at 0.65 of its alpha
    QColor alert;         // the system red: a low battery, a network that is offline
    QColor active;        // the system green: network traffic

    // Text of a stale drawing.
    static constexpr double staleAlpha = 0.55;
    static constexpr double secondaryAlphaFactor = 0.65;
    // Unavailable readouts draw at this share of the foreground's alpha.
    static constexpr double unavailableAlphaFactor = 0.4;

    // `label` is the text colour of the bar (or the highlighted text colour); a
    // stale drawing sets its alpha to 0.55.
    static MenuBarPalette make(const QColor& label, bool isStale, const QColor& alert, const QColor& active);

    MenuBarItemColors colors(const MenuBarItemRender& item) const;
};

// The colour with its alpha multiplied by `factor`.
QColor withAlphaScaled(QColor color, double factor);
QColor withAlpha(QColor color, double alpha);

}  // namespace corvane
