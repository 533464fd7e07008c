#pragma once

class QWidget;

namespace corvane {

// The round corners of a glass window. Where a compositor blends translucent
// windows the window paints them itself and needs no mask; without one the
// window is opaque, and its shape, the rounded rectangle, cuts the corners.
namespace WindowShape {

void apply(QWidget& window, double cornerRadius, bool compositorBlends);

}  // namespace WindowShape

}  // namespace corvane
