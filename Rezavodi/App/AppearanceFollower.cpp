/*
 * Keeps the application's palette matched to the resolved appearance: applied once on
 * construction, then again after each settings change and desktop scheme change, with apply()
 * writing the palette only when the resolved appearance differs.
 */
#include "Rezavodi/App/AppearanceFollower.h"

#include <QApplication>

#include "CorvaneUI/Design/AppearanceResolution.h"
#include "CorvaneUI/Render/OffscreenRenderer.h"

namespace corvane {

// The palette is captured before the first apply() replaces it, so "system" without a desktop
// preference resolves against the desktop's own palette, not ours.
AppearanceFollower::AppearanceFollower(SettingsStore& settings, DesktopAppearance& desktop)
    : settings_(settings), desktop_(desktop), systemPalette_(QApplication::palette()) {
    apply();
    loop_ = settings_.changes().forEach([this] { apply(); });
    desktop_.setOnChange([this] { apply(); });
}

// The desktop's callback captures this, so it is cleared before the follower goes.
AppearanceFollower::~AppearanceFollower() { desktop_.setOnChange(nullptr); }

void AppearanceFollower::apply() {
    const Appearance appearance =
        resolveAppearance(settings_.settings().general.appearance, desktop_.preferredScheme(), systemPalette_);
    if (applied_ == appearance) return;
    applied_ = appearance;
    QApplication::setPalette(OffscreenRenderer::palette(appearance));
}

}  // namespace corvane
