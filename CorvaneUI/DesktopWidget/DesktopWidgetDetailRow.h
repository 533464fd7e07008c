#pragma once

#include <optional>

#include <QWidget>

#include "CorvaneUI/DesktopWidget/DesktopWidgetDetailLayout.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetReadout.h"
#include "CorvaneUI/Design/RollingText.h"

namespace corvane {

// One detail line of a widget module: the label in the caption style and the
// tertiary colour, cut at its end when space runs short, and the value whole in
// the detail value style and the secondary colour, rolling its digits as it
// changes. A screen reader hears the label as the name and the value as the value.
class DesktopWidgetDetailRow : public QWidget {
    Q_OBJECT
public:
    explicit DesktopWidgetDetailRow(DesktopWidgetDetail detail, QWidget* parent = nullptr);

    const DesktopWidgetDetail& detail() const { return detail_; }
    // The same line's new value rolls in; another line's replaces it at once.
    void setDetail(const DesktopWidgetDetail& detail, bool reduceMotion = false);

    const RollingText& valueText() const { return valueText_; }
    // Where the label and the value go at the row's width.
    const DesktopWidgetDetailLayout& currentLayout() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateAccessibility();

    DesktopWidgetDetail detail_;
    RollingText valueText_;
    ShapedTextCache labelGlyphs_;
    // Measuring the texts shapes them: kept until the detail or the width changes.
    mutable std::optional<DesktopWidgetDetailLayout> layout_;
    mutable int layoutWidth_ = -1;
};

}  // namespace corvane
