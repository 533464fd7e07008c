/*
 * Tests UpdateAnnouncer, which turns updates found by SoftwareUpdater into one user notification
 * per new version. The static shouldAnnounce rule and the title and body texts are checked
 * directly. The fixture drives a FakeUpdateFramework's delegate to report updates, answers
 * permission through NotificationCenterFake, and reads the announced version back from
 * UserDefaults, which is how a relaunch knows a version was already announced. Clicking the
 * notification with the update.available identifier starts a user check until stop.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Update/UserDefaults.h"
#include "CorvaneUI/Desktop/Fake/NotificationCenterFake.h"
#include "CorvaneUI/Services/NotificationAuthority.h"
#include "CorvaneUI/Services/SoftwareUpdater.h"
#include "CorvaneUI/Services/UpdateAnnouncer.h"
#include "tests/Services/FakeUpdateFramework.h"
#include "tests/Services/LogCapture.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {
namespace {

using testing::FakeUpdateFramework;
using testing::item;

class UpdateAnnouncerTest : public ::testing::Test {
protected:
    // The updater takes ownership of the fake framework; the raw pointer is kept so tests can
    // reach its delegate and its count of user checks.
    UpdateAnnouncerTest() {
        defaults = std::make_unique<UserDefaults>(folder.path() / "defaults.json");
        auto owned = std::make_unique<FakeUpdateFramework>();
        framework = owned.get();
        updater = std::make_unique<SoftwareUpdater>(*defaults, std::move(owned), "200", nullptr);
        announcer = std::make_unique<UpdateAnnouncer>(*updater, authority, *defaults, *queue, "2.0");
    }
    ~UpdateAnnouncerTest() override {
        // The announcer goes first because it was built over *updater; resetting the updater then
        // destroys the framework that framework points to.
        announcer.reset();
        updater.reset();
    }
    void grant() {
        authority.request(std::string("test"));
        ASSERT_TRUE(center.answer(true));
        time.runUntilIdle();
    }
    // Reports an update through the framework's delegate, then drains the queue so the announcer
    // has reacted.
    void find(const std::string& version, const std::string& build) {
        framework->delegate->foundValidUpdate(item(version, build));
        time.runUntilIdle();
    }

    testing::TemporaryDirectory folder;
    VirtualTime time;
    std::unique_ptr<MainQueue> queue = time.makeMainQueue();
    NotificationCenterFake center;
    NotificationAuthority authority{center};
    std::unique_ptr<UserDefaults> defaults;
    FakeUpdateFramework* framework = nullptr;
    std::unique_ptr<SoftwareUpdater> updater;
    std::unique_ptr<UpdateAnnouncer> announcer;
};

// An update is announced only when a non-empty pending version differs from the one stored as
// announced and installs are not automatic.
TEST(UpdateAnnouncerRule, AnnouncesAVersionNotAnnouncedBeforeUnlessInstallsAreAutomatic) {
    struct Case {
        std::optional<std::string> pending;
        std::optional<std::string> announced;
        bool automatic;
        bool announce;
    };
    const std::vector<Case> cases{
        {"2.1", std::nullopt, false, true}, {"2.1", "2.0", false, true},  {"2.1", "2.1", false, false},
        {"2.1", std::nullopt, true, false}, {"", std::nullopt, false, false}, {std::nullopt, "2.0", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateAnnouncer::shouldAnnounce(c.pending, c.announced, c.automatic), c.announce)
            << c.pending.value_or("none") << " / " << c.announced.value_or("none");
}

TEST(UpdateAnnouncerText, TitleAndBodyNameTheVersions) {
    EXPECT_EQ(UpdateAnnouncer::title("2.1"), "Rezavodi 2.1 is available");
    EXPECT_EQ(UpdateAnnouncer::body("2.0"), "You are running 2.0. Click to install it.");
    EXPECT_EQ(UpdateAnnouncer::body(std::nullopt), "You are running an older version. Click to install it.");
}

// Two starts, a repeated find and a download of the same 2.1 produce one notification and one log
// line, and 2.2 then announces again. A new announcer over the same defaults, which now hold 2.2,
// stays silent while 2.2 is still pending.
TEST_F(UpdateAnnouncerTest, AnnouncesAVersionOnceAndANewVersionAgain) {
    grant();
    testing::LogCapture log;
    announcer->start();
    announcer->start();  // one loop, one pass
    find("2.1", "210");
    find("2.1", "210");
    framework->delegate->downloadedUpdate(item("2.1", "210"));
    time.runUntilIdle();
    ASSERT_EQ(center.added().size(), 1u);
    EXPECT_EQ(center.added()[0].identifier, "update.available");
    EXPECT_EQ(center.added()[0].content.title, "Rezavodi 2.1 is available");
    EXPECT_EQ(center.added()[0].content.body, "You are running 2.0. Click to install it.");
    EXPECT_EQ(defaults->string(UpdateAnnouncer::announcedKey), "2.1");
    std::vector<std::string> posted;
    for (const std::string& line : log.messages())
        if (line.starts_with("update notification")) posted.push_back(line);
    EXPECT_EQ(posted, std::vector<std::string>{"update notification posted version=2.1"});

    find("2.2", "220");
    ASSERT_EQ(center.added().size(), 2u);
    EXPECT_EQ(center.added()[1].content.title, "Rezavodi 2.2 is available");
    EXPECT_EQ(defaults->string(UpdateAnnouncer::announcedKey), "2.2");

    // A relaunch with the same version waiting announces nothing.
    announcer = std::make_unique<UpdateAnnouncer>(*updater, authority, *defaults, *queue, "2.0");
    announcer->start();
    time.runUntilIdle();
    EXPECT_EQ(center.added().size(), 2u);
}

// Neither an automatic-install period nor an empty version posts anything or records an announced
// version.
TEST_F(UpdateAnnouncerTest, NothingWhileInstallsAreAutomaticOrTheVersionIsEmpty) {
    grant();
    announcer->start();
    updater->setInstallsAutomatically(true);
    find("2.1", "210");
    updater->setInstallsAutomatically(false);
    find("", "211");
    EXPECT_TRUE(center.added().empty());
    EXPECT_EQ(defaults->string(UpdateAnnouncer::announcedKey), std::nullopt);
}

// Without earlier permission, the announcer asks for it itself, posts only once the grant arrives,
// and records 2.1 at that point.
TEST_F(UpdateAnnouncerTest, WaitsForPermissionAndAnnouncesOnceGranted) {
    announcer->start();
    find("2.1", "210");
    EXPECT_TRUE(center.added().empty());
    EXPECT_EQ(center.pendingRequests(), 1u);  // the announcer asked
    ASSERT_TRUE(center.answer(true));
    time.runUntilIdle();
    ASSERT_EQ(center.added().size(), 1u);
    EXPECT_EQ(defaults->string(UpdateAnnouncer::announcedKey), "2.1");
}

TEST_F(UpdateAnnouncerTest, AClickStartsACheckUntilStopped) {
    grant();
    announcer->start();
    find("2.1", "210");
    center.click("update.available");
    time.runUntilIdle();
    EXPECT_EQ(framework->userChecks, 1);
    // After stopping, a second click leaves userChecks at 1.
    announcer->stop();
    EXPECT_FALSE(announcer->isRunning());
    center.click("update.available");
    time.runUntilIdle();
    EXPECT_EQ(framework->userChecks, 1);
    // Stopped, it announces nothing new.
    find("2.2", "220");
    EXPECT_EQ(center.added().size(), 1u);
}

}  // namespace
}  // namespace corvane
