#pragma once

#include <functional>

#include <QObject>
#include <QRectF>

#include "CorvaneUI/Design/DesignTokens.h"

class QPainter;
class QVariantAnimation;

namespace corvane {

// The hover highlight of a panel control: a level from 0 (clear) to 1 (the track
// fill) that follows the pointer under the hover animation, or jumps when the
// desktop asks to reduce motion (read at each change). `onChange` repaints.
class PanelHoverFade : public QObject {
    Q_OBJECT
public:
    explicit PanelHoverFade(std::function<void()> onChange, QObject* parent = nullptr);

    bool isHovering() const { return hovering_; }
    qreal level() const { return level_; }
    void setHovering(bool hovering);

    // Fills `area` (rounded by `radius` when above 0) with the track fill at
    // `level`; nothing at level 0.
    static void paint(QPainter& painter, const QRectF& area, qreal radius, qreal level, Appearance appearance);

private:
    std::function<void()> onChange_;
    bool hovering_ = false;
    qreal level_ = 0;
    QVariantAnimation* animation_ = nullptr;
};

}  // namespace corvane
