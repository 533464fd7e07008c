#pragma once

#include <functional>

#include <QAbstractButton>

#include "CorvaneUI/Panel/PanelPendingUpdate.h"
#include "CorvaneUI/Panel/PanelUpdateRowModel.h"

namespace corvane {

class PanelHoverFade;

// The row at the top of the panel that announces a waiting update: the download
// symbol and "Restart"/"Install" in the accent colour around the headline. The
// whole row is the button; while the pointer is over it the whole row takes the
// track fill, without rounding.
class PanelUpdateRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr qreal horizontalPadding = 14;
    static constexpr qreal verticalPadding = 8;
    static constexpr qreal spacing = 6;

    PanelUpdateRow(PanelPendingUpdate update, std::function<void()> install, QWidget* parent = nullptr);

    const PanelUpdateRowModel& model() const { return model_; }
    void setUpdate(const PanelPendingUpdate& update);
    qreal hoverLevel() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    PanelUpdateRowModel model_;
    PanelHoverFade* hover_;
};

}  // namespace corvane
