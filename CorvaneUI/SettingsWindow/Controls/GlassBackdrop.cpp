/*
 * Passes 0 as the base view's second argument and keeps the material.
 */
#include "CorvaneUI/SettingsWindow/Controls/GlassBackdrop.h"

namespace corvane {

GlassBackdrop::GlassBackdrop(GlassBackdropModel::Material material, QWidget* parent)
    : GlassBackdropView(material, 0, parent), material_(material) {}

}  // namespace corvane
