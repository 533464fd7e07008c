#pragma once

#include <array>

#include "CorvaneKit/Model/EnumTable.h"

namespace corvane {

namespace OffscreenRenderer {

// The surfaces the renderer can draw. The raw value names a surface on the render
// command's line; the label names it in file names and messages.
enum class Surface { menuBar, panel, desktopWidget, settings };

}  // namespace OffscreenRenderer

template <>
struct EnumTraits<OffscreenRenderer::Surface> {
    using S = OffscreenRenderer::Surface;
    static constexpr std::array rows{
        EnumRow<S>{S::menuBar, "menuBar", "menu-bar"},
        EnumRow<S>{S::panel, "panel", "panel"},
        EnumRow<S>{S::desktopWidget, "desktopWidget", "desktop-widget"},
        EnumRow<S>{S::settings, "settings", "settings"},
    };
};

}  // namespace corvane
