// The application's palette follows the appearance setting and, for "system",
// the desktop's preference, from before the first window on.
#include <QApplication>

#include <gtest/gtest.h>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Desktop/Fake/DesktopAppearanceFake.h"
#include "Rezavodi/App/AppearanceFollower.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {
namespace {

TEST(AppearanceFollower, ThePaletteFollowsTheSettingAndTheDesktop) {
    qtTestApplication();
    // Saved so the palette can be put back once the test ends, and so the step with no desktop
    // preference can expect the appearance of the palette the application started with.
    const QPalette original = QApplication::palette();
    VirtualTime time;
    auto queue = time.makeMainQueue();
    auto saves = time.makeExecutor();
    testing::TemporaryDirectory folder;
    SettingsStore store(*queue, *saves, folder.path());
    // Written before the follower exists, so the dark appearance it shows at once comes from its
    // first read of the store.
    store.update([](Settings& s) { s.general.appearance = AppearanceMode::dark; });
    DesktopAppearanceFake desktop;
    {
        // Scoped in braces so the follower is gone before the original palette is put back.
        AppearanceFollower follower(store, desktop);
        // At once, before any window.
        EXPECT_EQ(appearanceOf(QApplication::palette()), Appearance::dark);

        struct Step {
            const char* what;
            std::optional<AppearanceMode> mode;
            // The outer nullopt leaves the desktop as it is, while an engaged but empty inner
            // optional sets the desktop to no preference.
            std::optional<std::optional<Appearance>> desktopScheme;
            Appearance expected;
        };
        const Step steps[] = {
            {"light chosen", AppearanceMode::light, std::nullopt, Appearance::light},
            {"the desktop's dark preference does not override a choice", std::nullopt, Appearance::dark,
             Appearance::light},
            {"system follows the desktop's dark preference", AppearanceMode::system, std::nullopt, Appearance::dark},
            {"and its light one", std::nullopt, Appearance::light, Appearance::light},
            {"with no preference, the desktop's own palette", std::nullopt, std::optional<Appearance>(),
             appearanceOf(original)},
            {"dark chosen again", AppearanceMode::dark, std::nullopt, Appearance::dark},
        };
        // The steps build on one another: each starts from the mode and desktop scheme the earlier
        // steps left, so "and its light one" only passes because the step before chose system.
        for (const auto& step : steps) {
            SCOPED_TRACE(step.what);
            if (step.mode) store.update([&](Settings& s) { s.general.appearance = *step.mode; });
            if (step.desktopScheme) desktop.set(*step.desktopScheme, false);
            // Draining virtual time lets the queued settings change and the desktop's notice reach
            // the follower before the palette is checked.
            time.runUntilIdle();
            EXPECT_EQ(appearanceOf(QApplication::palette()), step.expected);
            // The follower's own answer must agree with the palette it applied.
            EXPECT_EQ(follower.appearance(), step.expected);
        }
    }
    QApplication::setPalette(original);
}

}  // namespace
}  // namespace corvane
