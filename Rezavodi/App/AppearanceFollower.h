#pragma once

#include <optional>

#include <QPalette>

#include "CorvaneKit/Dispatch/ObservedChanges.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Desktop/DesktopAppearance.h"

namespace corvane {

// Gives the application the palette of the appearance the user chose: light,
// dark, or the desktop's preference (its own palette's lightness when it states
// none). Applied at once, before the first window, and again whenever the
// setting or the desktop's preference changes. Main thread only.
class AppearanceFollower {
public:
    // `settings` and `desktop` must outlive the follower.
    AppearanceFollower(SettingsStore& settings, DesktopAppearance& desktop);
    ~AppearanceFollower();
    AppearanceFollower(const AppearanceFollower&) = delete;
    AppearanceFollower& operator=(const AppearanceFollower&) = delete;

    Appearance appearance() const { return applied_.value_or(Appearance::light); }

    // Brings the application's palette in line with the setting and the
    // desktop's preference now; nothing when it already is.
    void apply();

private:

    SettingsStore& settings_;
    DesktopAppearance& desktop_;
    QPalette systemPalette_;  // what the desktop gave us, for "system" without a preference
    std::optional<Appearance> applied_;
    std::optional<ChangeLoop> loop_;
};

}  // namespace corvane
