/*
 * Draws a capsule bar and animates changes to its fraction. setFraction stores the clamped target
 * and either sets the drawn fraction at once or slides it with a QVariantAnimation, whose frames
 * repaint only the band the fill's end sweeps. paintEvent draws the track capsule, rebuilt only
 * when the bounds change, then a fill capsule for the drawn fraction.
 */
#include "CorvaneUI/Design/CapacityBar.h"

#include <cmath>

#include <QPainter>
#include <QVariantAnimation>

#include "CorvaneUI/Design/AccessibilityHiding.h"
#include "CorvaneUI/Design/CapacityBarLayout.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

CapacityBar::CapacityBar(double fraction, QColor tint, qreal height, QWidget* parent)
    : QWidget(parent),
      fraction_(CapacityBarLayout::clampedFraction(fraction)),
      displayed_(fraction_),
      tint_(tint),
      height_(height) {
    // Called by every bar; installOnce registers the hiding factory only the first time.
    AccessibilityHiding::install();
    // A fractional height rounds up, so 4.5 gives 5 pixels, while painting uses height_ itself.
    setFixedHeight(static_cast<int>(std::ceil(height_)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

CapacityBar::~CapacityBar() = default;

void CapacityBar::setFraction(double fraction) {
    const double target = CapacityBarLayout::clampedFraction(fraction);
    // Compared with the stored target, not the drawn fraction, so setting the same target again
    // lets a running slide carry on.
    if (target == fraction_) return;
    fraction_ = target;
    const auto animation = Design::Motion::respectingAccessibility(Design::Motion::value());
    // With motion reduced or the bar hidden, any running slide stops and the fill jumps straight
    // to the target.
    if (!animation || !isVisible()) {
        if (animation_) animation_->stop();
        displayed_ = target;
        update();
        return;
    }
    // Made once, owned by the bar; later calls reuse it and its one connection.
    if (!animation_) {
        animation_ = new QVariantAnimation(this);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            // The previous frame's fraction, so the repainted band covers only this frame's
            // movement.
            const double from = displayed_;
            displayed_ = v.toDouble();
            // A frame of the slide moves only the fill's end: the rest of the
            // bar, and the card under it, stay as drawn.
            const QRect band = CapacityBarLayout::sweptBand(from, displayed_, QRectF(0, 0, width(), height_))
                                   .toAlignedRect()
                                   .intersected(rect());
            if (!band.isEmpty()) update(band);
        });
    }
    animation_->stop();
    // Starting from the drawn fraction lets an interrupted slide continue from where the fill is,
    // without a jump.
    animation_->setStartValue(displayed_);
    animation_->setEndValue(target);
    // The motion's duration is in seconds; 0.25 becomes 250 milliseconds.
    animation_->setDuration(static_cast<int>(std::lround(animation->duration * 1000)));
    animation_->setEasingCurve(animation->curve);
    animation_->start();
}

void CapacityBar::setTint(QColor tint) {
    if (tint == tint_) return;
    tint_ = tint;
    update();
}

QSize CapacityBar::sizeHint() const { return QSize(100, static_cast<int>(std::ceil(height_))); }
QSize CapacityBar::minimumSizeHint() const { return QSize(static_cast<int>(std::ceil(height_)), static_cast<int>(std::ceil(height_))); }

void CapacityBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF bounds(0, 0, width(), height_);
    // The track colour follows the light or dark appearance of the widget's current palette on
    // every paint.
    painter.setBrush(Design::Palette::track(appearanceOf(palette())));
    // The track is the same at every frame of a slide: its shape is kept.
    if (trackBounds_ != bounds) {
        track_ = CapacityBarLayout::capsule(CapacityBarLayout::trackRect(bounds));
        trackBounds_ = bounds;
    }
    painter.drawPath(track_);
    const QRectF fill = CapacityBarLayout::fillRect(displayed_, bounds);
    // A zero fraction gives a zero-width fill, so only the track is drawn.
    if (fill.width() > 0) {
        painter.setBrush(tint_);
        painter.drawPath(CapacityBarLayout::capsule(fill));
    }
}

}  // namespace corvane
