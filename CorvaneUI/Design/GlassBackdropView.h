#pragma once

#include <optional>

#include <QImage>
#include <QWidget>

#include "CorvaneUI/Design/GlassBackdropModel.h"

namespace corvane {

// The backdrop of the panel and the settings window: the material's fill with the
// sheen on top, rounded to the corner radius; widgets added to it draw over the
// glass. Follows the appearance of its palette and re-tints at once when it changes.
class GlassBackdropView : public QWidget {
    Q_OBJECT
public:
    GlassBackdropView(GlassBackdropModel::Material material, qreal cornerRadius, QWidget* parent = nullptr);

    GlassBackdropModel model() const;
    qreal cornerRadius() const { return cornerRadius_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateMask();
    void paintGlass(QPainter& painter, const QRectF& bounds) const;

    GlassBackdropModel::Material material_;
    qreal cornerRadius_;
    // The glass as last painted, for its appearance, size and pixel ratio: every
    // repaint of a view on top (a value each second) repaints the glass under it,
    // and copying it is far cheaper than filling and clipping its paths again.
    QImage painted_;
    std::optional<Appearance> paintedAppearance_;
};

}  // namespace corvane
