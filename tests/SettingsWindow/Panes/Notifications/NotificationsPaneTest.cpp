// The Notifications pane: its words and rules as tables (ranges and clamps, the
// summary sentence, the spoken values, the permission notice, a rule's row),
// then the pane itself offscreen over a real store, a scripted notification
// centre and an engine whose snapshot the test sets: the master switch asks only
// an undetermined authority, the notice follows the authority's answer, each
// rule control writes its own field of its own rule, typed thresholds are
// clamped, and a collector that cannot report here turns its rows into badges.
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/Design/AccessibleValue.h"
#include "CorvaneUI/Desktop/Fake/NotificationCenterFake.h"
#include "CorvaneUI/Desktop/Fake/NotificationSettingsOpenerFake.h"
#include "CorvaneUI/Desktop/Linux/NotificationSettingsLinux.h"
#include "CorvaneUI/Services/NotificationAuthority.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsCaution.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsFootnote.h"
#include "CorvaneUI/SettingsWindow/Controls/UnavailableBadge.h"
#include "CorvaneUI/SettingsWindow/Panes/Notifications/NotificationsPane.h"
#include "CorvaneUI/SettingsWindow/Panes/Notifications/NotificationsPaneModel.h"
#include "CorvaneUI/SettingsWindow/Panes/Notifications/RuleSwitch.h"
#include "CorvaneUI/SettingsWindow/Panes/Notifications/ThresholdField.h"
#include "tests/SettingsWindow/SettingsStoreRig.h"

namespace corvane {
namespace {

using TM = ThresholdMetric;
using State = NotificationAuthority::State;

// Builds a rule under a fresh random id, so every rule gets its own "rule-<id>" row in the pane.
// The defaults of a 30 second hold and a 900 second quiet time read as "after 30 seconds" and "15
// minutes" in the summary cases below.
ThresholdRule rule(TM metric, double threshold, bool on = true, double hold = 30, double quiet = 900) {
    return ThresholdRule::make(UUID::random(), metric, threshold, on, hold, quiet);
}

// MARK: the model

TEST(NotificationsPaneModelTest, EachMetricHasItsRangeWordsAndEditorName) {
    // One row per metric: the bounds a threshold is clamped to, the spoken unit, the collector
    // named in the summary, and the editor's accessible name. The two battery metrics share the
    // Battery collector, and CPU temperature shares Temperature with thermal pressure, whose 0 to
    // 3 range is the only one that starts at zero.
    const struct {
        TM metric;
        double lower, upper;
        const char* unit;
        const char* collector;
        const char* editor;
    } cases[] = {
        {TM::cpuUsage, 1, 100, "percent", "CPU", "Sustained CPU usage above threshold in percent"},
        {TM::memoryPressure, 1, 100, "percent", "Memory", "Memory pressure above threshold in percent"},
        {TM::diskFree, 1, 500, "gigabytes", "Disk", "Startup disk free space below threshold in gigabytes"},
        {TM::batteryLow, 1, 100, "percent", "Battery", "Battery drops below threshold in percent"},
        {TM::batteryFull, 1, 100, "percent", "Battery", "Battery reaches threshold in percent"},
        {TM::cpuTemperature, 40, 110, "degrees", "Temperature", "CPU temperature above threshold in degrees"},
        {TM::thermalPressure, 0, 3, "level", "Temperature", "Thermal pressure reaches level"},
    };
    // The editor name is streamed into each failure message, so a failing expectation shows which
    // metric's row broke.
    for (const auto& c : cases) {
        const NotificationsPaneModel::Vocabulary v = NotificationsPaneModel::vocabulary(c.metric);
        EXPECT_EQ(v.lower, c.lower) << c.editor;
        EXPECT_EQ(v.upper, c.upper) << c.editor;
        EXPECT_EQ(v.unitWord, c.unit) << c.editor;
        EXPECT_EQ(v.collectorWord, c.collector) << c.editor;
        EXPECT_EQ(NotificationsPaneModel::thresholdEditorName(c.metric), c.editor);
    }
}

// Out-of-range values are pinned to the nearer bound, in range values pass through unchanged, and
// NaN falls to the lower bound. For example, 700 GB of free disk becomes 500, -5 percent CPU
// becomes 1, and 55.5 stays 55.5 with no rounding.
TEST(NotificationsPaneModelTest, ThresholdsAreClampedToTheRangeButNotRounded) {
    const struct {
        TM metric;
        double typed, stored;
    } cases[] = {
        {TM::diskFree, 700, 500},     {TM::cpuUsage, 0, 1},          {TM::cpuUsage, -5, 1},
        {TM::cpuTemperature, 20, 40}, {TM::cpuTemperature, 120, 110}, {TM::memoryPressure, 55.5, 55.5},
        {TM::thermalPressure, 7, 3},  {TM::batteryLow, std::nan(""), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotificationsPaneModel::clampedThreshold(c.metric, c.typed), c.stored) << label(c.metric) << " " << c.typed;
}

// Hold times of zero or less read "as soon as it happens". Quiet times pick the largest whole unit
// and use the singular for one: 60 gives "1 minute", 3600 gives "1 hour" and 86400 gives "24
// hours". Thresholds are shown truncated to whole numbers (10.9 GB shows 10), and 1e300 saturates
// to the int64 maximum. Thermal level 2 is named Serious, but 7 has no name and prints as the bare
// number, so the summary does not clamp. A rule that is off is summed up just like one that is on.
TEST(NotificationsPaneModelTest, TheSummarySaysWhenHowOftenAtWhatAndWhichCollector) {
    // Every summary ends with the same clause, so it is added to each expected sentence here and
    // not repeated in the table.
    const std::string tail = ", which this rule keeps running.";
    const struct {
        ThresholdRule rule;
        std::string summary;
    } cases[] = {
        {rule(TM::cpuUsage, 90, true, 0, 900),
         "Notifies as soon as it happens, then not again for 15 minutes. Threshold: 90%. Needs the CPU collector" + tail},
        {rule(TM::cpuUsage, 90, true, 30, 900), "Notifies after 30 seconds of it holding, then not again for 15 "
                                                "minutes. Threshold: 90%. Needs the CPU collector" + tail},
        {rule(TM::diskFree, 10.9, true, 600, 86400), "Notifies after 10 minutes of it holding, then not again for 24 "
                                                     "hours. Threshold: 10GB. Needs the Disk collector" + tail},
        {rule(TM::cpuTemperature, 95, true, 45, 60), "Notifies after 45 seconds of it holding, then not again for 1 "
                                                     "minute. Threshold: 95°. Needs the Temperature collector" + tail},
        {rule(TM::thermalPressure, 2, true, -3, 3600), "Notifies as soon as it happens, then not again for 1 hour. "
                                                       "Threshold: Serious. Needs the Temperature collector" + tail},
        {rule(TM::thermalPressure, 7), "Notifies after 30 seconds of it holding, then not again for 15 minutes. "
                                       "Threshold: 7. Needs the Temperature collector" + tail},
        {rule(TM::batteryFull, 100, false), "Notifies after 30 seconds of it holding, then not again for 15 minutes. "
                                            "Threshold: 100%. Needs the Battery collector" + tail},
        {rule(TM::memoryPressure, 1e300), "Notifies after 30 seconds of it holding, then not again for 15 minutes. "
                                          "Threshold: 9223372036854775807%. Needs the Memory collector" + tail},
    };
    for (const auto& c : cases) EXPECT_EQ(NotificationsPaneModel::summary(c.rule), c.summary);
}

// An off rule speaks only "Off", whatever its threshold. An on rule speaks its threshold truncated
// toward zero plus the unit word: 90.9 gives 90 and -1.5 gives -1. Thermal pressure speaks its
// number with "level" rather than the level name the summary uses.
TEST(NotificationsPaneModelTest, TheSpokenValueIsOffOrTheWholeThresholdWithItsUnit) {
    const struct {
        ThresholdRule rule;
        const char* value;
    } cases[] = {
        {rule(TM::cpuUsage, 90, false), "Off"},
        {rule(TM::diskFree, 10), "On, threshold 10 gigabytes"},
        {rule(TM::cpuUsage, 90.9), "On, threshold 90 percent"},
        {rule(TM::thermalPressure, 2), "On, threshold 2 level"},
        {rule(TM::cpuTemperature, -1.5), "On, threshold -1 degrees"},
    };
    for (const auto& c : cases) EXPECT_EQ(NotificationsPaneModel::accessibilityValue(c.rule), c.value);
}

// Truncation goes toward zero in both directions, values beyond int64 saturate at the matching
// end, and NaN gives 0. 9.3e18 is just above the int64 maximum of about 9.22e18, so it saturates
// too.
TEST(NotificationsPaneModelTest, WholeThresholdsTruncateAndStayInsideSixtyFourBits) {
    constexpr int64_t most = std::numeric_limits<int64_t>::max(), least = std::numeric_limits<int64_t>::min();
    const struct {
        double threshold;
        int64_t whole;
    } cases[] = {{2.99, 2}, {-2.99, -2}, {1e300, most}, {-1e300, least}, {std::nan(""), 0}, {9.3e18, most}};
    for (const auto& c : cases) EXPECT_EQ(NotificationsPaneModel::wholeThreshold(c.threshold), c.whole) << c.threshold;
}

// The notice shows only while notifications are on. In that case, a missing authority, an
// undetermined one that has not been asked, and a granted one all show nothing. Requesting shows
// the waiting note, and unavailable shows the refusal.
TEST(NotificationsPaneModelTest, TheNoticeFollowsTheAuthorityOnlyWhileNotificationsAreOn) {
    const struct {
        bool on;
        std::optional<State> authority;
        NotificationsPaneModel::Notice notice;
    } cases[] = {
        {false, State::requesting, NotificationsPaneModel::Notice::none}, {false, State::unavailable, NotificationsPaneModel::Notice::none},
        {true, std::nullopt, NotificationsPaneModel::Notice::none},       {true, State::undetermined, NotificationsPaneModel::Notice::none},
        {true, State::requesting, NotificationsPaneModel::Notice::waiting}, {true, State::granted, NotificationsPaneModel::Notice::none},
        {true, State::unavailable, NotificationsPaneModel::Notice::refused},
    };
    for (const auto& c : cases) EXPECT_EQ(NotificationsPaneModel::notice(c.on, c.authority), c.notice);
}

// The rule has a 45 second hold and a 300 second quiet time, so the menu checks further down have
// one time that is offered and one that is not.
TEST(NotificationsPaneModelTest, ARowShowsItsEditorsOnlyWhenItsMetricCanReportAndItIsOn) {
    const ThresholdRule on = rule(TM::batteryLow, 20, true, 45, 300);
    const ThresholdRule off = rule(TM::batteryLow, 20, false);
    const struct {
        const char* name;
        ThresholdRule rule;
        bool notificationsOn;
        std::optional<std::string> note;
        bool switchEnabled, showsDetail;
        std::string value;
    } cases[] = {
        {"on", on, true, std::nullopt, true, true, "On, threshold 20 percent"},
        {"off", off, true, std::nullopt, true, false, "Off"},
        {"notifications off", on, false, std::nullopt, false, true, "On, threshold 20 percent"},
        {"cannot report", on, true, "No battery", false, false, "No battery"},
    };
    // The four cases cover a rule that is on, one that is off, notifications switched off (switch
    // disabled but the detail still shown), and a collector note. The note disables the switch,
    // hides the detail and replaces the spoken value.
    for (const auto& c : cases) {
        const NotificationsPaneModel::RuleRow row = NotificationsPaneModel::ruleRow(c.rule, c.notificationsOn, c.note);
        EXPECT_EQ(row.title, "Battery drops below") << c.name;
        EXPECT_EQ(row.note, c.note) << c.name;
        EXPECT_EQ(row.switchEnabled, c.switchEnabled) << c.name;
        EXPECT_EQ(row.showsDetail, c.showsDetail) << c.name;
        EXPECT_EQ(row.accessibleValue, c.value) << c.name;
    }
    // A stored time the menus do not offer selects nothing and is still summed up.
    const NotificationsPaneModel::RuleRow row = NotificationsPaneModel::ruleRow(on, true, std::nullopt);
    EXPECT_EQ(row.holdRow, std::nullopt);
    // 300 seconds is the second quiet choice, so it maps to row 1. The summary below still reads
    // the stored 45 seconds, not a menu row.
    EXPECT_EQ(row.quietRow, 1u);
    EXPECT_NE(row.summary.find("after 45 seconds of it holding"), std::string::npos);
    // choiceRow maps a stored number of seconds to the index of the equal choice. A 0 second hold
    // is the first row ("Immediately"), and 86400 seconds is quiet row 6 ("24 hours").
    EXPECT_EQ(NotificationsPaneModel::choiceRow(NotificationsPaneModel::holdChoices, 0), 0u);
    EXPECT_EQ(NotificationsPaneModel::choiceRow(NotificationsPaneModel::quietChoices, 86400), 6u);
}

TEST(NotificationsPaneModelTest, MutateChangesOnlyTheRuleWithTheIdAndNothingWhenItIsGone) {
    testing::SettingsStoreRig rig;
    const NotificationSettings before = rig.store->settings().notifications;
    // The default store holds at least two rules; the second is chosen so that a match on the
    // first rule would show up as a difference.
    const ThresholdRule& second = before.rules.at(1);
    NotificationsPaneModel::mutate(*rig.store, second.id, [](ThresholdRule& r) { r.threshold = 42; });
    NotificationSettings expected = before;
    expected.rules.at(1).threshold = 42;
    // The whole notifications value is compared, so the master switch and every other rule must
    // come through unchanged.
    EXPECT_EQ(rig.store->settings().notifications, expected);

    // The revision is recorded so the next step can show that an unknown id commits no write at
    // all, not just an identical one.
    const uint64_t revision = rig.store->revision();
    NotificationsPaneModel::mutate(*rig.store, UUID::random(), [](ThresholdRule& r) { r.threshold = 1; });
    EXPECT_EQ(rig.store->revision(), revision);
    EXPECT_EQ(rig.store->settings().notifications, expected);
}

TEST(NotificationSettingsLinuxTest, TheDesktopsOwnSettingsProgramIsStartedWithFixedArguments) {
    using Command = NotificationSettingsLinux::Command;
    // Returns a lookup that resolves a program name to /usr/bin/<name>, but only for the listed
    // names. This lets each case choose which settings programs exist.
    const auto installed = [](std::vector<std::string> programs) {
        return [programs](const std::string& program) -> std::optional<std::string> {
            for (const auto& p : programs)
                if (p == program) return "/usr/bin/" + p;
            return std::nullopt;
        };
    };
    // Colon-separated desktop names are matched entry by entry, which is how "ubuntu:GNOME" finds
    // GNOME. A semicolon is not a separator, so "GNOME;rm -rf" is one unknown name. An unknown
    // desktop, an empty name, or a known desktop whose program is missing gives no command. Xfce's
    // program takes no arguments.
    const struct {
        const char* desktop;
        std::vector<std::string> programs;
        std::optional<Command> command;
    } cases[] = {
        {"GNOME", {"gnome-control-center"}, Command{"/usr/bin/gnome-control-center", {"notifications"}}},
        {"ubuntu:GNOME", {"gnome-control-center"}, Command{"/usr/bin/gnome-control-center", {"notifications"}}},
        {"KDE", {"systemsettings"}, Command{"/usr/bin/systemsettings", {"kcm_notifications"}}},
        {"xfce", {"xfce4-notifyd-config"}, Command{"/usr/bin/xfce4-notifyd-config", {}}},
        {"X-Cinnamon", {"cinnamon-settings"}, Command{"/usr/bin/cinnamon-settings", {"notifications"}}},
        {"GNOME", {}, std::nullopt},  // not installed
        {"openbox", {"gnome-control-center"}, std::nullopt},
        {"", {"gnome-control-center"}, std::nullopt},
        {"GNOME;rm -rf", {"gnome-control-center"}, std::nullopt},  // only whole names count
    };
    // Both the pure command choice and the opener object are checked. The opener must launch
    // exactly the chosen command, or nothing when there is none.
    for (const auto& c : cases) {
        EXPECT_EQ(NotificationSettingsLinux::command(c.desktop, installed(c.programs)), c.command) << c.desktop;
        std::vector<Command> started;
        // The last argument receives each launch instead of starting a process, so the test can
        // count launches.
        NotificationSettingsLinux opener(c.desktop, installed(c.programs),
                                         [&](const Command& command) { started.push_back(command); });
        opener.openNotificationSettings();
        EXPECT_EQ(started.size(), c.command ? 1u : 0u) << c.desktop;
    }
}

// MARK: the pane

class NotificationsPaneTest : public ::testing::Test {
protected:
    // Starts from the nominal snapshot, under which every collector reports, so every rule row has
    // its editors.
    NotificationsPaneTest() : rig(SnapshotFixtures::nominal()) {}

    // When withAuthority is false, the pane gets a null authority, which the model treats as
    // having no answer. The widget is shown without appearing on screen, so visibility checks
    // relative to the pane reflect the real layout.
    void build(bool withAuthority = true) {
        pane = std::make_unique<NotificationsPane>(SettingsPaneContext{
            .settings = rig.store.get(), .engine = rig.engine.get(), .authority = withAuthority ? &authority : nullptr});
        pane->setSettingsOpener(&opener);
        pane->setAttribute(Qt::WA_DontShowOnScreen);
        pane->resize(560, 1400);
        pane->show();
    }

    // What the store and the authority queued, the pane's own refresh, and the
    // layout showing the rows it made.
    void settle() {
        // Delivery and event processing run twice, so work posted while the first round was
        // handled is also handled before the test looks.
        rig.deliver();
        QCoreApplication::processEvents();
        rig.deliver();
        QCoreApplication::processEvents();
    }

    // The master switch and the whole rule list are replaced in one store update, then the test
    // settles so the pane rebuilds its rows.
    void setRules(std::vector<ThresholdRule> rules, bool on = true) {
        rig.store->update([&](Settings& s) {
            s.notifications.isEnabled = on;
            s.notifications.rules = rules;
        });
        settle();
    }

    // A row's object name carries its rule's id. Null means the pane built no row for that rule.
    QWidget* row(const ThresholdRule& r) const {
        return pane->findChild<QWidget*>(QString::fromStdString("rule-" + r.id.uuidString()));
    }
    template <typename W>
    W* in(const ThresholdRule& r, const char* name) const {
        QWidget* container = row(r);
        return container ? container->findChild<W*>(name) : nullptr;
    }
    // Reads the live store by index; at() throws if the rule list has become shorter.
    const ThresholdRule& stored(size_t index) const { return rig.store->settings().notifications.rules.at(index); }
    QCheckBox* master() const { return pane->findChild<QCheckBox*>("notificationsEnabled"); }
    // While waiting, this is a SettingsFootnote; when refused, it is a container holding a caution
    // and a button; with no notice it is removed and this returns null.
    QWidget* notice() const { return pane->findChild<QWidget*>("permissionNotice"); }

    testing::SettingsStoreRig rig;
    NotificationCenterFake center;
    // The authority takes the center in its initializer, so center must be declared first. Members
    // are built in declaration order.
    NotificationAuthority authority{center};
    NotificationSettingsOpenerFake opener;
    // Declared last, so it is destroyed first, before the rig, authority and opener its context
    // points at.
    std::unique_ptr<NotificationsPane> pane;
};

TEST_F(NotificationsPaneTest, SwitchingOnStoresFirstThenAsksAndTheNoticeFollowsTheAnswer) {
    build();
    ASSERT_NE(master(), nullptr);
    // The default store has notifications off and the authority has not been asked.
    EXPECT_FALSE(master()->isChecked());

    // The click writes the store and sends the request before any event processing, so the store
    // holds the setting first and the prompt comes second.
    QTest::mouseClick(master(), Qt::LeftButton);
    EXPECT_TRUE(rig.store->settings().notifications.isEnabled);
    EXPECT_EQ(center.requestCount(), 1);
    settle();
    EXPECT_EQ(pane->shownNotice(), NotificationsPaneModel::Notice::waiting);
    auto* waiting = qobject_cast<SettingsFootnote*>(notice());
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->text().toStdString(), NotificationsPaneModel::waitingNotice);
    EXPECT_TRUE(waiting->isVisibleTo(pane.get()));

    // Refused: the caution and the button, which opens the desktop's settings.
    ASSERT_TRUE(center.answer(false));
    settle();
    EXPECT_EQ(pane->shownNotice(), NotificationsPaneModel::Notice::refused);
    ASSERT_NE(notice(), nullptr);
    auto* caution = notice()->findChild<SettingsCaution*>();
    ASSERT_NE(caution, nullptr);
    EXPECT_EQ(caution->text().toStdString(), NotificationsPaneModel::refusedCaution);
    auto* open = notice()->findChild<QPushButton*>("openNotificationSettings");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text().toStdString(), NotificationsPaneModel::openSettingsTitle);
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(opener.opened, 1);

    // Off and on again: no second prompt, and nothing shows while off.
    QTest::mouseClick(master(), Qt::LeftButton);
    settle();
    EXPECT_EQ(pane->shownNotice(), NotificationsPaneModel::Notice::none);
    EXPECT_EQ(notice(), nullptr);
    // The authority is no longer undetermined, so switching on again asks nothing and the refusal
    // comes straight back.
    QTest::mouseClick(master(), Qt::LeftButton);
    settle();
    EXPECT_EQ(center.requestCount(), 1);
    EXPECT_EQ(pane->shownNotice(), NotificationsPaneModel::Notice::refused);
}

TEST_F(NotificationsPaneTest, AGrantedAnswerRemovesTheNotice) {
    build();
    QTest::mouseClick(master(), Qt::LeftButton);
    settle();
    ASSERT_EQ(pane->shownNotice(), NotificationsPaneModel::Notice::waiting);
    ASSERT_TRUE(center.answer(true));
    settle();
    // A granted answer moves the authority to granted, which the model maps to no notice, so the
    // widget goes.
    EXPECT_EQ(authority.state(), State::granted);
    EXPECT_EQ(pane->shownNotice(), NotificationsPaneModel::Notice::none);
    EXPECT_EQ(notice(), nullptr);
}

TEST_F(NotificationsPaneTest, WithoutAnAuthorityTheSwitchOnlyStores) {
    // The center is still present, so its request count proves the pane itself sent nothing.
    build(false);
    QTest::mouseClick(master(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(rig.store->settings().notifications.isEnabled);
    EXPECT_EQ(center.requestCount(), 0);
    EXPECT_EQ(pane->shownNotice(), NotificationsPaneModel::Notice::none);
}

TEST_F(NotificationsPaneTest, WithNotificationsOffTheRulesShowGreyedAndKeepTheirValues) {
    const std::vector<ThresholdRule> rules{rule(TM::cpuUsage, 90), rule(TM::diskFree, 10, false)};
    build();
    // Rules are installed with the master switch off.
    setRules(rules, false);
    for (const ThresholdRule& r : rules) {
        ASSERT_NE(row(r), nullptr);
        EXPECT_TRUE(row(r)->isVisibleTo(pane.get()));
        // Rows stay visible but disabled, so the values can be read while notifications are off.
        EXPECT_FALSE(row(r)->isEnabled());
        EXPECT_FALSE(in<RuleSwitch>(r, "enabled")->isEnabled());
    }
    EXPECT_TRUE(in<RuleSwitch>(rules[0], "enabled")->isChecked());
    // Following ruleRow, an on rule keeps its detail while notifications are off, and an off rule
    // hides it.
    EXPECT_TRUE(in<QWidget>(rules[0], "detail")->isVisibleTo(pane.get()));
    EXPECT_FALSE(in<QWidget>(rules[1], "detail")->isVisibleTo(pane.get()));

    // Turning the master switch on re-enables every rule switch without rebuilding any stored
    // value.
    QTest::mouseClick(master(), Qt::LeftButton);
    settle();
    for (const ThresholdRule& r : rules) EXPECT_TRUE(in<RuleSwitch>(r, "enabled")->isEnabled());
}

TEST_F(NotificationsPaneTest, EachRuleControlWritesItsOwnFieldOfItsOwnRule) {
    // The CPU rule starts off, the disk rule is on at 10 GB, and the thermal rule is on at level
    // 2, so each control can be checked against a known value.
    const std::vector<ThresholdRule> rules{rule(TM::cpuUsage, 90, false), rule(TM::diskFree, 10),
                                           rule(TM::thermalPressure, 2)};
    build();
    setRules(rules);

    // The switch turns the rule on and its details come.
    RuleSwitch* cpu = in<RuleSwitch>(rules[0], "enabled");
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(AccessibleValue::of(cpu), "Off");
    EXPECT_FALSE(in<QWidget>(rules[0], "detail")->isVisibleTo(pane.get()));
    QTest::mouseClick(cpu, Qt::LeftButton);
    settle();
    EXPECT_TRUE(stored(0).isEnabled);
    EXPECT_TRUE(in<QWidget>(rules[0], "detail")->isVisibleTo(pane.get()));
    EXPECT_EQ(AccessibleValue::of(cpu), "On, threshold 90 percent");
    // The click on the CPU rule must leave the disk rule exactly as it was installed.
    EXPECT_EQ(stored(1), rules[1]);

    // Typed thresholds are brought into the range when the field is left.
    const struct {
        size_t index;
        const char* typed;
        double stored;
    } typing[] = {{1, "700", 500}, {0, "0", 1}, {0, "55", 55}, {1, "3", 3}, {1, "99999999999", 500}};
    for (const auto& t : typing) {
        ThresholdField* field = in<ThresholdField>(rules[t.index], "threshold");
        ASSERT_NE(field, nullptr);
        QLineEdit* editor = field->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // Selecting everything first makes the typed text replace the old value rather than append
        // to it.
        editor->selectAll();
        QTest::keyClicks(editor, t.typed);
        EXPECT_NE(stored(t.index).threshold, t.stored) << "nothing is stored while typing " << t.typed;
        // Return commits the text; only then is it clamped and stored.
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        EXPECT_EQ(stored(t.index).threshold, t.stored) << t.typed;
        // The field shows the clamped value as a whole number, not what was typed.
        EXPECT_EQ(field->value(), static_cast<int>(t.stored)) << t.typed;
    }
    // The stepper stops at the range's end.
    ThresholdField* disk = in<ThresholdField>(rules[1], "threshold");
    // The last typing case left disk at its 500 ceiling, so Up has nowhere to go, and Down gives
    // 499.
    QTest::keyClick(disk, Qt::Key_Up);
    settle();
    EXPECT_EQ(stored(1).threshold, 500);
    QTest::keyClick(disk, Qt::Key_Down);
    settle();
    EXPECT_EQ(stored(1).threshold, 499);
    EXPECT_EQ(AccessibleValue::of(in<RuleSwitch>(rules[1], "enabled")), "On, threshold 499 gigabytes");

    // The thermal rule names its levels; choosing one stores its number.
    QComboBox* level = in<QComboBox>(rules[2], "level");
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->count(), 4);
    EXPECT_EQ(level->itemText(0), "Nominal");
    EXPECT_EQ(level->itemText(3), "Critical");
    // The level index equals the stored threshold number, so threshold 2 selects the third item
    // and choosing index 3 stores 3.
    EXPECT_EQ(level->currentIndex(), 2);
    EXPECT_EQ(level->accessibleName(), "Thermal pressure reaches level");
    level->setCurrentIndex(3);
    settle();
    EXPECT_EQ(stored(2).threshold, 3);

    // Hold and quiet times, and the summary follows.
    QComboBox* hold = in<QComboBox>(rules[1], "hold");
    QComboBox* quiet = in<QComboBox>(rules[1], "quiet");
    ASSERT_NE(hold, nullptr);
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(hold->itemText(0), "Immediately");
    EXPECT_EQ(quiet->itemText(6), "24 hours");
    // Hold row 0 stores 0 seconds and quiet row 6 stores 86400 seconds, the same rows choiceRow
    // maps back.
    hold->setCurrentIndex(0);
    quiet->setCurrentIndex(6);
    settle();
    EXPECT_EQ(stored(1).sustainedFor, 0);
    EXPECT_EQ(stored(1).cooldown, 86400);
    // The footnote must be regenerated from the stored rule, not from the menu text.
    EXPECT_EQ(in<SettingsFootnote>(rules[1], "summary")->text().toStdString(), NotificationsPaneModel::summary(stored(1)));
    // Changing the times must not touch the threshold set by the stepper above.
    EXPECT_EQ(stored(1).threshold, 499);
    EXPECT_EQ(stored(0).sustainedFor, 30) << "another rule's times are its own";
}

TEST_F(NotificationsPaneTest, AStoredTimeTheMenusDoNotOfferStaysAndSelectsNothing) {
    const std::vector<ThresholdRule> rules{rule(TM::memoryPressure, 80, true, 45, 900)};
    build();
    setRules(rules);
    // 45 seconds is not a hold choice, so the hold menu selects nothing (-1), while 900 seconds
    // selects quiet row 2.
    EXPECT_EQ(in<QComboBox>(rules[0], "hold")->currentIndex(), -1);
    EXPECT_EQ(in<QComboBox>(rules[0], "quiet")->currentIndex(), 2);
    EXPECT_NE(in<SettingsFootnote>(rules[0], "summary")->text().indexOf("after 45 seconds of it holding"), -1);
    // Showing no selection must not write any choice back over the stored 45 seconds.
    EXPECT_EQ(stored(0).sustainedFor, 45);
}

TEST_F(NotificationsPaneTest, AnEditOfARuleThatWentMeanwhileChangesNothing) {
    const std::vector<ThresholdRule> rules{rule(TM::cpuUsage, 90, false), rule(TM::diskFree, 10)};
    build();
    setRules(rules);
    RuleSwitch* cpu = in<RuleSwitch>(rules[0], "enabled");
    // Removed elsewhere; the pane has not heard yet.
    rig.store->update([](Settings& s) { s.notifications.rules.erase(s.notifications.rules.begin()); });
    // The click's write looks up the rule by id, finds nothing, and so stores nothing. The rule
    // that remains is untouched.
    QTest::mouseClick(cpu, Qt::LeftButton);
    ASSERT_EQ(rig.store->settings().notifications.rules.size(), 1u);
    EXPECT_EQ(stored(0), rules[1]);
    // Once the change is delivered, the stale row is gone and the remaining rule keeps its row.
    settle();
    EXPECT_EQ(row(rules[0]), nullptr);
    EXPECT_NE(row(rules[1]), nullptr);
}

TEST_F(NotificationsPaneTest, ACollectorThatCannotReportHereTurnsItsRowsIntoBadgesAndKeepsTheirSettings) {
    const std::vector<ThresholdRule> rules{rule(TM::batteryLow, 20), rule(TM::batteryFull, 100, false),
                                           rule(TM::cpuUsage, 90)};
    build();
    setRules(rules);
    EXPECT_NE(in<ThresholdField>(rules[0], "threshold"), nullptr);

    SystemSnapshot noBattery = SnapshotFixtures::nominal();
    // Only the power collector fails, so both battery metrics lose their reporting while CPU is
    // unaffected.
    noBattery.power = MetricFailure::unsupported("This computer has no battery.");
    rig.engine->loadFixture(noBattery, SnapshotFixtures::history(60, 1), SnapshotFixtures::dayHistory(60));
    settle();
    // batteryLow and batteryFull both depend on the Battery collector, so both rows turn into
    // badges with the failure's reason.
    for (size_t i : {0u, 1u}) {
        SCOPED_TRACE(i);
        auto* badge = in<UnavailableBadge>(rules[i], "unavailable");
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->reason(), "This computer has no battery.");
        // The editors are removed, not hidden, so these lookups return null.
        EXPECT_EQ(in<ThresholdField>(rules[i], "threshold"), nullptr);
        EXPECT_EQ(in<QWidget>(rules[i], "detail"), nullptr);
        RuleSwitch* toggle = in<RuleSwitch>(rules[i], "enabled");
        EXPECT_FALSE(toggle->isEnabled());
        EXPECT_EQ(AccessibleValue::of(toggle), "This computer has no battery.");
        // The stored rules stay exactly as installed; the badge changes only what is shown.
        EXPECT_EQ(stored(i), rules[i]);
    }
    // The switch still reflects the stored on state even while it is disabled.
    EXPECT_TRUE(in<RuleSwitch>(rules[0], "enabled")->isChecked()) << "a stored rule stays on";
    EXPECT_TRUE(in<RuleSwitch>(rules[2], "enabled")->isEnabled());
    EXPECT_NE(in<ThresholdField>(rules[2], "threshold"), nullptr);

    // Back again: the editors return.
    rig.engine->loadFixture(SnapshotFixtures::nominal(), SnapshotFixtures::history(60, 1),
                            SnapshotFixtures::dayHistory(60));
    settle();
    // With power reporting again, the badge goes and the threshold field and detail are rebuilt
    // for the rule that is on.
    EXPECT_EQ(in<UnavailableBadge>(rules[0], "unavailable"), nullptr);
    EXPECT_NE(in<ThresholdField>(rules[0], "threshold"), nullptr);
    EXPECT_TRUE(in<QWidget>(rules[0], "detail")->isVisibleTo(pane.get()));
}

TEST_F(NotificationsPaneTest, EveryRowIsBuiltFromTheStoredRulesInTheirOrder) {
    build();
    const auto& rules = rig.store->settings().notifications.rules;
    // The default store holds one rule per metric, seven in all, in the same order as the
    // vocabulary table at the top.
    ASSERT_EQ(rules.size(), 7u);
    std::vector<QString> titles;
    for (const ThresholdRule& r : rules) {
        RuleSwitch* toggle = in<RuleSwitch>(r, "enabled");
        ASSERT_NE(toggle, nullptr);
        titles.push_back(toggle->text());
        // Each switch's accessible name is its visible title.
        EXPECT_EQ(toggle->accessibleName(), toggle->text());
    }
    EXPECT_EQ(titles, (std::vector<QString>{"Sustained CPU usage above", "Memory pressure above",
                                            "Startup disk free space below", "Battery drops below", "Battery reaches",
                                            "CPU temperature above", "Thermal pressure reaches"}));
    // The threshold field's accessible name is thresholdEditorName for its metric, here the disk
    // rule at index 2.
    EXPECT_EQ(in<ThresholdField>(rules[2], "threshold")->accessibleName(),
              "Startup disk free space below threshold in gigabytes");
}

}  // namespace
}  // namespace corvane
