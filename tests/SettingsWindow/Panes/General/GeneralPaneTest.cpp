// The General pane: its words and rules as tables (interval rows, the login
// item's refusal, the updater's section with and without an updater, relative
// dates), then the pane itself offscreen over a real store: every switch and menu
// writes its setting, edits made elsewhere show, a refused login item springs
// back with its caution, and the updater's controls stay disabled without one.
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include "CorvaneKit/Update/UserDefaults.h"
#include "CorvaneUI/Desktop/Fake/LoginItemServiceFake.h"
#include "CorvaneUI/Services/SoftwareUpdater.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsCaution.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsFootnote.h"
#include "CorvaneUI/SettingsWindow/Panes/General/GeneralPane.h"
#include "CorvaneUI/SettingsWindow/Panes/General/GeneralPaneModel.h"
#include "tests/Services/FakeUpdateFramework.h"
#include "tests/SettingsWindow/SettingsStoreRig.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// MARK: the model

TEST(GeneralPaneModelTest, IntervalRowsAreTheSevenOfferedIntervalsWithTheirLabels) {
    const std::vector<GeneralPaneModel::IntervalChoice> expected{
        {0.5, "500 ms"},     {1, "1 second"},    {2, "2 seconds"},   {3, "3 seconds"},
        {5, "5 seconds"},    {10, "10 seconds"}, {30, "30 seconds"},
    };
    EXPECT_EQ(GeneralPaneModel::intervalChoices(), expected);
}

TEST(GeneralPaneModelTest, AStoredIntervalSelectsItsRowOrNone) {
    const struct {
        double stored;
        std::optional<size_t> row;
    } cases[] = {
        {0.5, 0}, {1, 1}, {2, 2}, {30, 6},
        // From an edited file: kept in the store, but no row matches it.
        {4, std::nullopt}, {60, std::nullopt}, {0.75, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(GeneralPaneModel::intervalRow(c.stored), c.row) << c.stored;
}

TEST(GeneralPaneModelTest, TheLoginItemRefusalNamesWhatWasRefused) {
    EXPECT_EQ(GeneralPaneModel::loginItemRefusal(true, "Operation not permitted"),
              "The login item could not be registered: Operation not permitted");
    EXPECT_EQ(GeneralPaneModel::loginItemRefusal(false, "No space left on device"),
              "The login item could not be removed: No space left on device");
}

TEST(GeneralPaneModelTest, TheCheckNowHintNamesTheFeedsServerOrSaysThatNothingIsChecked) {
    const std::string nothing = "This build checks for no updates: it has no update feed.";
    const struct {
        std::string feedAddress;  // empty: none, or no updater
        std::string hint;
    } cases[] = {
        {"https://updates.example.org/rezavodi/feed.json", "Asks updates.example.org whether a newer version exists"},
        {"https://someone@feed.example.net:8443/feed.json?channel=beta",
         "Asks feed.example.net whether a newer version exists"},
        {"", nothing},
    };
    for (const auto& c : cases) EXPECT_EQ(GeneralPaneModel::checkNowHint(c.feedAddress), c.hint) << c.feedAddress;
    EXPECT_EQ(GeneralPaneModel::noFeedNote, nothing);
}

TEST(GeneralPaneModelTest, TheUpdatesSectionFollowsTheUpdater) {
    // Every relative date below is measured from this one fixed instant, so "3 minutes ago" does
    // not depend on when the test runs.
    const Date now = dateFromUnixSeconds(1'767'225'600);
    // Idle leaves the other facts defaulted, so it has a feed and no last check or failure; its
    // all-enabled row below relies on that.
    const GeneralPaneModel::UpdaterFacts idle{.canCheck = true, .checksAutomatically = true, .installsAutomatically = true};
    // Manual turns off automatic checks and also leaves no check able to start, so Check Now and
    // the installs switch both go disabled.
    GeneralPaneModel::UpdaterFacts manual = idle;
    manual.checksAutomatically = false;
    manual.canCheck = false;
    GeneralPaneModel::UpdaterFacts checked = idle;
    checked.lastCheck = now - 3min;
    GeneralPaneModel::UpdaterFacts failedToo = checked;
    failedToo.lastCheckFailure = "The server could not be reached.";
    GeneralPaneModel::UpdaterFacts failedOnly = idle;
    failedOnly.lastCheckFailure = "Timed out.";
    // Built without a feed, with the framework's switches as it keeps them.
    GeneralPaneModel::UpdaterFacts noFeed = idle;
    noFeed.hasFeed = false;
    noFeed.canCheck = false;
    // A last check kept from before, with no feed now: the date note still shows, but only after
    // the no-feed note.
    GeneralPaneModel::UpdaterFacts noFeedChecked = noFeed;
    noFeedChecked.lastCheck = now - 3min;
    const std::string noFeedNote(GeneralPaneModel::noFeedNote);

    // The section's five flags read, as the rows bear out: Check Now enabled, automatic-checks
    // switch enabled, its value, installs switch enabled, its value; then the notes in their
    // order.
    const struct {
        const char* name;
        std::optional<GeneralPaneModel::UpdaterFacts> updater;
        GeneralPaneModel::UpdatesSection section;
    } cases[] = {
        // Without an updater: all disabled, automatic checks shown on, installs off.
        {"none", std::nullopt, {false, false, true, false, false, {}}},
        {"idle", idle, {true, true, true, true, true, {}}},
        // Installs depend on automatic checks: disabled, but the value still shows.
        {"manual", manual, {false, true, false, false, true, {}}},
        {"checked", checked, {true, true, true, true, true, {"Last checked 3 minutes ago."}}},
        {"checked and failed",
         failedToo,
         {true, true, true, true, true,
          {"Last checked 3 minutes ago.", "The last check failed: The server could not be reached."}}},
        {"failed, never checked", failedOnly, {true, true, true, true, true, {"The last check failed: Timed out."}}},
        // Nothing can check: every control disabled, nothing shown as on, and why.
        {"no feed", noFeed, {false, false, false, false, false, {noFeedNote}}},
        {"no feed, checked by an earlier build", noFeedChecked,
         {false, false, false, false, false, {noFeedNote, "Last checked 3 minutes ago."}}},
    };
    // The case name is streamed into the failure so a mismatch says which updater state broke.
    for (const auto& c : cases) EXPECT_EQ(GeneralPaneModel::updatesSection(c.updater, now), c.section) << c.name;
    // No note exists without an updater or without a last check date; a failure alone does not
    // make a date note.
    EXPECT_EQ(GeneralPaneModel::lastCheckedNote(std::nullopt, now), std::nullopt);
    EXPECT_EQ(GeneralPaneModel::lastCheckedNote(idle, now), std::nullopt);
}

// Each case passes now - before, so a positive offset lies in the past and a negative one in the
// future.
TEST(GeneralPaneModelTest, RelativeDatesUseTheLargestWholeUnitInWords) {
    const Date now = dateFromUnixSeconds(1'767'225'600);
    const struct {
        std::chrono::milliseconds before;  // negative: in the future
        const char* text;
    } cases[] = {
        {0ms, "just now"},
        {999ms, "just now"},
        {1s, "1 second ago"},
        {59s, "59 seconds ago"},
        {60s, "1 minute ago"},
        {119s, "1 minute ago"},
        {59min, "59 minutes ago"},
        {2h, "2 hours ago"},
        {24h, "1 day ago"},
        {6 * 24h, "6 days ago"},
        {7 * 24h, "1 week ago"},
        {40 * 24h, "1 month ago"},
        {400 * 24h, "1 year ago"},
        {-2min, "in 2 minutes"},
        {-1s, "in 1 second"},
    };
    // The unit is found by flooring to the largest whole unit: 119 s gives 1 minute, 40 days gives
    // 1 month, and 999 ms is under a second, so "just now".
    for (const auto& c : cases) EXPECT_EQ(GeneralPaneModel::relativeDescription(now - c.before, now), c.text) << c.before.count();
}

// MARK: the pane

class GeneralPaneTest : public ::testing::Test {
protected:
    // The default pane has neither a login item nor an updater; tests that need one call build
    // again.
    void SetUp() override { build(); }

    // Replacing pane destroys the previous one first, so a test can rebuild with another context
    // and findChild sees only the new widgets.
    void build(LoginItemService* loginItem = nullptr, SoftwareUpdater* updater = nullptr) {
        pane = std::make_unique<GeneralPane>(
            SettingsPaneContext{.settings = rig.store.get(), .updater = updater, .loginItem = loginItem});
        // The pane is shown, so layouts run and isVisibleTo answers, but it never appears on a
        // screen.
        pane->setAttribute(Qt::WA_DontShowOnScreen);
        // At 1100 px tall the sections fit; the caution test shrinks the height to 420 so the page
        // scrolls.
        pane->resize(560, 1100);
        pane->show();
    }

    // Controls are looked up by object name. A missing one records a failure but still returns
    // null, so callers assert before use.
    template <typename W>
    W* control(const char* name) {
        W* found = pane->findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The store is read afresh on each call, so the result reflects any write the pane has just
    // made.
    const GeneralSettings& general() const { return rig.store->settings().general; }

    // rig is declared before pane, so the pane is destroyed first and never outlives the store it
    // holds.
    testing::SettingsStoreRig rig;
    std::unique_ptr<GeneralPane> pane;
};

// The whole GeneralSettings is compared, so a switch that also touched another field would fail.
// The second click must restore the exact starting value.
TEST_F(GeneralPaneTest, EachSwitchWritesItsOwnSettingAndNothingElse) {
    const struct {
        const char* name;
        bool GeneralSettings::*field;
    } cases[] = {
        {"launchAtLogin", &GeneralSettings::launchAtLogin},
        {"showsDockIcon", &GeneralSettings::showsDockIcon},
        {"throttlesWhenOccluded", &GeneralSettings::throttlesWhenOccluded},
        {"pausesOnLowPower", &GeneralSettings::pausesOnLowPower},
        {"showsPercentSign", &GeneralSettings::showsPercentSign},
        {"fetchesPublicIP", &GeneralSettings::fetchesPublicIP},
    };
    for (const auto& c : cases) {
        QCheckBox* box = control<QCheckBox>(c.name);
        ASSERT_NE(box, nullptr);
        const GeneralSettings before = general();
        // Before any click, the box must already show the stored value.
        EXPECT_EQ(box->isChecked(), before.*c.field) << c.name;

        QTest::mouseClick(box, Qt::LeftButton);
        GeneralSettings expected = before;
        expected.*c.field = !(before.*c.field);
        EXPECT_EQ(general(), expected) << c.name;
        EXPECT_EQ(box->isChecked(), expected.*c.field) << c.name;

        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(general(), before) << c.name;
    }
}

// The section is reset and delivered before each key, so every case starts from the defaults. The
// interval starts at 2 s, row 2, so Down moves to row 3, 3 s, and Home moves to row 0, 0.5 s.
// byteUnitStyle starts on Decimal, so Up selects Binary.
TEST_F(GeneralPaneTest, EachMenuWritesTheChosenValue) {
    const struct {
        const char* name;
        Qt::Key key;
        std::function<bool(const GeneralSettings&)> holds;
    } cases[] = {
        {"updateInterval", Qt::Key_Down, [](const GeneralSettings& g) { return g.updateInterval == 3; }},
        {"updateInterval", Qt::Key_Home, [](const GeneralSettings& g) { return g.updateInterval == 0.5; }},
        {"temperatureUnit", Qt::Key_Down,
         [](const GeneralSettings& g) { return g.temperatureUnit == TemperatureUnit::fahrenheit; }},
        {"networkRateUnit", Qt::Key_Down,
         [](const GeneralSettings& g) { return g.networkRateUnit == NetworkRateUnit::bits; }},
        {"byteUnitStyle", Qt::Key_Up,
         [](const GeneralSettings& g) { return g.byteUnitStyle == ByteUnitStyle::binary; }},
    };
    for (const auto& c : cases) {
        rig.store->resetSection(SettingsStore::SettingsSection::general);
        rig.deliver();
        QComboBox* menu = control<QComboBox>(c.name);
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, c.key);
        // On failure the message also names the text the menu shows, to tell a wrong row from an
        // unwritten setting.
        EXPECT_TRUE(c.holds(general())) << c.name << " " << menu->currentText().toStdString();
    }
}

// The interval labels must match GeneralPaneModel::intervalChoices row for row, since a row index
// is what maps to a stored value.
TEST_F(GeneralPaneTest, TheMenusShowTheLabelsOfTheirChoices) {
    const struct {
        const char* name;
        QStringList items;
    } cases[] = {
        {"updateInterval",
         {"500 ms", "1 second", "2 seconds", "3 seconds", "5 seconds", "10 seconds", "30 seconds"}},
        {"temperatureUnit", {"Celsius (°C)", "Fahrenheit (°F)"}},
        {"networkRateUnit", {"Bytes per second (MB/s)", "Bits per second (Mbps)"}},
        {"byteUnitStyle", {"Binary (1 GB = 1024 MB)", "Decimal (1 GB = 1000 MB)"}},
    };
    for (const auto& c : cases) {
        QComboBox* menu = control<QComboBox>(c.name);
        ASSERT_NE(menu, nullptr);
        QStringList items;
        for (int i = 0; i < menu->count(); ++i) items << menu->itemText(i);
        EXPECT_EQ(items, c.items) << c.name;
    }
    // A fresh store's default interval is 2 s, so that row is current.
    EXPECT_EQ(control<QComboBox>("updateInterval")->currentText(), "2 seconds");
}

// The edit is made through the store, not the pane, then delivered. The pane must follow it, and
// must not write back a value it cannot show.
TEST_F(GeneralPaneTest, EditsMadeElsewhereShowAndAnUnofferedIntervalSelectsNoRow) {
    rig.store->update([](Settings& s) {
        s.general.fetchesPublicIP = true;
        s.general.updateInterval = 4;
        s.general.temperatureUnit = TemperatureUnit::fahrenheit;
    });
    rig.deliver();
    EXPECT_TRUE(control<QCheckBox>("fetchesPublicIP")->isChecked());
    // 4 s lies between the 3 s and 5 s rows, and only an exact match selects a row, so the menu
    // shows no row, index -1.
    EXPECT_EQ(control<QComboBox>("updateInterval")->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>("temperatureUnit")->currentIndex(), 1);
    EXPECT_EQ(general().updateInterval, 4);  // showing it changed nothing

    // A new pane reads the store once built and must reach the same state without any delivery.
    build();  // a pane made afresh reads the same
    EXPECT_EQ(control<QComboBox>("updateInterval")->currentIndex(), -1);
    EXPECT_EQ(general().updateInterval, 4);
}

TEST_F(GeneralPaneTest, ARefusedLoginItemSpringsBackWithItsCautionUntilAChangeSucceeds) {
    std::optional<std::string> refusal = "Permission denied";
    bool desktopStartsUs = true;
    std::vector<bool> asked;
    pane->setLoginItem({.synchronize =
                            [&](bool enabled) {
                                asked.push_back(enabled);
                                if (!refusal) desktopStartsUs = enabled;
                                return refusal;
                            },
                        .isEnabled = [&] { return desktopStartsUs; }});
    QCheckBox* box = control<QCheckBox>("launchAtLogin");
    // The scenario needs the default store to start with launch at login on.
    ASSERT_TRUE(general().launchAtLogin);

    // Switching off is refused: the setting goes back to what the desktop says.
    QTest::mouseClick(box, Qt::LeftButton);
    // The click asks the desktop for the new value, false, exactly once.
    EXPECT_EQ(asked, std::vector<bool>{false});
    EXPECT_TRUE(general().launchAtLogin);
    EXPECT_TRUE(box->isChecked());
    ASSERT_TRUE(pane->loginItemError());
    EXPECT_EQ(*pane->loginItemError(), "The login item could not be removed: Permission denied");
    // The caution is found by type, since it has no object name.
    auto* caution = pane->findChild<SettingsCaution*>();
    ASSERT_NE(caution, nullptr);
    EXPECT_EQ(caution->text().toStdString(), *pane->loginItemError());
    EXPECT_TRUE(caution->isVisibleTo(pane.get()));

    // Now it works: the caution goes.
    refusal.reset();
    QTest::mouseClick(box, Qt::LeftButton);
    // With the refusal cleared, the same click now succeeds: the desktop, the store and the box
    // all turn off.
    EXPECT_EQ(asked, (std::vector<bool>{false, false}));
    EXPECT_FALSE(general().launchAtLogin);
    EXPECT_FALSE(desktopStartsUs);
    EXPECT_EQ(pane->loginItemError(), std::nullopt);
    // Null means the caution widget is removed from the pane once a change succeeds, not just
    // hidden.
    EXPECT_EQ(pane->findChild<SettingsCaution*>(), nullptr);

    // Switching on is refused: "register", and the switch stays off.
    refusal = "No such service";
    // Turning on while refused uses the "registered" wording, and the desktop still says off, so
    // the switch goes back to off.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(general().launchAtLogin);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(pane->loginItemError(), "The login item could not be registered: No such service");
}

// Through a LoginItemService, the switch turns into register and unregister calls. Afterwards the
// setting follows the service's status, not the click.
TEST_F(GeneralPaneTest, AContextWithTheDesktopsLoginItemAppliesTheSwitchToIt) {
    LoginItemServiceFake desktop;
    desktop.setStatus(LoginItemService::Status::enabled);
    build(&desktop);
    QCheckBox* box = control<QCheckBox>("launchAtLogin");

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(desktop.calls(), std::vector<std::string>{"unregister"});
    EXPECT_EQ(desktop.status(), LoginItemService::Status::notRegistered);
    EXPECT_FALSE(general().launchAtLogin);

    desktop.registerRefusal = "cannot create the folder /x/autostart: Not a directory";
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(desktop.calls(), (std::vector<std::string>{"unregister", "register"}));
    EXPECT_FALSE(general().launchAtLogin) << "the desktop's real state, not the click";
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(pane->loginItemError(),
              "The login item could not be registered: cannot create the folder /x/autostart: Not a directory");
}

// With no login item, a click writes the setting directly. No refusal is possible, so no caution
// appears.
TEST_F(GeneralPaneTest, WithoutALoginItemTheSwitchOnlyEditsTheSetting) {
    QTest::mouseClick(control<QCheckBox>("launchAtLogin"), Qt::LeftButton);
    EXPECT_FALSE(general().launchAtLogin);
    EXPECT_EQ(pane->loginItemError(), std::nullopt);
    EXPECT_EQ(pane->findChild<SettingsCaution*>(), nullptr);
}

// A refusal names the autostart folder, and a path can be longer than a line.
// However the pane is sized (shorter than its sections, so it scrolls, as in the
// settings window; or narrower than the caution would like), the caution wraps
// inside the pane and is as tall as all its lines at the width it got, with the
// next row under it. A sentence of ordinary words wraps the same way.
TEST_F(GeneralPaneTest, ALongLoginCautionShowsAllItsLinesInsideThePane) {
    // Six long segments make the refusal longer than one line at every tested width.
    std::string folder = "/home/someone";
    for (int i = 0; i < 6; ++i) folder += "/a-folder-with-a-rather-long-name";
    const std::string path = folder + "/autostart";
    const std::string refusal = "cannot create the folder " + path + ": Not a directory";
    const struct {
        const char* name;
        QSize pane;
        std::string refusal;
    } cases[] = {
        {"a long path, in a pane that scrolls", {560, 420}, refusal},
        {"a long path, in a narrow pane", {420, 1100}, refusal},
        {"a long path, in a wide pane", {760, 1100}, refusal},
        {"ordinary words, in a pane that scrolls", {560, 420},
         "the desktop did not answer the request, and asking it again later may work as it did before"},
    };
    // Each case builds a fresh pane, so captions and sizes from the previous case do not carry
    // over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        pane->resize(c.pane);
        // c is captured by reference. This is sound here because the pane using the lambda is
        // replaced before c goes away. The lambda always refuses while isEnabled says on, so the
        // click off is refused with the "removed" wording.
        pane->setLoginItem({.synchronize = [&](bool) { return std::optional<std::string>(c.refusal); },
                            .isEnabled = [] { return true; }});
        QTest::mouseClick(control<QCheckBox>("launchAtLogin"), Qt::LeftButton);
        // Lets the layout requests posted by the caution's appearance run before geometry is
        // measured.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        auto* caution = pane->findChild<SettingsCaution*>();
        ASSERT_NE(caution, nullptr);
        QLabel* label = caution->label();
        const QString text = caution->text();
        ASSERT_EQ(text.toStdString(), "The login item could not be removed: " + c.refusal);

        // Inside the pane: the page is no wider than what shows of it.
        auto* scroll = pane->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // A page wider than the viewport would scroll sideways and hide the end of the caution.
        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
        const int right = label->mapTo(scroll->viewport(), QPoint(label->width(), 0)).x();
        EXPECT_LE(right, scroll->viewport()->width());

        // As tall as its lines at its width: not one line cut off, nothing spare.
        EXPECT_EQ(label->height(), label->heightForWidth(label->width()));
        // And that is every line the text needs at that width.
        const QFontMetricsF metrics(label->font());
        // This is a lower bound on the line count: text 900 px wide in a 400 px label gives
        // ceil(2.25) = 3 lines. Wrapping at word breaks only adds lines, so the label must be at
        // least 3 line heights tall.
        const double lines = std::ceil(metrics.horizontalAdvance(text) / label->width());
        EXPECT_GE(lines, 2) << "the fixture must need more than one line";
        EXPECT_GE(label->height(), std::floor(lines * metrics.height()));

        // The Dock switch's row starts under the caution.
        QWidget* dock = control<QCheckBox>("showsDockIcon");
        ASSERT_NE(dock, nullptr);
        // Compares pane coordinates: the Dock row's top must not be above the caution's bottom
        // edge.
        EXPECT_GE(dock->mapTo(pane.get(), QPoint(0, 0)).y(),
                  caution->mapTo(pane.get(), QPoint(0, caution->height())).y());
    }
}

// Each click hands the value just stored to the action. The default is off, so two clicks give on,
// then off.
TEST_F(GeneralPaneTest, TheDockSwitchHandsTheStoredValueToItsAction) {
    std::vector<bool> shown;
    pane->setDockIconAction([&](bool shows) { shown.push_back(shows); });
    QCheckBox* box = control<QCheckBox>("showsDockIcon");
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    EXPECT_FALSE(general().showsDockIcon);
}

// Without an updater, automatic checks show as on and installs as off. Both are disabled, so
// clicks on them reach nothing and the whole Settings stays equal.
TEST_F(GeneralPaneTest, WithoutAnUpdaterItsControlsAreDisabledAndClicksChangeNothing) {
    auto* checkNow = control<QPushButton>("checkNow");
    auto* checks = control<QCheckBox>("checksAutomatically");
    auto* installs = control<QCheckBox>("installsAutomatically");
    ASSERT_TRUE(checkNow && checks && installs);
    EXPECT_EQ(checkNow->text(), "Check Now…");
    EXPECT_FALSE(checkNow->isEnabled());
    EXPECT_FALSE(checks->isEnabled());
    EXPECT_TRUE(checks->isChecked());
    EXPECT_FALSE(installs->isEnabled());
    EXPECT_FALSE(installs->isChecked());

    const Settings before = rig.store->settings();
    QTest::mouseClick(checks, Qt::LeftButton);
    QTest::mouseClick(installs, Qt::LeftButton);
    EXPECT_TRUE(checks->isChecked());
    EXPECT_FALSE(installs->isChecked());
    EXPECT_EQ(rig.store->settings(), before);

    // The only footnote is the privacy one: no notes on update checks.
    const auto notes = pane->findChildren<SettingsFootnote*>();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.front()->text(),
              "Left off, the Network module shows your local addresses only and Rezavodi contacts nothing.");
}

// The pane over a software updater whose framework the test drives.
class GeneralPaneUpdaterTest : public GeneralPaneTest {
protected:
    // The test must configure the fake framework before buildWithUpdater builds the updater and
    // the pane.
    void SetUp() override {}  // built once the test has set the framework up
    // Members of this class are destroyed before the base's pane, so the pane is reset here first
    // to keep it from reading a destroyed updater.
    void TearDown() override { pane.reset(); }  // before the updater it reads

    void buildWithUpdater() {
        // Ownership of the fake framework moves into the updater; the framework reference stays
        // valid because the object itself does not move.
        updater.emplace(defaults, std::move(owned), "200", nullptr);
        // The updater is started before the pane is built, so the pane reads a started updater's
        // state.
        updater->start();
        build(nullptr, &*updater);
        checkNow = control<QPushButton>("checkNow");
        checks = control<QCheckBox>("checksAutomatically");
        installs = control<QCheckBox>("installsAutomatically");
    }

    testing::TemporaryDirectory folder;
    UserDefaults defaults{folder.path() / "defaults.json"};
    std::unique_ptr<testing::FakeUpdateFramework> owned = std::make_unique<testing::FakeUpdateFramework>();
    testing::FakeUpdateFramework& framework = *owned;
    std::optional<SoftwareUpdater> updater;
    QPushButton* checkNow = nullptr;
    QCheckBox* checks = nullptr;
    QCheckBox* installs = nullptr;
};

// The framework's checks switch is on, yet with no feed the pane shows it off and disables it.
// Check Now's accessible description carries the no-feed note.
TEST_F(GeneralPaneUpdaterTest, WithoutAFeedItSaysSoAndNothingLooksOnOrClickable) {
    framework.feed.clear();
    framework.checks = true;  // the framework's own switch, which can do nothing here
    buildWithUpdater();
    ASSERT_TRUE(checkNow && checks && installs);
    EXPECT_FALSE(checkNow->isEnabled());
    EXPECT_FALSE(checks->isEnabled());
    EXPECT_FALSE(checks->isChecked());
    EXPECT_FALSE(installs->isEnabled());
    EXPECT_FALSE(installs->isChecked());
    EXPECT_EQ(checkNow->accessibleDescription().toStdString(), GeneralPaneModel::noFeedNote);

    // One line says why, shown in the section, before the privacy footnote.
    std::vector<QString> texts;
    // Only visible footnotes count. The no-feed note comes first, then the privacy footnote.
    for (const auto* note : pane->findChildren<SettingsFootnote*>())
        if (note->isVisibleTo(pane.get())) texts.push_back(note->text());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].toStdString(), GeneralPaneModel::noFeedNote);
}

// With a feed but nothing yet able to check, only Check Now is disabled. Its description names the
// feed's host.
TEST_F(GeneralPaneUpdaterTest, ItsControlsFollowItAndWriteIntoIt) {
    buildWithUpdater();
    ASSERT_TRUE(checkNow && checks && installs);
    EXPECT_FALSE(checkNow->isEnabled());  // no check can start yet
    EXPECT_EQ(checkNow->accessibleDescription(), "Asks updates.test whether a newer version exists");
    EXPECT_TRUE(checks->isEnabled());
    EXPECT_TRUE(installs->isEnabled());

    // Setting the flag enables Check Now with no delivery step, so the pane follows the updater's
    // flag directly.
    framework.canCheckFlag.set(true);
    EXPECT_TRUE(checkNow->isEnabled());
    QTest::mouseClick(checkNow, Qt::LeftButton);
    EXPECT_EQ(framework.userChecks, 1);

    // The installs switch writes into the framework's downloads switch, not the settings store.
    QTest::mouseClick(installs, Qt::LeftButton);
    EXPECT_TRUE(framework.downloads);
    EXPECT_TRUE(installs->isChecked());
    // The framework keeps checks off: the switch shows what it kept, and
    // installing on its own is disabled but keeps its value.
    framework.keepsChecksOff = true;
    // The framework refuses to turn checks on. The switch shows the framework's kept value, and
    // installs goes disabled while still showing its value.
    QTest::mouseClick(checks, Qt::LeftButton);
    EXPECT_FALSE(framework.checks);
    EXPECT_FALSE(checks->isChecked());
    EXPECT_FALSE(installs->isEnabled());
    EXPECT_TRUE(installs->isChecked());

    // A cycle that ended badly leaves its notes, the date first.
    framework.lastCheckDate = WallClock::now();
    framework.delegate->cycleFinished(CheckKind::userInitiated,
                                      UpdateError{std::string(UpdateError::frameworkDomain), UpdateError::feedFailed,
                                                  "The update server answered 500 for the feed."});
    std::vector<QString> texts;
    for (const auto* note : pane->findChildren<SettingsFootnote*>()) texts.push_back(note->text());
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(texts[0].startsWith("Last checked ")) << texts[0].toStdString();
    EXPECT_EQ(texts[1], "The last check failed: The update server answered 500 for the feed.");
}

}  // namespace
}  // namespace corvane
