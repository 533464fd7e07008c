#pragma once

#include <optional>

#include "CorvaneKit/Settings/GeneralSettings.h"
#include "CorvaneUI/Design/DesignTokens.h"

class QPalette;

namespace corvane {

// The appearance our windows draw in: the user's choice when it is light or dark;
// for "system" the desktop's stated preference, else the lightness of the
// desktop's palette.
Appearance resolveAppearance(AppearanceMode mode, std::optional<Appearance> desktopPreference, const QPalette& palette);

}  // namespace corvane
