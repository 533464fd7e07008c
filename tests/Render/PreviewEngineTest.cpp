/*
 * Checks the preview engine, which turns a render request into a settings store and a metrics
 * engine and caches both by key. The key is built from surface, scenario, appearance, collected
 * minutes and the history flag. Requests that differ only in scale or settings therefore share one
 * store, one engine and one temporary folder. Each store lives in its own folder under the system
 * temporary directory, and the folder is gone once the engine is destroyed. The store holds the
 * first request's sanitised settings, while the engine shows the scenario's fixture snapshot and
 * histories without sampling.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/Render/PreviewEngine.h"
#include "CorvaneUI/Render/RenderArguments.h"

namespace corvane {
namespace {

// The fixtures are fixed apart from the monotonic instant of their capture.
SystemSnapshot withoutInstant(SystemSnapshot snapshot) {
    // Zeroing the instant lets two captures of the same fixture compare equal on everything else.
    // The snapshot is taken by value, so the caller's copy keeps its instant.
    snapshot.capturedInstant = {};
    return snapshot;
}

using OffscreenRenderer::Request;
using OffscreenRenderer::Scenario;
using OffscreenRenderer::Surface;

// Defaults are light appearance, scale 1, no collected minutes and history kept, so
// request(Surface::panel, Scenario::nominal) is the baseline that the other cases vary one field
// at a time.
Request request(Surface surface, Scenario scenario, bool isDark = false, double scale = 1,
                std::optional<int64_t> collectedMinutes = std::nullopt, bool withoutHistory = false) {
    return Request{.surface = surface,
                   .scenario = scenario,
                   .isDark = isDark,
                   .scale = scale,
                   .settings = RenderArguments::renderSettings(),
                   .collectedMinutes = collectedMinutes,
                   .withoutHistory = withoutHistory};
}

TEST(PreviewEngineTest, CacheKeyJoinsSurfaceScenarioAppearanceMinutesAndHistoryFlag) {
    struct Case {
        Request request;
        const char* key;
    };
    // Each key reads surface-scenario-isDark-minutes-withoutHistory. Missing minutes print as -1,
    // which after the separator gives the double dash in "false--1". The scales 2 and 8 in the
    // third and fifth rows leave no trace in the key.
    const Case cases[] = {
        {request(Surface::menuBar, Scenario::nominal), "menuBar-nominal-false--1-false"},
        {request(Surface::panel, Scenario::underLoad, true), "panel-underLoad-true--1-false"},
        {request(Surface::desktopWidget, Scenario::charging, false, 2, 0), "desktopWidget-charging-false-0-false"},
        {request(Surface::settings, Scenario::pending, true, 1, 1440, true), "settings-pending-true-1440-true"},
        {request(Surface::panel, Scenario::degraded, false, 8, std::nullopt, true), "panel-degraded-false--1-true"},
    };
    for (const auto& c : cases) EXPECT_EQ(PreviewEngine::cacheKey(c.request), c.key);

    // Scale and settings are not part of the key; no minutes and -1 are the same key.
    Request tinted = request(Surface::panel, Scenario::nominal, false, 2);
    // Tinting every colour changes only the settings, so the key must stay that of the untinted
    // request at scale 1.
    tinted.settings.theme.setAllColors(ThemeColor(1, 0, 0));
    EXPECT_EQ(PreviewEngine::cacheKey(tinted), PreviewEngine::cacheKey(request(Surface::panel, Scenario::nominal)));
    // An explicit -1 prints the same text as no minutes, so both requests share one key and hence
    // one store and engine.
    EXPECT_EQ(PreviewEngine::cacheKey(request(Surface::panel, Scenario::nominal, false, 1, -1)),
              PreviewEngine::cacheKey(request(Surface::panel, Scenario::nominal)));
}

TEST(PreviewEngineTest, ScalesShareOneStoreOneEngineAndOneFolder) {
    PreviewEngine previews;
    const Request one = request(Surface::panel, Scenario::nominal, true, 1);
    const Request two = request(Surface::panel, Scenario::nominal, true, 2);
    // Addresses are compared: the second call with the same key must hand back the object built by
    // the first.
    SettingsStore& store = previews.store(one);
    MetricsEngine& engine = previews.make(one);
    EXPECT_EQ(&previews.store(two), &store);
    EXPECT_EQ(&previews.make(two), &engine);
    // Only one key has been seen, so only one folder exists.
    EXPECT_EQ(previews.folders().size(), 1u);

    // Another appearance is another key: a second store, engine and folder.
    const Request light = request(Surface::panel, Scenario::nominal, false, 1);
    // Flipping isDark alone yields a new key, and with it new objects and a second folder.
    EXPECT_NE(&previews.store(light), &store);
    EXPECT_NE(&previews.make(light), &engine);
    EXPECT_EQ(previews.folders().size(), 2u);
}

TEST(PreviewEngineTest, StoresLiveInTheirOwnTemporaryFoldersRemovedWithTheEngine) {
    std::vector<std::filesystem::path> folders;
    {
        PreviewEngine previews;
        // make() creates the store of its key first.
        SettingsStore& store = previews.store(request(Surface::settings, Scenario::charging));
        // This make() uses a key that has no store yet, so it creates that store too; with the
        // store() call above, that makes two folders.
        previews.make(request(Surface::desktopWidget, Scenario::degraded));
        // The paths are copied out so they can still be checked after the engine is destroyed at
        // the end of the block.
        folders = previews.folders();
        ASSERT_EQ(folders.size(), 2u);
        EXPECT_NE(folders[0], folders[1]);
        for (const auto& folder : folders) {
            EXPECT_EQ(folder.parent_path(), std::filesystem::temp_directory_path());
            const std::string name = folder.filename().string();
            EXPECT_EQ(name.rfind("CorvaneRender-", 0), 0u) << name;
            // Each name is the "CorvaneRender-" prefix followed by exactly 36 more characters, and
            // the two names must differ.
            EXPECT_EQ(name.size(), std::string("CorvaneRender-").size() + 36) << name;
            EXPECT_TRUE(std::filesystem::is_directory(folder));
        }
        // folders[0] belongs to the settings request, whose store was made first, and its file is
        // settings.json inside that folder.
        EXPECT_EQ(store.fileURL(), folders[0] / "settings.json");
        // The user's own file is neither read nor written: nothing is in the folder yet.
        EXPECT_TRUE(std::filesystem::is_empty(folders[0]));
    }
    // The engine's destructor has run by now, and each folder it made must be gone.
    for (const auto& folder : folders) EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

TEST(PreviewEngineTest, StoreHoldsTheFirstRequestsSettings) {
    PreviewEngine previews;
    Request tinted = request(Surface::panel, Scenario::nominal);
    tinted.settings.theme.setAllColors(ThemeColor(1, 0.5, 0));
    tinted.settings.desktopWidget.modules = {PanelModule::gpu};
    SettingsStore& store = previews.store(tinted);
    // The store holds the sanitised form of the request's settings, not the raw ones.
    EXPECT_EQ(store.settings(), SettingsStore::sanitize(tinted.settings));

    // Same key, other settings: the store made for the first request, unchanged.
    Request plain = request(Surface::panel, Scenario::nominal, false, 2);
    // This request has scale 2 and default settings but the same key, so it gets the existing
    // store, and the orange tint from the first request remains.
    EXPECT_EQ(&previews.store(plain), &store);
    EXPECT_EQ(store.settings().theme.uniformColor(), ThemeColor(1, 0.5, 0));
}

TEST(PreviewEngineTest, StoreSettingsAreSanitised) {
    PreviewEngine previews;
    Request odd = request(Surface::desktopWidget, Scenario::nominal);
    odd.settings.desktopWidget.modules.clear();
    // An empty module list and width 9999 are out of range; sanitize replaces the list with the
    // default modules and caps the width at maximumWidth.
    odd.settings.desktopWidget.width = 9999;
    const Settings& stored = previews.store(odd).settings();
    EXPECT_EQ(stored.desktopWidget.modules, DesktopWidgetSettings::defaultModules());
    EXPECT_EQ(stored.desktopWidget.width, DesktopWidgetSettings::maximumWidth);
}

TEST(PreviewEngineTest, EnginesHoldTheScenarioAndItsHistories) {
    struct Case {
        Request request;
        bool emptyHistories;
        std::optional<int64_t> minutes;
    };
    // Histories are empty when the request sets withoutHistory or the scenario is pending.
    // Otherwise they are the fixture histories, with the day history built from the request's
    // minutes; std::nullopt is passed through as it is.
    const Case cases[] = {
        {request(Surface::panel, Scenario::nominal), false, std::nullopt},
        {request(Surface::panel, Scenario::underLoad, false, 1, 45), false, 45},
        {request(Surface::desktopWidget, Scenario::charging, true, 1, 0), false, 0},
        {request(Surface::panel, Scenario::degraded, false, 1, std::nullopt, true), true, std::nullopt},
        {request(Surface::settings, Scenario::nominal, false, 1, 45, true), true, std::nullopt},
        // Pending shows empty histories whatever the minutes say.
        {request(Surface::panel, Scenario::pending, false, 1, 600), true, std::nullopt},
    };
    PreviewEngine previews;
    for (const auto& c : cases) {
        SCOPED_TRACE(PreviewEngine::cacheKey(c.request));
        const MetricsEngine& engine = previews.make(c.request);
        // Pending's capture time is the moment of the call, so only its emptiness compares.
        if (c.request.scenario == Scenario::pending)
            EXPECT_EQ(engine.cpu().value(), nullptr);
        else
            EXPECT_EQ(withoutInstant(engine.snapshot()), withoutInstant(OffscreenRenderer::snapshot(c.request.scenario)));
        // The engine's last update equals the snapshot's capture time, so nothing has updated it
        // past the fixture.
        EXPECT_EQ(engine.lastUpdate(), engine.snapshot().capturedAt);
        if (c.emptyHistories) {
            // Empty histories are compared against freshly constructed ones, so no fixture sample
            // may leak in.
            EXPECT_EQ(engine.history(), MetricHistory(300, 2.0));
            EXPECT_EQ(engine.dayHistory(), MinuteHistory(1440));
        } else {
            EXPECT_EQ(engine.history(), SnapshotFixtures::history(150, 2.0));
            EXPECT_EQ(engine.dayHistory(), SnapshotFixtures::dayHistory(1440, c.minutes));
        }
    }
}

TEST(PreviewEngineTest, EnginesNeverStartOrSchedule) {
    PreviewEngine previews;
    MetricsEngine& engine = previews.make(request(Surface::panel, Scenario::nominal));
    // Running the engine's pending work still leaves it not observing power state.
    previews.runPendingWork();
    EXPECT_FALSE(engine.isObservingPowerState());
    // No sampling, so the fixture's snapshot stays what the engine shows.
    EXPECT_EQ(withoutInstant(engine.snapshot()), withoutInstant(OffscreenRenderer::snapshot(Scenario::nominal)));
}

}  // namespace
}  // namespace corvane
