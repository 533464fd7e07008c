#pragma once

#include <functional>

#include <QPainterPath>
#include <QWidget>

class QPainter;

namespace corvane {

// A soft light gradient and a bright one-pixel inner edge over a shape, so that a
// translucent card reads as glass. The shape is a function of a rectangle, so the
// edge can follow the same outline inset by half its width.
class GlassSheen : public QWidget {
    Q_OBJECT
public:
    using Shape = std::function<QPainterPath(const QRectF&)>;

    // The fill: white 0.2 at the top, 0.04 at 35 %, clear at the bottom.
    static constexpr double fillTop = 0.2;
    static constexpr double fillMiddle = 0.04;
    static constexpr double fillMiddleLocation = 0.35;
    // The edge: white 0.35 at the top to 0.08 at the bottom, one pixel wide, inside.
    static constexpr double edgeTop = 0.35;
    static constexpr double edgeBottom = 0.08;

    explicit GlassSheen(Shape shape, QWidget* parent = nullptr);

    // A rounded rectangle of the given corner radius.
    static Shape roundedRectangle(qreal radius);
    static void paint(QPainter& painter, const Shape& shape, const QRectF& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
};

}  // namespace corvane
