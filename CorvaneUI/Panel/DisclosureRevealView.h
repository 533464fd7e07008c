#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "CorvaneUI/Design/DesignTokens.h"

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace corvane {

// Hosts a section's details and reveals them from the top down: its height is
// `fraction` of the content's natural height at its width, the content stays laid
// out at full height pinned at the top (the rest is clipped away by this view's
// bounds), and the content's opacity follows the same fraction while it is below 1.
class DisclosureRevealView : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `content` (may be null: an empty section of zero size).
    explicit DisclosureRevealView(QWidget* content, qreal fraction = 1, QWidget* parent = nullptr);
    ~DisclosureRevealView() override;

    QWidget* content() const { return content_; }
    // Replaces the content (the old one is deleted), keeping the fraction.
    void setContent(QWidget* content);
    qreal fraction() const { return fraction_; }
    bool isAnimating() const;

    // Jumps to a fraction, stopping any animation (whose completion then never runs).
    void setFraction(qreal fraction);
    // Moves from the current fraction to `target` under the animation, or at once
    // without one; `completion` runs when the target is reached either way.
    void animateTo(qreal target, std::optional<Design::Motion::Animation> animation,
                   std::function<void()> completion = {});

    // The content's natural height at a width.
    int naturalHeight(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void apply(qreal fraction);
    void placeContent();

    QWidget* content_;
    qreal fraction_;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    QVariantAnimation* animation_ = nullptr;
};

}  // namespace corvane
