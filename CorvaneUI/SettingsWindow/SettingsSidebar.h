#pragma once

#include <vector>

#include <QColor>
#include <QString>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/SettingsWindow/SettingsTab.h"

namespace corvane {

// What the settings window's sidebar and frame show, as values: the rows with
// their texts, the sizes, and the colours of a row in each state.
namespace SettingsSidebar {

// The root view and its parts.
inline constexpr int rootWidth = 760;
// The window manager draws the title bar above this, so the content keeps no
// band at its top for one.
inline constexpr int rootHeight = 588;
inline constexpr int width = 184;
inline constexpr int padding = 8;      // around the sidebar's column
inline constexpr int rowSpacing = 2;   // between the column's items
inline constexpr int dividerInsetX = 8;
inline constexpr int dividerInsetY = 4;

// The header: the logo mark and the name above a rule.
inline constexpr qreal logoSide = 13;
inline constexpr qreal logoGap = 4;
inline constexpr qreal headerSpacing = 6;  // between the name and its rule
inline constexpr qreal headerInsetX = 8;
inline constexpr qreal headerInsetBottom = 4;
inline constexpr qreal headerTextSize = 10;
inline constexpr qreal headerKerning = 0.6;
inline const QString headerText = QStringLiteral("REZAVODI");

// A row: the symbol in a frame 22 wide, the label beside it, on a rounded fill
// when selected.
inline constexpr qreal symbolFrame = 22;
inline constexpr qreal symbolSide = 14;
inline constexpr qreal labelGap = 6;
inline constexpr qreal rowInsetX = 8;
inline constexpr qreal rowInsetY = 6;
inline constexpr qreal rowRadius = 6;
inline constexpr qreal labelSize = 13;

// The footer under the pane.
inline constexpr int footerInsetX = 12;
inline constexpr int footerInsetY = 6;

// The sidebar's name for screen readers.
inline const QString accessibleName = QStringLiteral("Settings sections");

// The window's title before the first pane is shown.
inline const QString windowTitle = QStringLiteral("Rezavodi Settings");

struct Row {
    SettingsTab tab = SettingsTab::general;
    bool dividerAbove = false;
    QString label;
    QString symbol;
    QString hint;  // what a screen reader says the row does

    bool operator==(const Row&) const = default;
};

// Every tab's row, in sidebar order.
std::vector<Row> rows();
Row row(SettingsTab tab);
QString label(SettingsTab tab);
// "Show <label> settings".
QString hint(SettingsTab tab);

// The label's and symbol's colour, and the row's fill (clear when not selected).
QColor rowText(bool selected, Appearance appearance);
QColor rowFill(bool selected, Appearance appearance);

}  // namespace SettingsSidebar

}  // namespace corvane
