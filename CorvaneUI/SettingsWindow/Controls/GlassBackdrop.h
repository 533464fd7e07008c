#pragma once

#include "CorvaneUI/Design/GlassBackdropView.h"

namespace corvane {

// The glass behind a settings surface (the colour palette's swatches): the
// material's fill and sheen over the whole rectangle, no rounding, always drawn
// as active. Made once; nothing about it changes later.
class GlassBackdrop : public GlassBackdropView {
    Q_OBJECT
public:
    explicit GlassBackdrop(GlassBackdropModel::Material material, QWidget* parent = nullptr);

    GlassBackdropModel::Material material() const { return material_; }

private:
    GlassBackdropModel::Material material_;
};

}  // namespace corvane
