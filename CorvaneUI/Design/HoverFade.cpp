/*
 * Eases a hover level between 0 and 1 whenever setHovering changes it, calling onChange at each
 * step. One QVariantAnimation is created on the first animated change and reused. Each new change
 * stops it and starts again from the current level, so reversing halfway through a fade continues
 * from where the level stands.
 */
#include "CorvaneUI/Design/HoverFade.h"

#include <cmath>

#include <QVariantAnimation>

#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

HoverFade::HoverFade(std::function<void()> onChange, QObject* parent)
    : QObject(parent), onChange_(std::move(onChange)) {}

void HoverFade::setHovering(bool hovering) {
    // Setting the same state again does nothing, so a running fade is not restarted.
    if (hovering == hovering_) return;
    hovering_ = hovering;
    const qreal target = hovering ? 1 : 0;
    // The animation is stopped before either branch, so a running fade cannot overwrite a level
    // that is about to jump.
    if (animation_) animation_->stop();
    const auto animation = Design::Motion::respectingAccessibility(Design::Motion::hover());
    if (!animation) {
        level_ = target;
        if (onChange_) onChange_();
        return;
    }
    if (!animation_) {
        // The animation is parented to this object, so it is deleted along with it, and its signal
        // is connected only once.
        animation_ = new QVariantAnimation(this);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            level_ = v.toReal();
            if (onChange_) onChange_();
        });
    }
    animation_->setStartValue(level_);
    animation_->setEndValue(target);
    // Seconds become milliseconds: a hover duration of 0.12 becomes 120.
    animation_->setDuration(static_cast<int>(std::lround(animation->duration * 1000)));
    animation_->setEasingCurve(animation->curve);
    animation_->start();
}

}  // namespace corvane
