/*
 * Shows a content widget clipped to a fraction of its natural height, with the sizing done by
 * DisclosureReveal. apply() is the one place the fraction changes, and it updates the opacity, the
 * geometry and the content's placement. setFraction and animateTo drive it, the latter through a
 * QVariantAnimation whose every step calls apply(). Layout requests from the content or from the
 * view put the content back at its natural height.
 */
#include "CorvaneUI/Panel/DisclosureRevealView.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

#include "CorvaneUI/Panel/DisclosureReveal.h"

namespace corvane {

DisclosureRevealView::DisclosureRevealView(QWidget* content, qreal fraction, QWidget* parent)
    : QWidget(parent), content_(content), fraction_(fraction) {
    // The vertical policy is fixed because the height comes from the fraction, not from spare room
    // in the parent layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (content_) {
        content_->setParent(this);
        content_->installEventFilter(this);  // its natural height may change
        content_->show();
    }
    apply(fraction);
}

void DisclosureRevealView::setContent(QWidget* content) {
    if (content == content_) return;
    if (content_) {
        content_->removeEventFilter(this);
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    // The effect was parented to the old content, so it goes with it; apply() makes a new one on
    // the new content when the fraction needs it.
    opacity_ = nullptr;
    if (content_) {
        content_->setParent(this);
        content_->installEventFilter(this);
        content_->show();
    }
    apply(fraction_);
}

DisclosureRevealView::~DisclosureRevealView() {
    // Stopped before the QWidget base destroys its child animation, so no value step reaches
    // apply() during teardown.
    if (animation_) animation_->stop();
}

bool DisclosureRevealView::isAnimating() const {
    return animation_ && animation_->state() == QAbstractAnimation::Running;
}

int DisclosureRevealView::naturalHeight(int width) const {
    if (!content_) return 0;
    // As a layout would size it: the hint (or the height for the width), never
    // below the minimum nor above the maximum.
    int height = content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height();
    // Example: a hint of 40 with a minimum of 50 gives 50, and a maximum of 30 then caps it at 30.
    height = std::max({height, content_->minimumSizeHint().height(), content_->minimumHeight(), 0});
    return std::min(height, content_->maximumHeight());
}

// Closed, the view is no height at all, whatever the content's: it is not
// measured (a wrapped label lays its text out for every measure).
QSize DisclosureRevealView::sizeHint() const {
    const int width = content_ ? std::max(0, content_->sizeHint().width()) : 0;
    const std::optional<QSizeF> natural =
        content_ ? std::optional<QSizeF>(QSizeF(width, fraction_ > 0 ? naturalHeight(width) : 0)) : std::nullopt;
    const QSizeF s = DisclosureReveal::sizeThatFits(std::nullopt, natural, fraction_);
    // Rounds up so a partial pixel still shows: a natural height of 41 at fraction 0.5 gives 20.5,
    // hinted as 21.
    return QSize(static_cast<int>(std::ceil(s.width())), static_cast<int>(std::ceil(s.height())));
}

QSize DisclosureRevealView::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

int DisclosureRevealView::heightForWidth(int width) const {
    const std::optional<QSizeF> natural =
        content_ ? std::optional<QSizeF>(QSizeF(width, fraction_ > 0 ? naturalHeight(width) : 0)) : std::nullopt;
    // Measures at the offered width, so wrapped content reveals the height it needs at that width.
    return static_cast<int>(std::ceil(DisclosureReveal::sizeThatFits(width, natural, fraction_).height()));
}

void DisclosureRevealView::setFraction(qreal fraction) {
    if (animation_) {
        // Disconnected first, so the dropped animation can apply no more values and its completion
        // never runs.
        animation_->disconnect(this);
        animation_->stop();
        animation_->deleteLater();
        animation_ = nullptr;
    }
    apply(fraction);
}

void DisclosureRevealView::animateTo(qreal target, std::optional<Design::Motion::Animation> animation,
                                     std::function<void()> completion) {
    if (!animation || animation->duration <= 0) {
        setFraction(target);
        if (completion) completion();
        return;
    }
    // The new animation starts from wherever a running one had reached, not from that one's start.
    setFraction(fraction_);  // stops a running animation
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(fraction_);
    animation_->setEndValue(target);
    // The duration is given in seconds and Qt takes milliseconds, so 0.25 becomes 250.
    animation_->setDuration(static_cast<int>(std::lround(animation->duration * 1000)));
    animation_->setEasingCurve(animation->curve);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { apply(v.toReal()); });
    connect(animation_, &QVariantAnimation::finished, this, [this, target, completion] {
        // Lands exactly on the target, then frees the animation before the completion runs, so
        // isAnimating() is false inside it.
        apply(target);
        if (animation_) {
            animation_->deleteLater();
            animation_ = nullptr;
        }
        if (completion) completion();
    });
    animation_->start();
}

void DisclosureRevealView::apply(qreal fraction) {
    fraction_ = fraction;
    if (content_) {
        // While partly revealed the opacity follows the fraction; a negative overshoot is held at
        // opacity 0.
        if (fraction_ < 1) {
            if (!opacity_) {
                opacity_ = new QGraphicsOpacityEffect(content_);
                content_->setGraphicsEffect(opacity_);
            }
            opacity_->setOpacity(std::max<qreal>(0, fraction_));
        } else if (opacity_) {
            content_->setGraphicsEffect(nullptr);  // deletes the effect
            opacity_ = nullptr;
        }
    }
    updateGeometry();
    placeContent();
}

void DisclosureRevealView::placeContent() {
    if (!content_) return;
    // The content always gets its full natural height at the view's width, pinned at the top; the
    // view's own smaller height clips the rest.
    content_->setGeometry(0, 0, width(), naturalHeight(width()));
}

void DisclosureRevealView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeContent();
}

bool DisclosureRevealView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        placeContent();
    }
    return QWidget::eventFilter(watched, event);
}

bool DisclosureRevealView::event(QEvent* event) {
    // The content's size hint changed (it has no layout of ours to invalidate).
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        placeContent();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace corvane
