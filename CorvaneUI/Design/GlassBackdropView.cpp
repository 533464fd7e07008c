#include "CorvaneUI/Design/GlassBackdropView.h"

#include <QBitmap>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace corvane {

GlassBackdropView::GlassBackdropView(GlassBackdropModel::Material material, qreal cornerRadius, QWidget* parent)
    : QWidget(parent), material_(material), cornerRadius_(cornerRadius) {
    setAttribute(Qt::WA_TranslucentBackground);
}

GlassBackdropModel GlassBackdropView::model() const {
    return GlassBackdropModel::make(material_, cornerRadius_, appearanceOf(palette()));
}

void GlassBackdropView::paintEvent(QPaintEvent*) {
    const Appearance appearance = appearanceOf(palette());
    QPainter painter(this);
    // The device painted on: a window's backing store, or an image of another
    // scale when the view is rendered into one.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (painted_.isNull() || paintedAppearance_ != appearance || painted_.size() != pixels ||
        painted_.devicePixelRatio() != ratio) {
        // The old picture goes before the new one is made: the two at once, as
        // a growing panel resizes, would hold a second window's worth of pixels.
        painted_ = QImage();
        painted_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        painted_.setDevicePixelRatio(ratio);
        painted_.fill(Qt::transparent);
        QPainter layer(&painted_);
        paintGlass(layer, QRectF(rect()));
        paintedAppearance_ = appearance;
    }
    painter.drawImage(QPointF(0, 0), painted_);
}

void GlassBackdropView::paintGlass(QPainter& painter, const QRectF& bounds) const {
    const GlassBackdropModel m = model();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    if (cornerRadius_ > 0)
        shape.addRoundedRect(bounds, cornerRadius_, cornerRadius_);
    else
        shape.addRect(bounds);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m.fill);
    painter.drawPath(shape);
    QLinearGradient sheen(bounds.topLeft(), bounds.bottomLeft());
    for (size_t i = 0; i < m.sheenLocations.size(); ++i) sheen.setColorAt(m.sheenLocations[i], m.sheenColors[i]);
    painter.setBrush(sheen);
    painter.drawPath(shape);
    if (m.borderWidth > 0) {
        const qreal half = m.borderWidth / 2;
        QPainterPath edge;
        edge.addRoundedRect(bounds.adjusted(half, half, -half, -half), cornerRadius_ - half, cornerRadius_ - half);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(m.borderColor, m.borderWidth));
        painter.drawPath(edge);
    }
}

void GlassBackdropView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateMask();
}

void GlassBackdropView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) update();  // re-tint at once, no animation
}

void GlassBackdropView::updateMask() {
    if (!model().masksToBounds) {
        clearMask();
        return;
    }
    // Children are clipped to the rounded outline.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

}  // namespace corvane
