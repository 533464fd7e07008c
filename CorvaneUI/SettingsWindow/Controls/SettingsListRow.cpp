#include "CorvaneUI/SettingsWindow/Controls/SettingsListRow.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "CorvaneUI/SettingsWindow/Controls/SettingsListBox.h"

namespace corvane {

namespace M = SettingsControlsModel;

SettingsListRow::SettingsListRow(QWidget* content, bool isFirst, bool isDropTarget, QWidget* parent)
    : QWidget(parent), content_(content), isFirst_(isFirst), isDropTarget_(isDropTarget) {
    stack_ = new QVBoxLayout(this);
    stack_->setSpacing(0);
    // No alignment: a content that can grow takes the full width, a fixed one sits leading.
    if (content_) stack_->addWidget(content_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    applyEdge();
}

void SettingsListRow::setFirst(bool isFirst) {
    if (isFirst == isFirst_) return;
    isFirst_ = isFirst;
    applyEdge();
}

void SettingsListRow::setDropTarget(bool isDropTarget) {
    if (isDropTarget == isDropTarget_) return;
    isDropTarget_ = isDropTarget;
    applyEdge();
}

std::vector<QWidget*> SettingsListRow::focusableControls() const {
    std::vector<QWidget*> controls;
    // In the order they were made, which is the order they are laid out and tabbed through.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->focusPolicy() & Qt::TabFocus) controls.push_back(child);
    return controls;
}

M::RowEdge SettingsListRow::edge() const { return M::rowEdge(isFirst_, isDropTarget_); }

QRectF SettingsListRow::edgeRect() const {
    const qreal height = M::rowEdgeHeight(edge());
    return height > 0 ? QRectF(0, 0, width(), height) : QRectF();
}

void SettingsListRow::applyEdge() {
    // The edge takes its own height above the padded content.
    const auto& p = M::rowPadding;
    const int top = static_cast<int>(M::rowEdgeHeight(edge()) + p.top());
    stack_->setContentsMargins(static_cast<int>(p.left()), top, static_cast<int>(p.right()),
                               static_cast<int>(p.bottom()));
    update();
}

void SettingsListRow::paintEvent(QPaintEvent*) {
    const QRectF bar = edgeRect();
    if (bar.isEmpty()) return;
    QPainter painter(this);
    // Inside a list box the bar stays within the box's rounded corners.
    if (auto* box = qobject_cast<SettingsListBox*>(parentWidget())) {
        QPainterPath outline;
        const QRectF boxRect(QPointF(mapFrom(box, QPoint(0, 0))), QSizeF(box->size()));
        outline.addRoundedRect(boxRect, M::controlRadius, M::controlRadius);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(outline);
    }
    painter.fillRect(bar, M::rowEdgeColor(edge(), appearanceOf(palette())));
}

}  // namespace corvane
