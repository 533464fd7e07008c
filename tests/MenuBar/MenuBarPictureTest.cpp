/*
 * Writes a contact sheet and a set of magnified close-ups of every menu bar scene as PNG files for
 * visual inspection, and asserts only that each file was saved. Each scene is drawn through a
 * fresh content view in light and dark appearance at scales 1 and 2.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "tests/Support/QtTestApplication.h"
#include "tests/MenuBar/MenuBarScenes.h"

namespace corvane {
namespace {

// Not a check: writes /tmp/menubar-matrix.png for a person to look at (every style
// in light and dark at scale 1 and 2, with the stale, tinted, unavailable, low and
// charging cases). Run with --gtest_also_run_disabled_tests.
TEST(MenuBarPicture, DISABLED_WriteMatrix) {
    qtTestApplication();
    const auto scenes = menuBarScenes();
    // The first column holds scene names. Each scale-2 column takes two cell widths, so four
    // columns span six cells.
    const qreal labelWidth = 130;
    const qreal cellWidth = 260;
    // Each row has room for twice 24 plus 8 of margin, and 20 rows of pixels on top hold the
    // headings.
    const qreal rowHeight = 2 * 24 + 8;
    QImage sheet(static_cast<int>(labelWidth + 6 * cellWidth), static_cast<int>(rowHeight * scenes.size() + 20),
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(128, 128, 128));
    QPainter painter(&sheet);
    painter.setPen(Qt::white);
    const char* headings[] = {"light 1x", "dark 1x", "light 2x", "dark 2x"};
    // The second scale-2 column starts four cell widths in, because the first scale-2 column spans
    // two.
    const qreal columnX[] = {labelWidth, labelWidth + cellWidth, labelWidth + 2 * cellWidth,
                             labelWidth + 4 * cellWidth};
    for (int c = 0; c < 4; ++c) painter.drawText(QPointF(columnX[c] + 4, 14), headings[c]);
    for (std::size_t r = 0; r < scenes.size(); ++r) {
        const qreal y = 20 + rowHeight * static_cast<qreal>(r);
        painter.setPen(Qt::white);
        painter.drawText(QPointF(4, y + 28), QString::fromStdString(scenes[r].name));
        int c = 0;
        // The loop order (scale outer, appearance inner) matches the column order of the headings.
        for (const qreal scale : {1.0, 2.0}) {
            for (const auto appearance : {Appearance::light, Appearance::dark}) {
                MenuBarContentView view;
                QImage cell = drawScene(view, scenes[r].model, appearance, scale);
                cell.setDevicePixelRatio(1);  // one device pixel per sheet pixel
                painter.drawImage(QPointF(columnX[c] + 4, y + 4), cell);
                ++c;
            }
        }
    }
    painter.end();
    ASSERT_TRUE(sheet.save("/tmp/menubar-matrix.png"));

    // Close-ups of a few scenes at scale 1 and 2, magnified so pixels show.
    const char* closeUps[] = {"text", "battery charging", "battery full", "bar", "graph", "statusDot offline"};
    // The height is a generous upper bound; the sheet is cropped to the height actually used when
    // saved.
    QImage zoom(1400, 6 * 2 * 24 * 4 + 20, QImage::Format_ARGB32_Premultiplied);
    zoom.fill(QColor(128, 128, 128));
    QPainter zoomPainter(&zoom);
    qreal y = 4;
    for (const char* name : closeUps) {
        for (const auto& scene : scenes) {
            // Matches scenes by name. A close-up name with no scene adds no row, and each matching
            // scene adds its own row.
            if (scene.name != name) continue;
            qreal x = 4;
            for (const qreal scale : {1.0, 2.0}) {
                MenuBarContentView view;
                // Scale 1 is drawn light and scale 2 dark, so one row shows both appearances.
                QImage cell = drawScene(view, scene.model, scale == 1 ? Appearance::light : Appearance::dark, scale);
                cell.setDevicePixelRatio(1);
                // Magnifies scale 1 by 8 and scale 2 by 4, so both cells come out at the same
                // on-sheet size.
                const int factor = scale == 1 ? 8 : 4;
                zoomPainter.drawImage(QPointF(x, y), cell.scaled(cell.size() * factor));
                x += cell.width() * factor + 8;
            }
            y += 24 * 8 + 4;
        }
    }
    zoomPainter.end();
    // Keeps only the rows drawn, from the top down to the last y reached.
    ASSERT_TRUE(zoom.copy(0, 0, 1400, static_cast<int>(y)).save("/tmp/menubar-zoom.png"));
}

}  // namespace
}  // namespace corvane
