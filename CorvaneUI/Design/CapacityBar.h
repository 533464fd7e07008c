#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

class QVariantAnimation;

namespace corvane {

// A thin horizontal capsule that shows a fraction: a neutral track and a tinted
// fill from the leading edge (battery charge, a disk's used share). As high as
// given, as wide as its container. Decorative: hidden from accessibility, the
// readout beside it carries the number.
class CapacityBar : public QWidget {
    Q_OBJECT
public:
    CapacityBar(double fraction, QColor tint, qreal height, QWidget* parent = nullptr);
    ~CapacityBar() override;

    // The stored fraction, clamped to 0...1.
    double fraction() const { return fraction_; }
    // The fraction being drawn (between the old and new one while animating).
    double displayedFraction() const { return displayed_; }
    QColor tint() const { return tint_; }
    qreal barHeight() const { return height_; }

    // A new fraction animates with the value motion, or jumps at once when the
    // desktop asks to reduce motion.
    void setFraction(double fraction);
    void setTint(QColor tint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fraction_;
    double displayed_;
    QColor tint_;
    qreal height_;
    QVariantAnimation* animation_ = nullptr;
    QRectF trackBounds_;
    QPainterPath track_;
};

}  // namespace corvane
