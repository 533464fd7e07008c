/*
 * A mouse-transparent overlay widget that paints a white gradient fill and a one-pixel gradient
 * edge over an outline given by the caller. The static paint does the drawing, so other code can
 * draw the same sheen with its own painter; paintEvent simply calls it over the widget's
 * rectangle. The shape function is called twice per paint, once for the full bounds and once for
 * bounds inset by half a pixel.
 */
#include "CorvaneUI/Design/GlassSheen.h"

#include <QLinearGradient>
#include <QPainter>

#include "CorvaneUI/Design/AccessibilityHiding.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

using Design::Palette::white;

GlassSheen::GlassSheen(Shape shape, QWidget* parent) : QWidget(parent), shape_(std::move(shape)) {
    AccessibilityHiding::install();
    // Clicks pass to whatever lies under the sheen.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // The sheen never takes keyboard focus.
    setFocusPolicy(Qt::NoFocus);
}

// The radius is captured by value, so the returned shape does not depend on the caller's variable.
GlassSheen::Shape GlassSheen::roundedRectangle(qreal radius) {
    return [radius](const QRectF& r) {
        QPainterPath p;
        p.addRoundedRect(r, radius, radius);
        return p;
    };
}

// An empty shape function or an empty rectangle draws nothing. save and restore leave the caller's
// pen, brush and render hints as they were.
void GlassSheen::paint(QPainter& painter, const Shape& shape, const QRectF& bounds) {
    if (!shape || bounds.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(bounds.topLeft(), bounds.bottomLeft());
    fill.setColorAt(0, white(fillTop));
    fill.setColorAt(fillMiddleLocation, white(fillMiddle));
    fill.setColorAt(1, white(0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(shape(bounds));
    // The edge stays inside the outline: stroke the shape inset by half the width.
    QLinearGradient edge(bounds.topLeft(), bounds.bottomLeft());
    edge.setColorAt(0, white(edgeTop));
    edge.setColorAt(1, white(edgeBottom));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(edge), 1));
    // A one-pixel pen centred on a path inset by 0.5 on every side covers exactly the pixel band
    // just inside the outline.
    painter.drawPath(shape(bounds.adjusted(0.5, 0.5, -0.5, -0.5)));
    painter.restore();
}

void GlassSheen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, shape_, QRectF(rect()));
}

}  // namespace corvane
