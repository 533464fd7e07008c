#include "CorvaneUI/Design/RollingText.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QRegion>
#include <QVariantAnimation>
#include <QWidget>

#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

RollingText::RollingText(QFont font, QWidget* host, QString text)
    : host_(host), glyphs_(std::move(font)), measure_(glyphs_.font()) {
    settle(text);
}

RollingText::~RollingText() = default;

bool RollingText::isRolling() const { return progress_ < 1; }

RollingText::Ink RollingText::inkOf(const QString& character) const {
    if (character.isEmpty()) return {};
    auto it = ink_.constFind(character);
    if (it == ink_.constEnd()) {
        if (ink_.size() >= 256) ink_.clear();
        const QRectF box = QFontMetricsF(font()).boundingRect(character);
        it = ink_.insert(character, Ink{std::floor(box.left()) - 1, std::ceil(box.right()) + 1});
    }
    return *it;
}

void RollingText::settle(const QString& text) {
    if (animation_) animation_->stop();
    roll_ = RollingDigits::make(text, text, measure_);
    progress_ = 1;
}

void RollingText::setText(const QString& text, bool reduceMotion) {
    if (text == roll_.to) return;
    const auto motion =
        Design::Motion::respectingAccessibility(Design::Motion::value(), reduceMotion || Design::Motion::reduceMotion());
    // Hidden, or clipped away by its parents (the rows of a closed section): the
    // roll would be many frames of nothing to see.
    if (!motion || !host_ || !host_->isVisible() || host_->visibleRegion().isEmpty()) {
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
                             const double from = progress_;
                             progress_ = value.toDouble();
                             updateText(from);
                         });
        QObject::connect(animation_.get(), &QVariantAnimation::finished, animation_.get(), [this] {
            const double from = progress_;
            progress_ = 1;
            updateText(from);
        });
    }
    animation_->stop();
    // The line as drawn now, of the text before, and the first frame of the new roll.
    const std::optional<QRectF> before = changedArea(progress_, 1);
    roll_ = RollingDigits::make(roll_.to, text, measure_);
    progress_ = 0;
    animation_->setDuration(static_cast<int>(std::lround(motion->duration * 1000)));
    animation_->setEasingCurve(motion->curve);
    animation_->start();
    const std::optional<QRectF> after = changedArea(0, 1);
    updateHost(before && after ? std::optional<QRectF>(before->united(*after)) : std::nullopt);
}

void RollingText::updateText(double from) { updateHost(changedArea(from, progress_)); }

void RollingText::updateHost(const std::optional<QRectF>& area) {
    if (!host_) return;
    if (!area) {
        host_->update();
        return;
    }
    const QRect rect = area->toAlignedRect().intersected(host_->rect());
    if (!rect.isEmpty()) host_->update(rect);
}

RollingText::Line RollingText::lineAt(const QRectF& rect, Qt::Alignment horizontal, double progress) const {
    const QFontMetricsF metrics(font());
    Line line;
    line.height = metrics.height();
    const qreal width = roll_.width(progress);
    line.left = rect.left();
    if (horizontal & Qt::AlignRight) line.left = rect.right() - width;
    else if (horizontal & Qt::AlignHCenter) line.left = rect.center().x() - width / 2;
    line.top = rect.top() + (rect.height() - line.height) / 2;
    // Sideways, the columns may reach past a rectangle made for the new text
    // while an old, wider one leaves.
    const qreal clipLeft = std::min(rect.left(), line.left) - line.height;
    const qreal clipRight =
        std::max(rect.right(), line.left + std::max(roll_.fromWidth, roll_.toWidth)) + line.height;
    line.clip = QRectF(clipLeft, line.top, clipRight - clipLeft, line.height);
    return line;
}

std::optional<QRectF> RollingText::changedArea(double from, double to) const {
    if (!painted_) return std::nullopt;
    const Painted& p = *painted_;
    const Line a = lineAt(p.rect, p.horizontal, from);
    const Line b = lineAt(p.rect, p.horizontal, to);
    // At rest the text is drawn whole, not column by column.
    if (from >= 1 || to >= 1) return p.transform.mapRect(a.clip.united(b.clip));
    // A frame changes pixels only where the ink of a column that moves lies, in
    // either frame: the columns beside it, whose ink stays clear of that, are
    // left as drawn and need not be drawn again.
    QRectF changed;
    for (const auto& column : roll_.columns) {
        const qreal xa = a.left + column.x(from);
        const qreal xb = b.left + column.x(to);
        if (!column.rolls() && xa == xb) continue;
        const Ink old = inkOf(column.from);
        const Ink now = inkOf(column.to);
        const qreal left = std::min(old.left, now.left);
        const qreal right = std::max(old.right, now.right);
        changed |= QRectF(std::min(xa, xb) + left, a.top, std::abs(xb - xa) + right - left, a.height);
    }
    return p.transform.mapRect(changed.intersected(a.clip.united(b.clip)));
}

void RollingText::paint(QPainter& painter, const QRectF& rect, Qt::Alignment alignment,
                        const QRegion* repainted) const {
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    painted_ = Painted{rect, horizontal, painter.transform()};
    const Line line = lineAt(rect, horizontal, progress_);
    const auto reaches = [repainted](const QRectF& ink) {
        return !repainted || repainted->intersects(ink.toAlignedRect());
    };
    if (!reaches(line.clip)) return;
    painter.save();
    const qreal ascent = QFontMetricsF(font()).ascent();
    if (!isRolling()) {
        // At rest the text is drawn whole, from its shapes: laying it out again
        // at every paint was most of the paint. Cut to the box where it does not
        // fit, as the painter's text drawing cuts it.
        if (rect.width() < roll_.toWidth || rect.height() < line.height) painter.setClipRect(rect, Qt::IntersectClip);
        glyphs_.draw(painter, QPointF(line.left, line.top + ascent), roll_.to);
        painter.restore();
        return;
    }
    // Clipped to the line: both rows of a rolling column share it.
    painter.setClipRect(line.clip, Qt::IntersectClip);
    // A frame repaints the columns that move: the others are left as drawn, and
    // a character is drawn only where its ink meets the repaint.
    painter.setFont(font());
    for (const auto& glyph : roll_.glyphs(progress_, line.height)) {
        const qreal x = line.left + glyph.origin.x();
        const Ink ink = inkOf(glyph.text);
        if (!reaches(QRectF(x + ink.left, line.clip.top(), ink.right - ink.left, line.clip.height()))) continue;
        glyphs_.drawInFont(painter, QPointF(x, line.top + glyph.origin.y() + ascent), glyph.text);
    }
    painter.restore();
}

}  // namespace corvane
