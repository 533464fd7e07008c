#pragma once

#include <memory>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Render/PreviewEngine.h"
#include "CorvaneUI/Render/RenderRequest.h"

class QWidget;

namespace corvane {

// The views the renderer hosts for the panel, the desktop widget and the settings
// window: each surface's real root view over the preview engine's store and
// engine, in the given appearance, with the decorations its window would give it.
namespace PreviewHosts {

// The rounding of the glass cards the panel, the desktop widget and the settings
// window are drawn on.
inline constexpr double cornerRadius = 12;

// The host of a hosted surface, or none for the menu bar, which the renderer
// draws directly. The panel's host installs the modules' details the first time.
// The desktop widget's host shows the card without a layout, so at the request's
// stored width and with its plain border. The settings host shows the settings
// window's root view without a window, on the tab CORVANE_SETTINGS_TAB names
// (General when it names none), on a glass card like the panel's.
std::unique_ptr<QWidget> make(const OffscreenRenderer::Request& request, Appearance appearance,
                              PreviewEngine& previews);

// The narrowest each hosted surface is drawn: the panel 380, the settings window
// 620, the desktop widget its width setting; 24 for the menu-bar strip.
double minimumWidth(const OffscreenRenderer::Request& request);

}  // namespace PreviewHosts

}  // namespace corvane
