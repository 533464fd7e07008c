#include "CorvaneUI/Design/RollingText.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

RollingText::RollingText(QFont font, QWidget* host, QString text) : host_(host), glyphs_(std::move(font)) {
    settle(text);
}

RollingText::~RollingText() = default;

bool RollingText::isRolling() const { return progress_ < 1; }

void RollingText::settle(const QString& text) {
    if (animation_) animation_->stop();
    roll_ = RollingDigits::make(text, text, FontTextMeasure(font()));
    progress_ = 1;
}

void RollingText::setText(const QString& text, bool reduceMotion) {
    if (text == roll_.to) return;
    const auto motion =
        Design::Motion::respectingAccessibility(Design::Motion::value(), reduceMotion || Design::Motion::reduceMotion());
    if (!motion || !host_ || !host_->isVisible()) {
        settle(text);
        if (host_) host_->update();
        return;
    }
    if (!animation_) {
        animation_ = std::make_unique<QVariantAnimation>();
        animation_->setStartValue(0.0);
        animation_->setEndValue(1.0);
        QObject::connect(animation_.get(), &QVariantAnimation::valueChanged, animation_.get(),
                         [this](const QVariant& value) {
                             progress_ = value.toDouble();
                             updateText();
                         });
        QObject::connect(animation_.get(), &QVariantAnimation::finished, animation_.get(), [this] {
            progress_ = 1;
            updateText();
        });
    }
    animation_->stop();
    roll_ = RollingDigits::make(roll_.to, text, FontTextMeasure(font()));
    progress_ = 0;
    animation_->setDuration(static_cast<int>(std::lround(motion->duration * 1000)));
    animation_->setEasingCurve(motion->curve);
    animation_->start();
    host_->update();
}

void RollingText::updateText() {
    if (!host_) return;
    if (paintedIn_.isEmpty()) {
        host_->update();
        return;
    }
    // Sideways the columns may reach past the rectangle (see paint()).
    const qreal reach = std::max(roll_.fromWidth, roll_.toWidth) + QFontMetricsF(font()).height();
    host_->update(paintedIn_.adjusted(-reach, 0, reach, 0).toAlignedRect().intersected(host_->rect()));
}

void RollingText::paint(QPainter& painter, const QRectF& rect, Qt::Alignment alignment) const {
    paintedIn_ = painter.transform().mapRect(rect);  // in the host's coordinates
    painter.save();
    painter.setFont(font());
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (!isRolling()) {
        painter.drawText(rect, horizontal | Qt::AlignVCenter, roll_.to);
        painter.restore();
        return;
    }
    const QFontMetricsF metrics(font());
    const qreal lineHeight = metrics.height();
    const qreal width = roll_.width(progress_);
    qreal left = rect.left();
    if (horizontal & Qt::AlignRight) left = rect.right() - width;
    else if (horizontal & Qt::AlignHCenter) left = rect.center().x() - width / 2;
    const qreal top = rect.top() + (rect.height() - lineHeight) / 2;
    // Clip to the line only: sideways, the columns may reach past a rectangle made
    // for the new text while an old, wider one leaves.
    const qreal clipLeft = std::min(rect.left(), left) - lineHeight;
    const qreal clipRight = std::max(rect.right(), left + std::max(roll_.fromWidth, roll_.toWidth)) + lineHeight;
    painter.setClipRect(QRectF(clipLeft, top, clipRight - clipLeft, lineHeight), Qt::IntersectClip);
    for (const auto& glyph : roll_.glyphs(progress_, lineHeight))
        glyphs_.draw(painter, QPointF(left + glyph.origin.x(), top + glyph.origin.y() + metrics.ascent()), glyph.text);
    painter.restore();
}

}  // namespace corvane
