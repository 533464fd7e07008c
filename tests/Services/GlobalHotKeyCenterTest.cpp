// The global hot-key centre over a scripted registrar and a settings store on
// virtual time: the conversions, which bindings it registers, how it follows the
// settings, refusals with their alert, firing and stopping.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/GlobalInputMonitor.h"
#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Desktop/Fake/HotKeyRegistrarFake.h"
#include "CorvaneUI/Desktop/Linux/HotKeyRegistrarX11.h"
#include "CorvaneUI/Services/GlobalHotKeyCenter.h"
#include "CorvaneUI/Services/HotKeyTranslation.h"
#include "tests/Services/LogCapture.h"
#include "tests/Support/MessageBoxProbe.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {
namespace {

namespace T = HotKeyTranslation;
using A = ShortcutAction;

using namespace ModifierFlag;

TEST(HotKeyTranslation, ModifierBitsBecomeCarbonBitsAndTheRestIsDropped) {
    struct Case {
        uint64_t flags;
        uint32_t carbon;
        bool registrable;
    };
    // Each row maps modifier flags to the registrar's bits: command 0x100, shift 0x200, option
    // 0x800 and control 0x1000. So command|shift is 0x300 and all four together are 0x1B00, while
    // caps lock, numeric pad and any other bits vanish. A shortcut is registrable only with
    // command, option or control among its flags, so shift alone or no modifier is not. The key
    // code passes through unchanged.
    const Case cases[] = {
        {0, 0, false},
        {shift, 0x200, false},
        {capsLock | numericPad | 0x800000, 0, false},
        {command, 0x100, true},
        {option, 0x800, true},
        {control, 0x1000, true},
        {command | shift, 0x300, true},
        {control | option | shift | command | capsLock | 0xFFFF, 0x1B00, true},
        {shift | capsLock, 0x200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const KeyboardShortcut shortcut{40, c.flags, "k"};
        EXPECT_EQ(T::carbonModifierFlags(shortcut), c.carbon);
        EXPECT_EQ(T::isGloballyRegisterable(shortcut), c.registrable);
        EXPECT_EQ(T::carbonKeyCode(shortcut), 40u);
    }
}

TEST(HotKeyTranslation, ActionsAreNumberedByTheirPlaceAndOnlyThoseNumbersNameOne) {
    // Identifiers count from 1 by an action's place in the enumeration. 0 and every number past
    // the last action map to no action.
    EXPECT_EQ(T::hotKeyIdentifier(A::togglePanel), 1u);
    EXPECT_EQ(T::hotKeyIdentifier(A::toggleDesktopWidget), 2u);
    EXPECT_EQ(T::hotKeyIdentifier(A::toggleMenuBarItem), 3u);
    EXPECT_EQ(T::hotKeyIdentifier(A::openSettings), 4u);
    for (const A action : allCases<A>()) EXPECT_EQ(T::actionForHotKeyIdentifier(T::hotKeyIdentifier(action)), action);
    for (const uint32_t other : {0u, 5u, 7u, 0xFFFFFFFFu}) EXPECT_FALSE(T::actionForHotKeyIdentifier(other));
}

// A centre over the fake registrar, with the application's activity, its
// activation and the alert under the test's control.
class GlobalHotKeyCenterTest : public ::testing::Test {
protected:
    // The Qt application exists before any centre is built, since a centre without presentAlert
    // opens a real message box.
    GlobalHotKeyCenterTest() {
        qtTestApplication();
        makeCenter();
    }
    ~GlobalHotKeyCenterTest() override {
        // The centre is dropped before the store it was built over. Then the virtual queues are
        // run dry, so queued work finishes before members such as the temporary folder are
        // destroyed.
        center.reset();
        store.reset();
        time.runUntilIdle();
    }

    void makeCenter() {
        GlobalHotKeyCenter::Services services;
        services.keys = &keys;
        // The flag is read at call time, so a test can flip applicationActive without rebuilding
        // the centre.
        services.isApplicationActive = [this] { return applicationActive; };
        // This counts subscriptions and keeps the callback. The function it returns is the
        // unsubscribe the centre calls later, which counts the removal and clears the callback.
        services.observeActivation = [this](std::function<void()> activated) {
            ++observersAdded;
            onActivation = std::move(activated);
            return std::function<void()>([this] {
                ++observersRemoved;
                onActivation = nullptr;
            });
        };
        // The visible title and text are joined with " | " and the spoken text is kept apart, so
        // tests check both without a real box.
        services.presentAlert = [this](const std::string& message, const std::string& informative,
                                       const std::string& spokenInformative) {
            alerts.push_back(message + " | " + informative);
            spokenAlerts.push_back(spokenInformative);
        };
        // A null onActiveChange afterwards shows the centre holds no such subscription.
        services.observeActiveChanges = [this](std::function<void()> changed) {
            onActiveChange = std::move(changed);
            return std::function<void()>([this] { onActiveChange = nullptr; });
        };
        center = std::make_unique<GlobalHotKeyCenter>(*store, std::move(services));
        // Every fired action is recorded in order.
        center->onAction = [this](A action) { fired.push_back(action); };
    }

    void bind(std::map<A, KeyboardShortcut> bindings) {
        // The update goes through the store, and runUntilIdle delivers its change notice, so a
        // started centre has reacted before bind returns.
        store->update([&](Settings& s) { s.shortcuts.bindings = std::move(bindings); });
        time.runUntilIdle();
    }
    void start() {
        center->start();
        time.runUntilIdle();
    }
    void activate() {
        applicationActive = true;
        // Activation calls both observers, while deactivation only reports the change of active
        // state.
        if (onActivation) onActivation();
        if (onActiveChange) onActiveChange();
    }
    void deactivate() {
        applicationActive = false;
        if (onActiveChange) onActiveChange();
    }
    // These are the bindings the store holds now, after any the centre removed.
    const std::map<A, KeyboardShortcut>& stored() const { return store->settings().shortcuts.bindings; }

    VirtualTime time;
    // All queues come from the same VirtualTime, so one runUntilIdle drains settings notices and
    // saves alike.
    std::shared_ptr<MainQueue> mainQueue = time.makeMainQueue();
    std::unique_ptr<Executor> saves = time.makeExecutor();
    testing::TemporaryDirectory folder;
    std::unique_ptr<SettingsStore> store = std::make_unique<SettingsStore>(*mainQueue, *saves, folder.path());
    HotKeyRegistrarFake keys;
    bool applicationActive = false;
    std::function<void()> onActivation;
    std::function<void()> onActiveChange;
    int observersAdded = 0;
    int observersRemoved = 0;
    std::vector<std::string> alerts;
    std::vector<std::string> spokenAlerts;
    std::vector<A> fired;
    std::unique_ptr<GlobalHotKeyCenter> center;
};

// Key 40 with command|shift registers as 0x300 (768 in log lines), and with control|option as
// 0x1800 (6144). Key 35 is the second key the tests use.
const KeyboardShortcut commandShiftK{40, command | shift, "k"};
const KeyboardShortcut controlOptionK{40, control | option, "k"};
const KeyboardShortcut controlOptionP{35, control | option, "p"};

TEST_F(GlobalHotKeyCenterTest, RegistersEachUsableBindingOnceAndTheEarlierActionKeepsSharedKeys) {
    testing::LogCapture log;
    // togglePanel and openSettings share one combination. The shift-only binding and the one with
    // no modifier are not registrable.
    bind({{A::togglePanel, commandShiftK},
          {A::openSettings, commandShiftK},
          {A::toggleDesktopWidget, KeyboardShortcut{2, shift, "d"}},
          {A::toggleMenuBarItem, KeyboardShortcut{3, 0, "f"}}});
    start();
    ASSERT_EQ(keys.live().size(), 1u);
    const auto& live = keys.live().begin()->second;
    // Only togglePanel, identifier 1, is live. It comes before openSettings in order, and since
    // the two are shown alike, openSettings stays in the settings without a report.
    EXPECT_EQ(live, (HotKeyRegistrarFake::Live{40, 0x300, HotKeyID{T::signature, 1}}));
    EXPECT_EQ(T::signature, 0x43564B59u);  // 'CVKY'
    EXPECT_EQ(center->activeRegistrationCount(), 1);
    EXPECT_EQ(keys.handlerCount(), 1);
    // Skipped bindings stay, and nobody is told.
    EXPECT_EQ(stored().size(), 4u);
    EXPECT_FALSE(center->pendingReport());
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "hot key registered action=togglePanel chord=⇧⌘K keyCode=40 modifiers=768 count=1"}));
}

TEST_F(GlobalHotKeyCenterTest, FollowsTheSettingsAndRegistersAgainOnlyWhatChanged) {
    bind({{A::togglePanel, controlOptionK}, {A::openSettings, controlOptionP}});
    start();
    EXPECT_EQ(keys.registerCount(), 2);

    testing::LogCapture log;
    // Nothing of the bindings changes: nothing is touched.
    store->update([](Settings& s) { s.general.showsPercentSign = !s.general.showsPercentSign; });
    time.runUntilIdle();
    EXPECT_EQ(keys.registerCount(), 2);
    EXPECT_EQ(keys.unregisterCount(), 0);

    // Only the characters change: that action is registered again.
    store->update([](Settings& s) { s.shortcuts.bindings[A::togglePanel].characters = "K"; });
    time.runUntilIdle();
    EXPECT_EQ(keys.registerCount(), 3);
    EXPECT_EQ(keys.unregisterCount(), 1);
    EXPECT_EQ(center->registered().at(A::togglePanel).characters, "K");

    // A removed binding goes.
    store->update([](Settings& s) { s.shortcuts.bindings.erase(A::openSettings); });
    time.runUntilIdle();
    // The erased binding's keys are let go, and the panel's remain.
    EXPECT_EQ(center->activeRegistrationCount(), 1);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "hot key unregistered action=togglePanel count=1",
                                  "hot key registered action=togglePanel chord=⌃⌥K keyCode=40 modifiers=6144 count=2",
                                  "hot key unregistered action=openSettings count=1"}));
}

TEST_F(GlobalHotKeyCenterTest, ARefusedCombinationLeavesTheSettingsAndTheLaterReportWins) {
    // Both control|option combinations are refused as already taken; only the command binding on
    // key 2 can register.
    keys.refusals[{40, 0x1800}] = HotKeyStatus::hotKeyExists;
    keys.refusals[{35, 0x1800}] = HotKeyStatus::hotKeyExists;
    bind({{A::togglePanel, controlOptionK},
          {A::openSettings, controlOptionP},
          {A::toggleDesktopWidget, KeyboardShortcut{2, command, "d"}}});
    testing::LogCapture log;
    // With the application active, the alert is shown at once and nothing stays pending.
    applicationActive = true;
    start();
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_TRUE(stored().contains(A::toggleDesktopWidget));
    EXPECT_EQ(center->activeRegistrationCount(), 1);
    // A single alert names Open Settings. The panel's refusal came first and the later report
    // replaced it.
    EXPECT_EQ(alerts, (std::vector<std::string>{
                          "Shortcut Unavailable | ⌃⌥P is already claimed by the desktop or another app, so it was not "
                          "assigned to Open Settings. Record a different combination."}));
    EXPECT_EQ(spokenAlerts, (std::vector<std::string>{
                                "Control Alt P is already claimed by the desktop or another app, so it was not "
                                "assigned to Open Settings. Record a different combination."}));
    EXPECT_FALSE(center->pendingReport());
    const auto messages = log.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "hot key rejected action=togglePanel chord=⌃⌥K status=-9878"),
              messages.end());
    // The removal wakes the observation, which finds nothing more to do.
    EXPECT_EQ(keys.registerCount(), 3);
    // And the file no longer holds them.
    store->flush();
    time.runUntilIdle();
    // A second store over the same folder reads what flush wrote.
    SettingsStore reread(*mainQueue, *saves, folder.path());
    EXPECT_EQ(reread.settings().shortcuts.bindings.size(), 1u);
}

// Two bindings pressed with the same keys that their rows show otherwise: the
// pane lists no conflict the user would read as theirs, so the later one is
// refused as the desktop's refusals are (the log line, the alert naming what
// holds the keys, the binding gone) and the earlier one keeps the keys. Shown
// alike, they are the pane's conflict, and the later waits without a word.
TEST_F(GlobalHotKeyCenterTest, ABindingWhoseKeysAnEarlierOneHoldsUnderAnotherNameIsRefused) {
    const KeyboardShortcut keypadOne{83, control | option | numericPad, "1"};  // recorded with Num Lock on
    const KeyboardShortcut keypadEnd{83, control | option | numericPad, ""};   // and with Num Lock off
    // In each case held goes to togglePanel and later to openSettings. Both have the same key code
    // and the same bits once numeric pad and caps lock are dropped. Where rejected is null, the
    // two are shown alike.
    const struct {
        const char* what;
        KeyboardShortcut held;
        KeyboardShortcut later;
        const char* rejected;  // the log line; none: kept without a word
        const char* report;
        const char* spoken;
    } cases[] = {
        {"the keypad's 1 with Num Lock on, then its End", keypadOne, keypadEnd,
         "hot key rejected action=openSettings chord=⌃⌥Keypad ↘ status=-9878",
         "⌃⌥Keypad ↘ is the same key combination as Show / Hide Panel's ⌃⌥Keypad 1, so it was not assigned to Open "
         "Settings. Record a different combination.",
         "Control Alt Keypad End is the same key combination as Show / Hide Panel's Control Alt Keypad 1, so it was "
         "not assigned to Open Settings. Record a different combination."},
        {"the keypad's End, then its 1 with Num Lock on", keypadEnd, keypadOne,
         "hot key rejected action=openSettings chord=⌃⌥Keypad 1 status=-9878",
         "⌃⌥Keypad 1 is the same key combination as Show / Hide Panel's ⌃⌥Keypad ↘, so it was not assigned to Open "
         "Settings. Record a different combination.",
         "Control Alt Keypad 1 is the same key combination as Show / Hide Panel's Control Alt Keypad End, so it was "
         "not assigned to Open Settings. Record a different combination."},
        {"recorded with Caps Lock lit", controlOptionK, {40, control | option | capsLock, "k"},
         "hot key rejected action=openSettings chord=⌃⌥K status=-9878",
         "⌃⌥K is the same key combination as Show / Hide Panel's ⌃⌥K, so it was not assigned to Open Settings. "
         "Record a different combination.",
         "Control Alt K is the same key combination as Show / Hide Panel's Control Alt K, so it was not assigned to "
         "Open Settings. Record a different combination."},
        {"recorded under another layout", controlOptionK, {40, control | option, "л"},
         "hot key rejected action=openSettings chord=⌃⌥Л status=-9878",
         "⌃⌥Л is the same key combination as Show / Hide Panel's ⌃⌥K, so it was not assigned to Open Settings. "
         "Record a different combination.",
         "Control Alt Л is the same key combination as Show / Hide Panel's Control Alt K, so it was not assigned to "
         "Open Settings. Record a different combination."},
        {"the same combination, shown alike", keypadOne, keypadOne, nullptr, nullptr, nullptr},
        {"characters that show alike", controlOptionK, {40, control | option, "K"}, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stopping first releases the previous case's keys, so each case starts with nothing live.
        center->stop();
        alerts.clear();
        spokenAlerts.clear();
        bind({{A::togglePanel, c.held}, {A::openSettings, c.later}});
        testing::LogCapture log;
        applicationActive = true;
        start();
        ASSERT_EQ(keys.live().size(), 1u);
        // held always keeps the keys as identifier 1 with bits 0x1800, whatever extra flags it was
        // recorded with.
        EXPECT_EQ(keys.live().begin()->second,
                  (HotKeyRegistrarFake::Live{c.held.keyCode, 0x1800, HotKeyID{T::signature, 1}}));
        const auto messages = log.messages();
        const bool rejected = std::any_of(messages.begin(), messages.end(), [](const std::string& line) {
            return line.starts_with("hot key rejected");
        });
        if (!c.rejected) {
            EXPECT_FALSE(rejected);
            EXPECT_TRUE(alerts.empty());
            // When both are shown alike, both bindings stay stored although only held is live.
            EXPECT_EQ(stored().size(), 2u);
            continue;
        }
        EXPECT_NE(std::find(messages.begin(), messages.end(), c.rejected), messages.end());
        EXPECT_EQ(alerts, (std::vector<std::string>{std::string("Shortcut Unavailable | ") + c.report}));
        EXPECT_EQ(spokenAlerts, (std::vector<std::string>{c.spoken}));
        // Gone from the settings, the binding is refused once: the pass its
        // removal wakes finds nothing more to do.
        EXPECT_EQ(stored(), (std::map<A, KeyboardShortcut>{{A::togglePanel, c.held}}));
    }
}

// An earlier action takes over keys a later one held: every key is let go
// before any is taken, so the earlier one gets them and fires, where it found
// them still held by the later one and nothing fired.
TEST_F(GlobalHotKeyCenterTest, AnEarlierActionTakesOverKeysALaterOneHeld) {
    const KeyboardShortcut keypadOne{83, control | option | numericPad, "1"};
    const KeyboardShortcut keypadEnd{83, control | option | numericPad, ""};
    // Both register at first, since their key codes differ.
    bind({{A::togglePanel, controlOptionP}, {A::openSettings, keypadOne}});
    applicationActive = true;
    start();
    ASSERT_EQ(keys.live().size(), 2u);

    testing::LogCapture log;
    // togglePanel moves onto the keys openSettings holds, but shown differently.
    store->update([&](Settings& s) { s.shortcuts.bindings[A::togglePanel] = keypadEnd; });
    time.runUntilIdle();
    // Both keys are let go before any is taken, so togglePanel, earlier in order, registers first.
    // openSettings is then the one rejected, alerted about and removed.
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{
                  "hot key unregistered action=togglePanel count=1",
                  "hot key unregistered action=openSettings count=0",
                  "hot key registered action=togglePanel chord=⌃⌥Keypad ↘ keyCode=83 modifiers=6144 count=1",
                  "hot key rejected action=openSettings chord=⌃⌥Keypad 1 status=-9878",
                  "hot key alert shown text=⌃⌥Keypad 1 is the same key combination as Show / Hide Panel's ⌃⌥Keypad "
                  "↘, so it was not assigned to Open Settings. Record a different combination."}));
    EXPECT_EQ(stored(), (std::map<A, KeyboardShortcut>{{A::togglePanel, keypadEnd}}));
    // press returns one status per handler it reaches; 0 is the handled status, the same one
    // handleEvent returns after stop.
    EXPECT_EQ(keys.press(83, 0x1800), (std::vector<int32_t>{0}));
    EXPECT_EQ(fired, (std::vector<A>{A::togglePanel}));
}

TEST_F(GlobalHotKeyCenterTest, ASuccessWithoutAReferenceIsARefusal) {
    // The registrar reports success but hands back no reference. The centre counts that as a
    // refusal and drops the binding, and since the application is inactive the report waits.
    keys.answersWithoutReference = true;
    bind({{A::togglePanel, controlOptionK}});
    start();
    EXPECT_EQ(center->activeRegistrationCount(), 0);
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(center->pendingReport());
}

TEST_F(GlobalHotKeyCenterTest, TheAlertWaitsForTheNextActivationAndIsShownOnce) {
    keys.refusals[{40, 0x1800}] = HotKeyStatus::hotKeyExists;
    bind({{A::togglePanel, controlOptionK}});
    // The application is inactive, so no alert is shown yet: the report is pending and one
    // activation observer is added.
    start();
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(observersAdded, 1);
    ASSERT_TRUE(center->pendingReport());
    EXPECT_EQ(*center->pendingReport(), GlobalHotKeyCenter::unavailableReport(controlOptionK, A::togglePanel));

    // The first activation shows the alert and clears the report, so the second finds nothing to
    // show.
    activate();
    EXPECT_EQ(alerts.size(), 1u);
    activate();
    EXPECT_EQ(alerts.size(), 1u);
    // The observer stays until stop().
    EXPECT_TRUE(center->isObservingActivation());
    // Only stop removes the activation observer.
    center->stop();
    EXPECT_EQ(observersRemoved, 1);
    EXPECT_FALSE(center->isObservingActivation());
}

TEST_F(GlobalHotKeyCenterTest, AReportSurvivesStop) {
    keys.refusals[{40, 0x1800}] = HotKeyStatus::hotKeyExists;
    bind({{A::togglePanel, controlOptionK}});
    start();
    // stop lets the keys go but keeps the pending report.
    center->stop();
    EXPECT_TRUE(center->pendingReport());
}

TEST_F(GlobalHotKeyCenterTest, TheAlertIsAPlainTextWarningSoAKeyNameCannotBringMarkup) {
    // An imported file may name a key with markup, a link too; the box shows it as typed.
    const KeyboardShortcut odd{10, control, "<a href=https://example.invalid>x</a>"};
    keys.refusals[{10, 0x1000}] = HotKeyStatus::hotKeyExists;
    bind({{A::toggleMenuBarItem, odd}});
    // These services have no presentAlert, so the centre opens its own message box.
    GlobalHotKeyCenter::Services services;
    services.keys = &keys;
    services.isApplicationActive = [] { return true; };
    center = std::make_unique<GlobalHotKeyCenter>(*store, std::move(services));

    QString title, text, informative;
    Qt::TextFormat format = Qt::RichText;
    bool warning = false;
    // The zero-delay timer fires once an event loop turns, which happens while the modal box waits
    // inside start(). It reads the box and accepts it, so start can return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        informative = box->informativeText();
        format = box->textFormat();
        warning = box->icon() == QMessageBox::Warning;
        // expectPlainTexts checks the box's texts through the support helper.
        testing::expectPlainTexts(*box);
        box->accept();
    });
    start();
    EXPECT_EQ(title, "Shortcut Unavailable");
    EXPECT_EQ(text, "Shortcut Unavailable");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_TRUE(warning);
    // The characters come back uppercased and as literal text, so the markup was never
    // interpreted.
    EXPECT_EQ(informative.toStdString(),
              "⌃<A HREF=HTTPS://EXAMPLE.INVALID>X</A> is already claimed by the desktop or another app, so it was not "
              "assigned to Show / Hide Status Strip. Record a different combination.");
}

TEST_F(GlobalHotKeyCenterTest, TheAlertShowsTheGlyphsAndAScreenReaderHearsWords) {
    // Super and Escape: as glyphs, a reader would say "place of interest sign" and
    // "broken circle with northwest arrow".
    const KeyboardShortcut superEscape{53, command, "\x1b"};
    keys.refusals[{53, 0x100}] = HotKeyStatus::hotKeyExists;
    bind({{A::openSettings, superEscape}});
    GlobalHotKeyCenter::Services services;
    services.keys = &keys;
    services.isApplicationActive = [] { return true; };
    center = std::make_unique<GlobalHotKeyCenter>(*store, std::move(services));

    QString shown, heard;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // The informative label is looked up by the object name Qt gives it inside a message box.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            shown = label->text();
            // The accessible name is what a screen reader announces: words where the label shows
            // glyphs.
            if (QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(label))
                heard = spoken->text(QAccessible::Name);
        }
        box->accept();
    });
    start();
    EXPECT_EQ(shown.toStdString(), "⌘⎋ is already claimed by the desktop or another app, so it was not assigned to "
                                   "Open Settings. Record a different combination.");
    EXPECT_EQ(heard.toStdString(), "Super Escape is already claimed by the desktop or another app, so it was not "
                                   "assigned to Open Settings. Record a different combination.");
}

TEST_F(GlobalHotKeyCenterTest, APressedHotKeyFiresItsActionAndOthersArePassedOn) {
    // Four bindings, each on distinct keys, so all four register.
    bind({{A::togglePanel, controlOptionK},
          {A::toggleDesktopWidget, controlOptionP},
          {A::toggleMenuBarItem, KeyboardShortcut{3, command, "f"}},
          {A::openSettings, KeyboardShortcut{43, command | shift, ","}}});
    start();
    testing::LogCapture log;
    // Each press reaches exactly one handler, which handles it.
    EXPECT_EQ(keys.press(40, 0x1800), (std::vector<int32_t>{0}));
    EXPECT_EQ(keys.press(35, 0x1800), (std::vector<int32_t>{0}));
    EXPECT_EQ(keys.press(3, 0x100), (std::vector<int32_t>{0}));
    EXPECT_EQ(keys.press(43, 0x300), (std::vector<int32_t>{0}));
    EXPECT_EQ(fired, (std::vector<A>{A::togglePanel, A::toggleDesktopWidget, A::toggleMenuBarItem, A::openSettings}));
    // appActive=false, because the fixture never activated the application.
    EXPECT_EQ(log.messages().front(), "hot key fired action=togglePanel appActive=false");
    EXPECT_EQ(log.messages().at(1), "hot key fired action=toggleOverlay appActive=false");

    log.clear();
    fired.clear();
    // Our signature with an unknown number: handled, nothing fires, no line.
    EXPECT_EQ(keys.deliver(HotKeyID{T::signature, 7}), (std::vector<int32_t>{0}));
    // Another program's: passed on.
    EXPECT_EQ(keys.deliver(HotKeyID{0x41424344, 1}), (std::vector<int32_t>{HotKeyStatus::eventNotHandled}));
    // An event with no identifier is passed on.
    EXPECT_EQ(GlobalHotKeyCenter::handleEvent(std::nullopt), HotKeyStatus::eventNotHandled);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(GlobalHotKeyCenterTest, StopReleasesEverythingAndTheCentreCanStartAgain) {
    bind({{A::togglePanel, controlOptionK}, {A::openSettings, controlOptionP}});
    start();
    start();  // a second start installs no second handler
    EXPECT_EQ(keys.handlerCount(), 1);
    // active() names the started centre, and stop clears it.
    EXPECT_EQ(GlobalHotKeyCenter::active(), center.get());

    testing::LogCapture log;
    center->stop();
    // count=0 on the stop line: every key is already let go by then.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"hot keys stopped count=0"}));
    EXPECT_EQ(center->activeRegistrationCount(), 0);
    EXPECT_TRUE(keys.live().empty());
    EXPECT_EQ(keys.handlerCount(), 0);
    EXPECT_EQ(GlobalHotKeyCenter::active(), nullptr);
    // An event of ours after stop: handled, and nothing happens.
    EXPECT_EQ(GlobalHotKeyCenter::handleEvent(HotKeyID{T::signature, 1}), HotKeyStatus::noError);
    EXPECT_TRUE(fired.empty());
    // Settings changes no longer reach it.
    bind({{A::togglePanel, controlOptionP}});
    EXPECT_TRUE(keys.live().empty());

    // Starting again reads the current settings, so togglePanel now registers on controlOptionP.
    start();
    EXPECT_EQ(center->activeRegistrationCount(), 1);
    EXPECT_EQ(keys.press(35, 0x1800), (std::vector<int32_t>{0}));
    EXPECT_EQ(fired, (std::vector<A>{A::togglePanel}));
}

TEST_F(GlobalHotKeyCenterTest, AHoldLetsEveryKeyGoAndItsEndRegistersWhatTheSettingsThenSay) {
    bind({{A::togglePanel, controlOptionK}, {A::openSettings, controlOptionP}});
    applicationActive = true;
    start();
    ASSERT_EQ(keys.live().size(), 2u);
    const int registrations = keys.registerCount();

    testing::LogCapture log;
    // While the hold lives, every key is let go and logged one by one, with the count falling to
    // 0.
    HotKeySuspension hold = center->suspend();
    EXPECT_TRUE(center->isSuspended());
    EXPECT_TRUE(keys.live().empty());
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"hot key unregistered action=togglePanel count=1",
                                                        "hot key unregistered action=openSettings count=0",
                                                        "hot keys suspended count=0"}));
    // The combination reaches the application as a plain key press, not as a hot key.
    EXPECT_TRUE(keys.press(40, 0x1800).empty());
    EXPECT_TRUE(fired.empty());

    // Recorded meanwhile: the panel's combination for Open Settings too. Nothing
    // is registered while held, so nothing can be refused either.
    store->update([](Settings& s) { s.shortcuts.bindings[A::openSettings] = controlOptionK; });
    time.runUntilIdle();
    EXPECT_TRUE(keys.live().empty());
    EXPECT_EQ(keys.registerCount(), registrations);

    log.clear();
    // Ending the hold resumes the centre and registers what the settings say now. openSettings now
    // shares togglePanel's combination and is skipped without a report.
    hold.reset();
    time.runUntilIdle();
    EXPECT_FALSE(center->isSuspended());
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{
                  "hot keys resumed",
                  "hot key registered action=togglePanel chord=⌃⌥K keyCode=40 modifiers=6144 count=1"}));
    // The earlier action keeps the shared keys; both bindings stay, and nobody is told.
    EXPECT_EQ(stored(), (std::map<A, KeyboardShortcut>{{A::togglePanel, controlOptionK}, {A::openSettings, controlOptionK}}));
    EXPECT_FALSE(center->pendingReport());
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(keys.press(40, 0x1800), (std::vector<int32_t>{0}));
    EXPECT_EQ(fired, (std::vector<A>{A::togglePanel}));
    // A second reset gives back nothing more.
    hold.reset();
    EXPECT_EQ(keys.live().size(), 1u);
}

TEST_F(GlobalHotKeyCenterTest, TheKeysComeBackOnlyWhenTheLastHoldGoes) {
    bind({{A::togglePanel, controlOptionK}});
    applicationActive = true;
    start();
    // With two holds, the keys come back only when both are gone.
    HotKeySuspension first = center->suspend();
    HotKeySuspension second = center->suspend();
    // Moving a hold is no release.
    HotKeySuspension moved = std::move(first);
    EXPECT_FALSE(first);
    first.reset();
    EXPECT_TRUE(center->isSuspended());
    // second still lives, so the keys stay away.
    moved.reset();
    EXPECT_TRUE(center->isSuspended());
    EXPECT_TRUE(keys.live().empty());
    // Assigning over a hold releases it.
    second = HotKeySuspension();
    EXPECT_FALSE(center->isSuspended());
    EXPECT_EQ(keys.live().size(), 1u);
    EXPECT_FALSE(onActiveChange) << "the application's state is followed only while a hold lives";
}

TEST_F(GlobalHotKeyCenterTest, WhileTheApplicationIsNotActiveAHoldLetsNothingGo) {
    // No key can reach a recorder then: the hot keys keep working in other programs.
    bind({{A::togglePanel, controlOptionK}});
    start();
    // With the application inactive, taking a hold suspends nothing and the key stays live.
    HotKeySuspension hold = center->suspend();
    EXPECT_FALSE(center->isSuspended());
    EXPECT_EQ(keys.live().size(), 1u);

    // While the hold lives, each step changes the application's state through the active-change
    // callback. The keys go while it is active and come back when it is not.
    const struct {
        const char* what;
        bool active;
        bool suspended;
    } steps[] = {
        {"the application becomes active", true, true},
        {"another program is clicked", false, false},
        {"back to the application", true, true},
    };
    for (const auto& step : steps) {
        step.active ? activate() : deactivate();
        EXPECT_EQ(center->isSuspended(), step.suspended) << step.what;
        EXPECT_EQ(keys.live().size(), step.suspended ? 0u : 1u) << step.what;
    }
    // Releasing the hold while the application is active restores the key.
    hold.reset();
    EXPECT_EQ(keys.live().size(), 1u);
    // Once no hold lives, a change of the application's state changes nothing.
    EXPECT_FALSE(onActiveChange);
    // Without a callback to report the change, setting the flag alone leaves the centre
    // unsuspended.
    applicationActive = true;
    EXPECT_FALSE(center->isSuspended());
}

TEST_F(GlobalHotKeyCenterTest, AHoldEndingAfterStopOrAfterTheCentreRegistersNothing) {
    bind({{A::togglePanel, controlOptionK}});
    applicationActive = true;
    start();
    HotKeySuspension hold = center->suspend();
    // Quitting while a recorder holds the keys.
    center->stop();
    hold.reset();
    EXPECT_FALSE(center->isSuspended());
    EXPECT_TRUE(keys.live().empty());

    // Started while held: nothing until the hold goes.
    hold = center->suspend();
    start();
    EXPECT_TRUE(keys.live().empty());
    hold.reset();
    EXPECT_EQ(keys.live().size(), 1u);

    // A hold that outlives its centre does nothing at all.
    hold = center->suspend();
    // The centre is stopped and destroyed while the hold lives, and the later release touches
    // neither the keys nor the settings.
    center->stop();
    center.reset();
    hold.reset();
    EXPECT_TRUE(keys.live().empty());
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(GlobalHotKeyCenterTest, WithoutADisplayEveryBindingIsKept) {
    // qgetenv returns a null array when DISPLAY is unset; the value is saved to restore
    // afterwards.
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    // Key 500 with command and empty characters counts as registrable here; the shift-only binding
    // does not.
    const std::map<A, KeyboardShortcut> bindings{{A::togglePanel, controlOptionK},
                                                 {A::toggleDesktopWidget, controlOptionP},
                                                 {A::toggleMenuBarItem, KeyboardShortcut{500, command, ""}},
                                                 {A::openSettings, KeyboardShortcut{2, shift, "d"}}};
    bind(bindings);
    {
        // This is the X11 registrar, with DISPLAY now unset.
        HotKeyRegistrarX11 desktop;
        GlobalHotKeyCenter::Services services;
        services.keys = &desktop;
        services.isApplicationActive = [] { return true; };
        services.presentAlert = [this](const std::string&, const std::string& text, const std::string&) {
            alerts.push_back(text);
        };
        GlobalHotKeyCenter withoutDisplay(*store, std::move(services));
        withoutDisplay.start();
        time.runUntilIdle();
        // Shift alone is not registered; the other three are, and none is refused.
        EXPECT_EQ(withoutDisplay.activeRegistrationCount(), 3);
        EXPECT_FALSE(withoutDisplay.pendingReport());
        withoutDisplay.stop();
    }
    // DISPLAY is restored only if it was set before.
    if (!display.isNull()) qputenv("DISPLAY", display);
    // Nothing was refused, so no binding was removed and no alert was queued.
    EXPECT_EQ(stored(), bindings);
    EXPECT_TRUE(alerts.empty());
}

}  // namespace
}  // namespace corvane
