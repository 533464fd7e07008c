#pragma once

#include <optional>

#include <QRectF>
#include <QString>

#include "CorvaneKit/Settings/PanelSettings.h"
#include "CorvaneUI/Panel/PanelSummary.h"

namespace corvane {

class TextMeasure;

// What one section header shows and says: the chevron, the module's icon and
// title, and at the right the headline value with its optional symbol and the
// shared caption column. Built from the module's summary and the collapsed rule.
struct PanelModuleHeaderModel {
    static constexpr qreal horizontalPadding = 14;
    static constexpr qreal spacing = 8;
    static constexpr qreal chevronWidth = 8;
    static constexpr qreal iconWidth = 16;
    static constexpr qreal minimumGap = 6;    // the spacer before the value
    static constexpr qreal valueSpacing = 4;  // inside the value group
    static constexpr qreal highlightInset = 6;
    static constexpr qreal highlightRadius = 6;

    QString title;
    QString icon;
    bool isExpanded = false;
    qreal chevronAngle = 0;  // degrees, clockwise: 90 when expanded
    std::optional<QString> value;
    PanelSummary::Emphasis emphasis = PanelSummary::Emphasis::measurement;
    std::optional<QString> symbol;
    qreal captionColumnWidth = 0;  // 0: no caption column
    QString caption;               // empty when the summary has none
    bool captionHiddenFromAccessibility = true;

    QString accessibilityLabel;
    QString accessibilityValue;
    QString accessibilityHint;

    bool operator==(const PanelModuleHeaderModel&) const = default;

    static PanelModuleHeaderModel make(PanelModule module, const PanelSummary& summary, bool isCollapsed,
                                       qreal captionColumnWidth);

    // Measures of the header's fonts.
    struct Measures {
        const TextMeasure& title;     // the section-header style
        const TextMeasure& headline;  // the headline style (measurement)
        const TextMeasure& value;     // the value style (state)
        const TextMeasure& caption;   // the caption style
    };

    // Where each part goes in a header `width` wide. Absent parts have empty rectangles.
    struct Layout {
        QRectF chevron;
        QRectF icon;
        QRectF title;
        QRectF symbol;
        QRectF value;
        QRectF caption;
        QRectF highlight;
        qreal height = 0;
        bool operator==(const Layout&) const = default;
    };
    Layout layout(qreal width, const Measures& measures) const;
};

}  // namespace corvane
