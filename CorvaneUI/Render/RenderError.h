#pragma once

#include <string>

#include "CorvaneUI/Render/RenderSurface.h"

namespace corvane::OffscreenRenderer {

// The renderer's own failure: the surface could not be drawn or encoded (no root
// view for it yet, a bitmap out of bounds, an empty image, PNG encoding refused).
struct RenderError {
    Surface surface = Surface::menuBar;

    // "failed to render " and the surface's label.
    std::string description() const;

    bool operator==(const RenderError&) const = default;
};

}  // namespace corvane::OffscreenRenderer
