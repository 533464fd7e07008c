/*
 * Shapes text with Qt's layout in the role's font as one unwrapped line, and measures each role's
 * cap height once at construction.
 */
#include "CorvaneUI/MenuBar/MenuBarTextShaper.h"

#include <cmath>

#include <QFontMetricsF>
#include <QTextLayout>

namespace corvane {

QtMenuBarTextShaper::QtMenuBarTextShaper(MenuBarFontSet fonts) : fonts_(std::move(fonts)) {
    for (int i = 0; i < kMenuBarFontRoleCount; ++i)
        capHeights_[i] = QFontMetricsF(fonts_.font(static_cast<MenuBarFontRole>(i))).capHeight();
}

MenuBarText QtMenuBarTextShaper::shape(const QString& text, MenuBarFontRole role) const {
    const QFont& font = fonts_.font(role);
    MenuBarText shaped;
    // Empty text keeps the zero width and no runs.
    if (text.isEmpty()) return shaped;
    QTextLayout layout(text, font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A width this large keeps the whole text on one line.
    line.setLineWidth(1e6);
    layout.endLayout();
    // Rounded up, so an advance of 23.2 becomes 24.
    shaped.width = std::ceil(line.horizontalAdvance());
    shaped.ascent = line.ascent();
    shaped.runs = layout.glyphRuns();
    // The glyph-path bounds: where the ink starts, not where the pen starts.
    shaped.inkOffset = QFontMetricsF(font).tightBoundingRect(text).left();
    return shaped;
}

qreal QtMenuBarTextShaper::capHeight(MenuBarFontRole role) const { return capHeights_[static_cast<int>(role)]; }

}  // namespace corvane
