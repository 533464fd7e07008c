/*
 * An explicit light or dark mode wins; system falls through to the desktop's stated preference,
 * then to the palette's own lightness.
 */
#include "CorvaneUI/Design/AppearanceResolution.h"

#include <QPalette>

namespace corvane {

Appearance resolveAppearance(AppearanceMode mode, std::optional<Appearance> desktopPreference, const QPalette& palette) {
    switch (mode) {
        case AppearanceMode::light: return Appearance::light;
        case AppearanceMode::dark: return Appearance::dark;
        case AppearanceMode::system: break;
    }
    if (desktopPreference) return *desktopPreference;
    return appearanceOf(palette);
}

}  // namespace corvane
