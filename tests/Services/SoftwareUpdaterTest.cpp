/*
 * Tests the software updater in two layers. The first covers the pure helpers that merge a newly
 * reported update into the pending one, decide whether a stored record comes back at launch, and
 * load that record from the defaults. The second drives a live updater through a fake update
 * framework and fake system events. Each fixture test builds the updater with make(), fires
 * framework events through the fake's delegate and interface, and reads the results from the
 * updater's observed values, the defaults file and captured log lines. The record on disk holds
 * version and build but not the stage.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CorvaneKit/Update/UserDefaults.h"
#include "CorvaneUI/Desktop/Fake/SystemEventsFake.h"
#include "CorvaneUI/Services/SoftwareUpdater.h"
#include "tests/Services/FakeUpdateFramework.h"
#include "tests/Services/LogCapture.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {
namespace {

using Stage = PendingUpdate::Stage;
using testing::FakeUpdateFramework;
using testing::item;

// Member order matters: the folder exists before the defaults file inside it is named. The
// updater, declared last, is destroyed first, before the events object and the defaults it was
// given.
class SoftwareUpdaterTest : public ::testing::Test {
protected:
    // The updater over a fresh framework and the defaults as they are now.
    void make(std::optional<std::string> runningBuild = "200") {
        // The updater takes ownership of the fake; the raw pointer stays usable only while that
        // updater lives, so every updater.reset() must be followed by make() before the pointer is
        // touched.
        auto owned = std::make_unique<FakeUpdateFramework>();
        framework = owned.get();
        updater = std::make_unique<SoftwareUpdater>(defaults, std::move(owned), std::move(runningBuild), &events);
    }
    // Reads the defaults back from the file, as the next launch would.
    std::optional<PendingUpdate> stored() const { return SoftwareUpdater::load(UserDefaults(defaults.file())); }

    testing::TemporaryDirectory folder;
    UserDefaults defaults{folder.path() / "defaults.json"};
    SystemEventsFake events;
    FakeUpdateFramework* framework = nullptr;
    std::unique_ptr<SoftwareUpdater> updater;
};

// The same build only moves forward (downloaded stays over available, ready replaces available),
// while a different build replaces everything. In the last case the build 210 matches, so the
// incoming version text "2.1 (b)" is taken but the stage stays ready.
TEST(SoftwareUpdaterMerge, StagesNeverGoBackForOneBuildAndAnotherBuildReplaces) {
    struct Case {
        std::optional<PendingUpdate> current;
        PendingUpdate incoming;
        PendingUpdate expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, {"2.1", "210", Stage::available}, {"2.1", "210", Stage::available}},
        {PendingUpdate{"2.1", "210", Stage::downloaded}, {"2.1", "210", Stage::available}, {"2.1", "210", Stage::downloaded}},
        {PendingUpdate{"2.1", "210", Stage::available}, {"2.1", "210", Stage::ready}, {"2.1", "210", Stage::ready}},
        {PendingUpdate{"2.1", "210", Stage::ready}, {"2.2", "220", Stage::available}, {"2.2", "220", Stage::available}},
        // The build identifies the update, not the version text.
        {PendingUpdate{"2.1", "210", Stage::ready}, {"2.1 (b)", "210", Stage::available}, {"2.1 (b)", "210", Stage::ready}},
    };
    for (const Case& c : cases) EXPECT_EQ(SoftwareUpdater::merge(c.current, c.incoming), c.expected);
}

// Builds are compared by their parts, not as text: "2.10" beats "2.9". The pre-release "3.0b1"
// does not count as newer than "3.0". An empty pending build or an unknown running build never
// restores.
TEST(SoftwareUpdaterRestore, OnlyANewerBuildThanTheRunningOneComesBack) {
    struct Case {
        std::string pending;
        std::optional<std::string> running;
        bool restored;
    };
    const std::vector<Case> cases{
        {"210", "200", true},  {"210", "210", false}, {"210", "300", false}, {"", "200", false},
        {"210", std::nullopt, false}, {"2.10", "2.9", true}, {"3.0b1", "3.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoftwareUpdater::shouldRestore(c.pending, c.running), c.restored) << c.pending;
}

// A record loads only as an object with both "version" and "build" as strings. A missing field, a
// numeric version or a bare string gives nothing, and a loaded record always starts at available.
TEST_F(SoftwareUpdaterTest, LoadsOnlyAWellFormedRecord) {
    struct Case {
        nlohmann::json record;
        std::optional<PendingUpdate> loaded;
    };
    const std::vector<Case> cases{
        {{{"version", "2.1"}, {"build", "210"}}, PendingUpdate{"2.1", "210", Stage::available}},
        {{{"version", "2.1"}}, std::nullopt},
        {{{"build", "210"}}, std::nullopt},
        {{{"version", 2.1}, {"build", "210"}}, std::nullopt},
        {"2.1", std::nullopt},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same key, so no earlier case leaks into the next load.
        defaults.set(SoftwareUpdater::pendingKey, c.record);
        EXPECT_EQ(SoftwareUpdater::load(defaults), c.loaded) << c.record.dump();
    }
    defaults.remove(SoftwareUpdater::pendingKey);
    EXPECT_EQ(SoftwareUpdater::load(defaults), std::nullopt);
}

// A record stored at ready comes back only as available when the running build 200 is older. With
// running build 210 it is not restored, and it is also not deleted from disk.
TEST_F(SoftwareUpdaterTest, RestoresAStoredNewerBuildAsAvailableAndLeavesAnOlderOneUntouched) {
    testing::LogCapture log;
    SoftwareUpdater::store(PendingUpdate{"2.1", "210", Stage::ready}, defaults);
    make("200");
    EXPECT_EQ(updater->pending().value(), (PendingUpdate{"2.1", "210", Stage::available}));
    EXPECT_EQ(log.messages(), std::vector<std::string>{"update restored version=2.1 build=210"});

    // Destroys the first updater and its framework before a second one reads the same defaults, as
    // a relaunch would.
    updater.reset();
    make("210");
    EXPECT_EQ(updater->pending().value(), std::nullopt);
    EXPECT_EQ(stored(), (PendingUpdate{"2.1", "210", Stage::available}));  // kept as it was
}

// After downloadedUpdate, willShowUpdate reports the same build as available, yet pending stays
// downloaded because merge never moves a build backwards. The log still shows each stage as it was
// given, so the last line says available.
TEST_F(SoftwareUpdaterTest, FoundDownloadedAndOfferedAgainStaysDownloadedAndLogsTheGivenStage) {
    make();
    testing::LogCapture log;
    framework->delegate->foundValidUpdate(item("2.1", "210"));
    framework->delegate->downloadedUpdate(item("2.1", "210"));
    framework->interface->willShowUpdate(false, item("2.1", "210"), UserUpdateState{0});
    EXPECT_EQ(updater->pending().value(), (PendingUpdate{"2.1", "210", Stage::downloaded}));
    EXPECT_EQ(stored(), (PendingUpdate{"2.1", "210", Stage::available}));  // the stage is not kept
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "update pending version=2.1 build=210 stage=available",
                                  "update pending version=2.1 build=210 stage=downloaded",
                                  "update offered quietly version=2.1 stage=available",
                                  "update pending version=2.1 build=210 stage=available",
                              }));
    // The framework's own window is left alone.
    EXPECT_TRUE(framework->interface->supportsQuietReminders());
    // Both answers from the fake's interface are checked so that the updater does not take over
    // the framework's own update window.
    EXPECT_FALSE(framework->interface->showsScheduledUpdateItself(item("2.1", "210"), true));
}

// Nothing found and skip remove the record from disk, from the live pending value and from the
// defaults object. Install and dismiss keep all three.
TEST_F(SoftwareUpdaterTest, ChoicesAndNothingFoundKeepOrRemoveTheStoredRecord) {
    struct Case {
        const char* name;
        std::function<void(FakeUpdateFramework&)> event;
        bool kept;
        const char* line;
    };
    const std::vector<Case> cases{
        {"nothing found", [](FakeUpdateFramework& f) { f.delegate->foundNoUpdate({}); }, false, nullptr},
        {"skip", [](FakeUpdateFramework& f) { f.delegate->userChose(UpdateChoice::skip, item("2.1", "210"), {}); },
         false, "update skipped by the user"},
        {"install", [](FakeUpdateFramework& f) { f.delegate->userChose(UpdateChoice::install, item("2.1", "210"), {}); },
         true, "update taken up by the user"},
        {"later", [](FakeUpdateFramework& f) { f.delegate->userChose(UpdateChoice::dismiss, item("2.1", "210"), {}); },
         true, "update put off by the user"},
    };
    for (const Case& c : cases) {
        updater.reset();
        make();
        framework->delegate->foundValidUpdate(item("2.1", "210"));
        // Capture starts after foundValidUpdate, so only the line from the choice itself is
        // compared. The nothing-found case checks no line.
        testing::LogCapture log;
        c.event(*framework);
        EXPECT_EQ(stored().has_value(), c.kept) << c.name;
        EXPECT_EQ(updater->pending().value().has_value(), c.kept) << c.name;
        EXPECT_EQ(defaults.object(SoftwareUpdater::pendingKey) != nullptr, c.kept) << c.name;
        if (c.line) {
            EXPECT_EQ(log.messages(), std::vector<std::string>{c.line}) << c.name;
        }
    }
}

// The cases run in order on one updater. Cancelled, up-to-date and deferred codes in the
// framework's domain are not failures. A feed failure, or any code from another domain, reports
// the error's own message. The last case, with no error, shows that a clean cycle clears the
// failure left by the case before it.
TEST_F(SoftwareUpdaterTest, CycleFailuresCountOnlyOutsideTheFrameworksBenignCodes) {
    make();
    const std::string domain(UpdateError::frameworkDomain);
    struct Case {
        std::optional<UpdateError> error;
        std::optional<std::string> failure;
    };
    const std::vector<Case> cases{
        {UpdateError{domain, UpdateError::installationCanceled, "cancelled"}, std::nullopt},
        {UpdateError{domain, UpdateError::noUpdateFound, "up to date"}, std::nullopt},
        {UpdateError{domain, UpdateError::installationDeferred, "later"}, std::nullopt},
        {UpdateError{domain, UpdateError::feedFailed, "The update feed could not be read: timeout"},
         "The update feed could not be read: timeout"},
        {UpdateError{"elsewhere", UpdateError::noUpdateFound, "foreign 1001"}, "foreign 1001"},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        testing::LogCapture log;
        framework->lastCheckDate = dateFromUnixSeconds(1767225600);
        framework->delegate->cycleFinished(CheckKind::scheduled, c.error);
        EXPECT_EQ(updater->lastCheckFailure().value(), c.failure);
        // lastCheck is copied from the framework at the end of each cycle, whatever the outcome.
        EXPECT_EQ(updater->lastCheck().value(), framework->lastCheckDate);  // synced after the cycle
        EXPECT_EQ(log.messages().size(), c.failure ? 1u : 0u);
        if (c.failure) {
            EXPECT_EQ(log.messages()[0], "update check failed: " + *c.failure);
        }
    }
}

// Each switch reads back what the framework kept: the fake refuses to turn checks on, so the value
// stays false, while installs accept true. canCheck follows the framework's flag only once start()
// has run, and start reaches the framework exactly once.
TEST_F(SoftwareUpdaterTest, SwitchesShowWhatTheFrameworkKept) {
    make();
    framework->checks = false;
    framework->keepsChecksOff = true;
    updater->start();
    updater->setChecksAutomatically(true);
    EXPECT_FALSE(updater->checksAutomatically().value());
    updater->setInstallsAutomatically(true);
    EXPECT_TRUE(updater->installsAutomatically().value());
    // The can-check flag is followed after start.
    framework->canCheckFlag.set(true);
    EXPECT_TRUE(updater->canCheck().value());
    EXPECT_EQ(framework->starts, 1);
}

// Before anything is staged, sleep and lock neither install nor log. Once staged, each sleep or
// lock calls the held install callback again, so three events give three installs.
TEST_F(SoftwareUpdaterTest, InstallsUnattendedOnSleepAndLockOnlyWithAStagedUpdate) {
    make();
    updater->start();
    int installs = 0;
    {
        testing::LogCapture log;
        events.fire(SystemEvents::Event::screensDidSleep);
        events.fire(SystemEvents::Event::screenLocked);
        EXPECT_TRUE(log.messages().empty());
    }
    framework->delegate->stagedUpdate(item("2.1", "210"), [&installs] { ++installs; });
    EXPECT_EQ(updater->pending().value(), (PendingUpdate{"2.1", "210", Stage::ready}));
    testing::LogCapture log;
    events.fire(SystemEvents::Event::screensDidSleep);
    events.fire(SystemEvents::Event::screenLocked);
    events.fire(SystemEvents::Event::screensDidSleep);  // held, not used up
    EXPECT_EQ(installs, 3);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "update installing unattended reason=display slept",
                                  "update installing unattended reason=screen locked",
                                  "update installing unattended reason=display slept",
                              }));
    // Other events install nothing.
    events.fire(SystemEvents::Event::didWake);
    events.fire(SystemEvents::Event::screenUnlocked);
    EXPECT_EQ(installs, 3);
}

// Skipping, finding nothing, or finding a different build each drop the held install, so sleep and
// lock install nothing afterwards.
TEST_F(SoftwareUpdaterTest, AStagedInstallIsDroppedOnceItsBuildNoLongerWaits) {
    struct Case {
        const char* name;
        std::function<void(FakeUpdateFramework&)> event;
    };
    const std::vector<Case> cases{
        {"skipped", [](FakeUpdateFramework& f) { f.delegate->userChose(UpdateChoice::skip, item("2.1", "210"), {}); }},
        {"nothing found", [](FakeUpdateFramework& f) { f.delegate->foundNoUpdate({}); }},
        {"another build", [](FakeUpdateFramework& f) { f.delegate->foundValidUpdate(item("2.2", "220")); }},
    };
    for (const Case& c : cases) {
        updater.reset();
        make();
        updater->start();
        int installs = 0;
        framework->delegate->stagedUpdate(item("2.1", "210"), [&installs] { ++installs; });
        c.event(*framework);
        EXPECT_FALSE(updater->hasStagedInstall()) << c.name;
        events.fire(SystemEvents::Event::screensDidSleep);
        events.fire(SystemEvents::Event::screenLocked);
        EXPECT_EQ(installs, 0) << c.name;
        // The row then asks for a check instead.
        updater->installPending();
        EXPECT_EQ(framework->userChecks, 1) << c.name;
    }
}

// installPending either runs the held install or, when none is held, starts one user check, never
// both. It logs only the install.
TEST_F(SoftwareUpdaterTest, TheRowInstallsAStagedUpdateElseChecks) {
    make();
    updater->installPending();
    EXPECT_EQ(framework->userChecks, 1);
    int installs = 0;
    framework->delegate->stagedUpdate(item("2.1", "210"), [&installs] { ++installs; });
    testing::LogCapture log;
    updater->installPending();
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(framework->userChecks, 1);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"update install requested from the row"});
    // The same build found again keeps its held install.
    framework->delegate->foundValidUpdate(item("2.1", "210"));
    EXPECT_TRUE(updater->hasStagedInstall());
}

// The feed address is read from the defaults on every call, so a value set after the updater was
// built takes effect. A value that is not a string counts as no override.
TEST_F(SoftwareUpdaterTest, TheFeedOverrideComesFromTheDefaults) {
    make();
    EXPECT_EQ(framework->delegate->feedAddress(), std::nullopt);
    defaults.set(SoftwareUpdater::feedKey, "https://127.0.0.1:8443/feed.json");
    EXPECT_EQ(framework->delegate->feedAddress(), "https://127.0.0.1:8443/feed.json");
    defaults.set(SoftwareUpdater::feedKey, 7);
    EXPECT_EQ(framework->delegate->feedAddress(), std::nullopt);
}

}  // namespace
}  // namespace corvane
