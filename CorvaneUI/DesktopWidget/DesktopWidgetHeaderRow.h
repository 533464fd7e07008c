#pragma once

#include <memory>
#include <optional>

#include <QWidget>

#include "CorvaneUI/DesktopWidget/DesktopWidgetHeaderRowModel.h"
#include "CorvaneUI/Design/RollingText.h"

namespace corvane {

// The header row of a widget module, drawn from its model: symbol, title and the
// headline value (rolling its digits as it changes) or the failure's short label.
// A failure's help is the row's tooltip. One element for screen readers.
class DesktopWidgetHeaderRow : public QWidget {
    Q_OBJECT
public:
    explicit DesktopWidgetHeaderRow(QWidget* parent = nullptr);

    const DesktopWidgetHeaderRowModel& model() const { return model_; }
    // A new value rolls in unless `reduceMotion` (or the desktop) says otherwise.
    void setModel(const DesktopWidgetHeaderRowModel& model, bool reduceMotion = false);

    const DesktopWidgetHeaderRowModel::Layout& currentLayout() const;
    const RollingText& valueText() const { return value_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DesktopWidgetHeaderRowModel model_;
    RollingText value_;
    ShapedTextCache titleGlyphs_;
    // Measuring the texts shapes them: kept until the model or the width changes.
    mutable std::optional<DesktopWidgetHeaderRowModel::Layout> layout_;
    mutable int layoutWidth_ = -1;
};

}  // namespace corvane
