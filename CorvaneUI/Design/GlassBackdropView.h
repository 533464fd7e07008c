#pragma once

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

    GlassBackdropModel::Material material_;
    qreal cornerRadius_;
};

}  // namespace corvane
