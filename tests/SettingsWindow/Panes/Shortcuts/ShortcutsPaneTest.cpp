// The shortcut recorder and the Shortcuts pane: the recorder's words and rules
// and the pane's conflict lines as tables, the reading of a key event, then the
// recorder and the pane offscreen over a real store: recording, refusing,
// cancelling, removing, the application's shortcuts kept quiet while recording,
// the global hot keys let go while a recorder takes the keys (only while its
// window has the keyboard) and given back however the recording ends or
// waits, one field recording at a time, the named keys and the keypad's keys
// recorded, shown and spoken, and the Conflicts section coming and going with
// the bindings, shown with glyphs and spoken in words.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Fake/HotKeyRegistrarFake.h"
#include "CorvaneUI/Desktop/GlobalInputMonitor.h"
#include "CorvaneUI/Services/GlobalHotKeyCenter.h"
#include "CorvaneUI/Services/HotKeyTranslation.h"
#include "CorvaneUI/SettingsWindow/Controls/RowIconButton.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsCaution.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsAccessibility.h"
#include "CorvaneUI/SettingsWindow/Panes/Shortcuts/ShortcutRecorderField.h"
#include "CorvaneUI/SettingsWindow/Panes/Shortcuts/ShortcutRecorderModel.h"
#include "CorvaneUI/SettingsWindow/Panes/Shortcuts/ShortcutsPane.h"
#include "CorvaneUI/SettingsWindow/Panes/Shortcuts/ShortcutsPaneModel.h"
#include "tests/SettingsWindow/SettingsStoreRig.h"

namespace corvane {
namespace {

namespace R = ShortcutRecorderModel;
using A = ShortcutAction;
using Outcome = R::Outcome;

using namespace ModifierFlag;

// X modifier state bits as a key event on X11 carries them.
constexpr quint32 xShift = 0x1, xLock = 0x2, xControl = 0x4, xAlt = 0x8, xNumLock = 0x10;

// MARK: the recorder's words and rules

TEST(ShortcutRecorderModelTest, TheFieldSaysWhatItHolds) {
    // One binding is reused for every call, so the only thing that changes each string is the
    // recording flag or the binding being absent.
    const KeyboardShortcut bound{35, control | option, "p"};
    // With recording true, the binding is ignored: the title and the spoken value only say that
    // recording is on, so the recording check has to come ahead of the binding.
    EXPECT_EQ(R::fieldTitle(true, bound), "Recording…");
    EXPECT_EQ(R::fieldTitle(false, bound), "⌃⌥P");
    // std::nullopt is the unbound case. The title invites a recording instead of going blank, and
    // the spoken value below says "None".
    EXPECT_EQ(R::fieldTitle(false, std::nullopt), "Record Shortcut");
    EXPECT_EQ(R::accessibleValue(true, bound), "Recording");
    EXPECT_EQ(R::accessibleValue(false, bound), "Control Alt P");
    EXPECT_EQ(R::accessibleValue(false, std::nullopt), "None");
    // The labels are built from the action's name. For togglePanel that name is "Show / Hide
    // Panel", the same words the conflict lines use.
    EXPECT_EQ(R::accessibleLabel(A::togglePanel), "Show / Hide Panel shortcut");
    EXPECT_EQ(R::clearLabel(A::toggleDesktopWidget), "Remove the Show / Hide Desktop Widget shortcut");
    // The hint and the help text take only the recording flag, so they read the same for every
    // action and every binding.
    EXPECT_EQ(R::accessibleHint(true), "Press the key combination to assign, or press Escape to cancel");
    EXPECT_EQ(R::accessibleHint(false), "Activate, then press a key combination");
    EXPECT_EQ(R::help(true), "Press a key combination. Escape cancels.");
    EXPECT_EQ(R::help(false), "Click to record a shortcut");
}

// judge works on the key code and flags. Escape (53) cancels only with no flag at all, so even
// Caps Lock turns it into a refusal. Delete (51) alone removes the binding. A letter needs a
// modifier other than Shift. The numericPad flag does not stop a store.
TEST(ShortcutRecorderModelTest, EachKeyDownHasItsOutcome) {
    // Each row holds what is pressed, the KeyDown handed to judge, and the outcome expected from
    // it.
    const struct {
        const char* what;
        R::KeyDown key;
        Outcome outcome;
    } cases[] = {
        {"Escape alone", {53, 0, ""}, Outcome::cancel},
        {"Escape with Caps Lock", {53, capsLock, ""}, Outcome::reject},
        {"Escape with Control and Alt", {53, control | option, ""}, Outcome::store},
        {"Delete alone", {51, 0, ""}, Outcome::remove},
        {"Delete with Shift", {51, shift, ""}, Outcome::reject},
        {"a letter alone", {40, 0, "k"}, Outcome::reject},
        {"Shift and a letter", {40, shift, "k"}, Outcome::reject},
        {"Control, Shift and a letter", {40, control | shift, "k"}, Outcome::store},
        {"Super and a letter", {40, command, "k"}, Outcome::store},
        {"Control, Alt and Space", {49, control | option, " "}, Outcome::store},
        {"a keypad key with Alt", {83, option | numericPad, "1"}, Outcome::store},
    };
    // The row's description goes into the failure message, so a failing row is named rather than
    // counted.
    for (const auto& c : cases) EXPECT_EQ(R::judge(c.key), c.outcome) << c.what;
}

// Builds an event the way the X11 platform gives it: scanCode becomes the native scan code, the
// native virtual key stays 0, and xState becomes the native modifiers.
QKeyEvent keyEvent(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, quint32 xState,
                   QEvent::Type type = QEvent::KeyPress, const QString& text = {}) {
    return QKeyEvent(type, key, modifiers, scanCode, 0, xState, text);
}

// keyDown goes by the scan code and the X state, not by the event's text. For example, Control Alt
// K arrives with the text "\v" but is read as key code 40 with the characters "k".
TEST(ShortcutRecorderModelTest, AKeyEventIsReadByItsPlaceOnTheKeyboard) {
    // Each with the text the X11 platform gives the event: Control turns a letter
    // into a control character, which is not the key's own character.
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        quint32 xState;
        const char* text;
        // nullopt means nothing can be stored: a modifier key alone, a scan code of 0, or a key
        // outside the known places, such as a media key.
        std::optional<R::KeyDown> read;
    } cases[] = {
        {"Control Alt K", Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, 45, xControl | xAlt, "\v",
         R::KeyDown{40, control | option, "k"}},
        {"Super Shift K", Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier, 45, xShift, "K",
         R::KeyDown{40, command | shift, "k"}},
        {"Control Alt Space", Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier, 65, xControl | xAlt, " ",
         R::KeyDown{49, control | option, " "}},
        {"Escape with Caps Lock lit", Qt::Key_Escape, Qt::NoModifier, 9, xLock, "\x1b",
         R::KeyDown{53, capsLock, "\x1b"}},
        {"Control Alt Escape", Qt::Key_Escape, Qt::ControlModifier | Qt::AltModifier, 9, xControl | xAlt, "\x1b",
         R::KeyDown{53, control | option, "\x1b"}},
        {"Control Alt Backspace", Qt::Key_Backspace, Qt::ControlModifier | Qt::AltModifier, 22, xControl | xAlt,
         "\b", R::KeyDown{51, control | option, "\b"}},
        {"Super Return", Qt::Key_Return, Qt::MetaModifier, 36, 0, "\r", R::KeyDown{36, command, "\r"}},
        {"Num Lock lit adds nothing", Qt::Key_P, Qt::ControlModifier, 33, xControl | xNumLock, "\x10",
         R::KeyDown{35, control, "p"}},
        {"a keypad digit", Qt::Key_1, Qt::AltModifier | Qt::KeypadModifier, 87, xAlt | xNumLock, "1",
         R::KeyDown{83, option | numericPad, "1"}},
        {"F1, which types nothing", Qt::Key_F1, Qt::ControlModifier, 67, xControl, "", R::KeyDown{122, control, ""}},
        {"the Control key itself", Qt::Key_Control, Qt::ControlModifier, 37, xControl, "", std::nullopt},
        {"the Super key itself", Qt::Key_Super_L, Qt::MetaModifier, 133, 0, "", std::nullopt},
        {"a key without a place", Qt::Key_K, Qt::ControlModifier, 0, xControl, "\v", std::nullopt},
        {"a media key", Qt::Key_Launch0, Qt::ControlModifier, 148, xControl, "", std::nullopt},
    };
    for (const auto& c : cases) {
        // The table's text goes in through fromLatin1, so each byte of a case's string becomes one
        // character of the event's text.
        const QKeyEvent event =
            keyEvent(c.key, c.modifiers, c.scanCode, c.xState, QEvent::KeyPress, QString::fromLatin1(c.text));
        // Comparing optionals checks presence first. A reading where none is expected fails here,
        // and so does a missing reading.
        EXPECT_EQ(R::keyDown(event), c.read) << c.what;
    }
}

// MARK: the conflict lines

TEST(ShortcutsPaneModelTest, SharedCombinationsMakeOneSortedLineEach) {
    using C = ShortcutsPaneModel::Conflict;
    // p is key code 35 with Control and Alt. The cases reuse it under the characters "п" and "P"
    // to show that the grouping goes by key code and flags, not by characters.
    const KeyboardShortcut p{35, control | option, "p"};
    const KeyboardShortcut k{40, command, "k"};
    // A named key: its line shows the glyph ⎋ and speaks the word Escape.
    const KeyboardShortcut escape{53, control | option, "\x1b"};
    // As the recorder stores the keypad's 1 with Num Lock on and off.
    const KeyboardShortcut keypadOne{83, control | option | numericPad, "1"};
    // This has the same key code and flags as keypadOne and differs only in its empty characters.
    // conflicts treats the two as one combination but names each the way its own row shows it.
    const KeyboardShortcut keypadEnd{83, control | option | numericPad, ""};
    // Each case lists the bindings handed to conflicts and the lines expected, in order. Each
    // Conflict carries a shown line and a spoken line.
    const struct {
        const char* what;
        std::map<A, KeyboardShortcut> bindings;
        std::vector<C> lines;
    } cases[] = {
        {"no bindings", {}, {}},
        {"all different", {{A::togglePanel, p}, {A::openSettings, k}}, {}},
        {"two actions, one combination", {{A::togglePanel, p}, {A::openSettings, p}},
         {{"⌃⌥P is assigned to Show / Hide Panel and Open Settings.",
           "Control Alt P is assigned to Show / Hide Panel and Open Settings."}}},
        {"other characters, same keys: each named as its row shows it",
         {{A::toggleMenuBarItem, KeyboardShortcut{35, control | option, "п"}}, {A::toggleDesktopWidget, p}},
         {{"⌃⌥P is assigned to Show / Hide Desktop Widget and, as ⌃⌥П, to Show / Hide Status Strip.",
           "Control Alt P is assigned to Show / Hide Desktop Widget and, as Control Alt П, to Show / Hide Status "
           "Strip."}}},
        {"other characters that show alike", {{A::togglePanel, p}, {A::openSettings, {35, control | option, "P"}}},
         {{"⌃⌥P is assigned to Show / Hide Panel and Open Settings.",
           "Control Alt P is assigned to Show / Hide Panel and Open Settings."}}},
        {"the keypad's 1 recorded with Num Lock on and off",
         {{A::togglePanel, keypadOne}, {A::toggleDesktopWidget, keypadEnd}, {A::openSettings, keypadOne}},
         {{"⌃⌥Keypad 1 is assigned to Show / Hide Panel and Open Settings and, as ⌃⌥Keypad ↘, to Show / Hide "
           "Desktop Widget.",
           "Control Alt Keypad 1 is assigned to Show / Hide Panel and Open Settings and, as Control Alt Keypad End, "
           "to Show / Hide Desktop Widget."}}},
        {"the keypad's End beside the editing End: two keys",
         {{A::togglePanel, keypadEnd}, {A::openSettings, {119, control | option, ""}}}, {}},
        {"the keypad's 1 beside the main row's: two keys",
         {{A::togglePanel, keypadOne}, {A::openSettings, {18, control | option, "1"}}}, {}},
        {"a difference the glyphs do not show", {{A::togglePanel, p}, {A::openSettings, {35, control | option | capsLock, "p"}}},
         {}},
        {"a named key: its glyph shown, its name spoken", {{A::togglePanel, escape}, {A::openSettings, escape}},
         {{"⌃⌥⎋ is assigned to Show / Hide Panel and Open Settings.",
           "Control Alt Escape is assigned to Show / Hide Panel and Open Settings."}}},
        {"all four", {{A::togglePanel, k}, {A::toggleDesktopWidget, k}, {A::toggleMenuBarItem, k}, {A::openSettings, k}},
         {{"⌘K is assigned to Show / Hide Panel and Show / Hide Desktop Widget and Show / Hide Status Strip and Open "
           "Settings.",
           "Super K is assigned to Show / Hide Panel and Show / Hide Desktop Widget and Show / Hide Status Strip and "
           "Open Settings."}}},
        {"two shared combinations, sorted by the shown line",
         {{A::togglePanel, p}, {A::toggleDesktopWidget, k}, {A::toggleMenuBarItem, p}, {A::openSettings, k}},
         {{"⌃⌥P is assigned to Show / Hide Panel and Show / Hide Status Strip.",
           "Control Alt P is assigned to Show / Hide Panel and Show / Hide Status Strip."},
          {"⌘K is assigned to Show / Hide Desktop Widget and Open Settings.",
           "Super K is assigned to Show / Hide Desktop Widget and Open Settings."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // conflicts returns one entry for each combination held by two or more actions. In the
        // last case the expected order puts the ⌃⌥P line ahead of the ⌘K line.
        const std::vector<C> lines = ShortcutsPaneModel::conflicts(c.bindings);
        // An ASSERT here ends the case before the index loop when the counts differ, so neither
        // vector is read past its end.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].line, c.lines[i].line);
            EXPECT_EQ(lines[i].spoken, c.lines[i].spoken);
        }
    }
}

// MARK: the recorder

class ShortcutRecorderTest : public ::testing::Test {
protected:
    // The empty argument is the suspend callback. Only RecorderHotKeysTest wires one to a hot-key
    // centre, so this field has nothing to suspend. Being a child of window, the field is deleted
    // with it.
    ShortcutRecorderTest() {
        field = new ShortcutRecorderField(A::togglePanel, *rig.store, {}, &window);
        // other is where every press is sent. It sits below the field, which is at the window's
        // origin, so the two do not overlap.
        other = new QPushButton("Other", &window);
        other->move(0, 80);
        quit = new QAction(&window);
        // Control Q is the combination the tests press to check whether application shortcuts
        // still fire.
        quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        // As the application's Quit: whichever of its windows has the keyboard.
        quit->setShortcutContext(Qt::ApplicationShortcut);
        // Adding the action to the shown window puts its shortcut in the application's shortcut
        // map.
        window.addAction(quit);
        // Counting triggers lets each test tell whether the Quit shortcut got through.
        QObject::connect(quit, &QAction::triggered, [this] { ++quits; });
        // Shown on the offscreen platform, which makes it the active window: the
        // shortcut map answers only there.
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus is on other, not on the field, so the tests show that a recording field gets key
        // events that were sent to another widget.
        other->setFocus();
    }

    // Reads togglePanel's current binding straight from the store, or nullopt when the action has
    // none.
    std::optional<KeyboardShortcut> stored() const {
        const auto& bindings = rig.store->settings().shortcuts.bindings;
        const auto found = bindings.find(A::togglePanel);
        return found == bindings.end() ? std::nullopt : std::optional(found->second);
    }
    // A key press as the X11 platform delivers it, to whichever widget has focus.
    void press(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, quint32 xState) {
        QKeyEvent event = keyEvent(key, modifiers, scanCode, xState);
        QApplication::sendEvent(other, &event);
        // This runs what the store queued, so the field has seen any change it stored before the
        // test reads its title or the store.
        rig.deliver();
    }
    // The title is the text of the field's inner control, the one that is clicked to start
    // recording.
    QString title() const { return field->field()->text(); }

    // rig is declared before window, so window and the field it owns are destroyed first. The
    // field never outlives the store it refers to.
    testing::SettingsStoreRig rig;
    QWidget window;
    ShortcutRecorderField* field = nullptr;
    QPushButton* other = nullptr;
    QAction* quit = nullptr;
    int quits = 0;
};

TEST_F(ShortcutRecorderTest, AClickRecordsTheNextCombinationAndStoresIt) {
    EXPECT_EQ(title(), "Record Shortcut");
    EXPECT_FALSE(field->clearButton()->isEnabled());
    EXPECT_EQ(field->field()->accessibleName(), "Show / Hide Panel shortcut");
    EXPECT_EQ(SettingsControlsAccessibility::value(field->field()), "None");

    // One click starts recording: the title, the tooltip and the spoken value all switch to their
    // recording forms.
    QTest::mouseClick(field->field(), Qt::LeftButton);
    EXPECT_TRUE(field->isRecording());
    EXPECT_EQ(title(), "Recording…");
    EXPECT_EQ(field->field()->toolTip(), "Press a key combination. Escape cancels.");
    EXPECT_EQ(SettingsControlsAccessibility::value(field->field()), "Recording");

    // Pressing Control first records nothing yet.
    press(Qt::Key_Control, Qt::ControlModifier, 37, 0);
    EXPECT_TRUE(field->isRecording());
    // Scan code 45 is read as key code 40 "k" with Control and Alt. judge stores it, and storing
    // ends recording.
    press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, 45, xControl | xAlt);
    EXPECT_FALSE(field->isRecording());
    EXPECT_EQ(stored(), (KeyboardShortcut{40, control | option, "k"}));
    EXPECT_EQ(title(), "⌃⌥K");
    EXPECT_TRUE(field->clearButton()->isEnabled());
    EXPECT_EQ(SettingsControlsAccessibility::value(field->field()), "Control Alt K");
    EXPECT_EQ(field->field()->toolTip(), "Click to record a shortcut");

    // Once stopped, keys go where they belong again.
    QTest::keyClick(other, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
}

TEST_F(ShortcutRecorderTest, WhileRecordingTheApplicationsShortcutsDoNotFire) {
    QTest::mouseClick(field->field(), Qt::LeftButton);
    ASSERT_TRUE(field->isRecording());
    // The field holds the keys while it records, so Control Q never reaches the Quit action's
    // shortcut.
    QTest::keyClick(other, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 0);
    // A second click ends recording; the shortcut works again.
    QTest::mouseClick(field->field(), Qt::LeftButton);
    EXPECT_FALSE(field->isRecording());
    QTest::keyClick(other, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
}

TEST_F(ShortcutRecorderTest, ARefusedCombinationKeepsRecordingUntilEscape) {
    // The binding exists before recording starts, so the test can show that a refusal and then
    // Escape leave it untouched.
    rig.store->update([](Settings& s) { s.shortcuts.bindings[A::togglePanel] = {35, command, "p"}; });
    rig.deliver();
    QTest::mouseClick(field->field(), Qt::LeftButton);
    // Shift with a letter is refused (see the judge table). The field keeps recording and shows a
    // rejection line: glyphs on screen, words for the screen reader.
    press(Qt::Key_A, Qt::ShiftModifier, 38, xShift);
    EXPECT_TRUE(field->isRecording());
    ASSERT_TRUE(field->rejection());
    EXPECT_EQ(*field->rejection(), "Include ⌘, ⌃ or ⌥.");
    EXPECT_FALSE(field->rejectionLabel()->isHidden());
    EXPECT_EQ(field->rejectionLabel()->text(), "Include ⌘, ⌃ or ⌥.");
    EXPECT_EQ(field->rejectionLabel()->accessibleName(), "Include Super, Control or Alt.");

    // Escape with Caps Lock lit is refused as well.
    press(Qt::Key_Escape, Qt::NoModifier, 9, xLock);
    EXPECT_TRUE(field->isRecording());

    // Escape alone ends it; the binding and the line stay.
    press(Qt::Key_Escape, Qt::NoModifier, 9, 0);
    EXPECT_FALSE(field->isRecording());
    EXPECT_EQ(stored(), (KeyboardShortcut{35, command, "p"}));
    // The rejection outlives the recording it came from. Only starting a new recording removes it.
    EXPECT_TRUE(field->rejection());

    // A new recording clears the line.
    QTest::mouseClick(field->field(), Qt::LeftButton);
    EXPECT_FALSE(field->rejection());
    EXPECT_TRUE(field->rejectionLabel()->isHidden());
}

TEST_F(ShortcutRecorderTest, DeleteAndTheClearButtonRemoveTheBinding) {
    rig.store->update([](Settings& s) { s.shortcuts.bindings[A::togglePanel] = {35, command, "p"}; });
    rig.deliver();
    QTest::mouseClick(field->field(), Qt::LeftButton);
    // Backspace at scan code 22 is key code 51 with no flag, which judge turns into remove: the
    // binding goes and recording ends.
    press(Qt::Key_Backspace, Qt::NoModifier, 22, 0);
    EXPECT_FALSE(field->isRecording());
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_EQ(title(), "Record Shortcut");
    EXPECT_FALSE(field->clearButton()->isEnabled());

    // The clear button while recording: the binding and the line go, recording goes on.
    rig.store->update([](Settings& s) { s.shortcuts.bindings[A::togglePanel] = {35, command, "p"}; });
    rig.deliver();
    QTest::mouseClick(field->field(), Qt::LeftButton);
    // A bare letter is refused, which gives the clear button a rejection line to remove.
    press(Qt::Key_A, Qt::NoModifier, 38, 0);
    ASSERT_TRUE(field->rejection());
    ASSERT_TRUE(field->clearButton()->isEnabled());
    field->clearButton()->click();
    // The clear goes through the store, so its queued change is delivered before the binding and
    // the line are checked.
    rig.deliver();
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_FALSE(field->rejection());
    EXPECT_TRUE(field->isRecording());
    // Another action's binding is left alone.
    press(Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier, 65, xControl | xAlt);
    // Space is stored with the characters " " but titled with the word "Space", as the named-key
    // table also expects.
    EXPECT_EQ(stored(), (KeyboardShortcut{49, control | option, " "}));
    EXPECT_EQ(title(), "⌃⌥Space");
}

TEST_F(ShortcutRecorderTest, HidingTheFieldEndsItsRecording) {
    QTest::mouseClick(field->field(), Qt::LeftButton);
    // Hiding ends the recording outright, so the Quit shortcut works at once without a click.
    field->hide();
    EXPECT_FALSE(field->isRecording());
    QTest::keyClick(other, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    // Shown again, it says what it does: it records nothing until clicked.
    field->show();
    EXPECT_EQ(title(), "Record Shortcut");
    EXPECT_EQ(SettingsControlsAccessibility::value(field->field()), "None");
    // Showing the field again does not resume the old recording. It takes no key until it is
    // clicked.
    EXPECT_FALSE(field->isTakingKeys());
    QTest::mouseClick(field->field(), Qt::LeftButton);
    // A fresh click after the show records normally, so hiding left nothing behind that blocks the
    // next recording.
    press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, 45, xControl | xAlt);
    EXPECT_EQ(stored(), (KeyboardShortcut{40, control | option, "k"}));
}

TEST_F(ShortcutRecorderTest, NamedKeysAreRecordedShownAndSpokenByName) {
    // Each with Control and Alt, as the X11 platform delivers the key: its X key
    // code and the text it types, if any.
    const struct {
        // key and scanCode describe the event. keyCode is what the store must hold. shown and
        // spoken are what follows "⌃⌥" in the title and "Control Alt " in the spoken value.
        int key;
        quint32 scanCode;
        const char* text;
        uint16_t keyCode;
        const char* shown;
        const char* spoken;
    } cases[] = {
        {Qt::Key_Return, 36, "\r", 36, "↩", "Return"},
        {Qt::Key_Tab, 23, "\t", 48, "⇥", "Tab"},
        {Qt::Key_Space, 65, " ", 49, "Space", "Space"},
        {Qt::Key_Backspace, 22, "\b", 51, "⌫", "Backspace"},
        {Qt::Key_Escape, 9, "\x1b", 53, "⎋", "Escape"},
        {Qt::Key_Enter, 104, "\r", 76, "Keypad ⌤", "Keypad Enter"},
        {Qt::Key_Delete, 119, "\x7f", 117, "⌦", "Delete"},
        {Qt::Key_Insert, 118, "", 114, "⎀", "Insert"},
        {Qt::Key_F1, 67, "", 122, "F1", "F1"},
        {Qt::Key_F2, 68, "", 120, "F2", "F2"},
        {Qt::Key_F3, 69, "", 99, "F3", "F3"},
        {Qt::Key_F4, 70, "", 118, "F4", "F4"},
        {Qt::Key_F5, 71, "", 96, "F5", "F5"},
        {Qt::Key_F6, 72, "", 97, "F6", "F6"},
        {Qt::Key_F7, 73, "", 98, "F7", "F7"},
        {Qt::Key_F8, 74, "", 100, "F8", "F8"},
        {Qt::Key_F9, 75, "", 101, "F9", "F9"},
        {Qt::Key_F10, 76, "", 109, "F10", "F10"},
        {Qt::Key_F11, 95, "", 103, "F11", "F11"},
        {Qt::Key_F12, 96, "", 111, "F12", "F12"},
        {Qt::Key_Home, 110, "", 115, "↖", "Home"},
        {Qt::Key_PageUp, 112, "", 116, "⇞", "Page Up"},
        {Qt::Key_End, 115, "", 119, "↘", "End"},
        {Qt::Key_PageDown, 117, "", 121, "⇟", "Page Down"},
        {Qt::Key_Left, 113, "", 123, "←", "Left Arrow"},
        {Qt::Key_Right, 114, "", 124, "→", "Right Arrow"},
        {Qt::Key_Down, 116, "", 125, "↓", "Down Arrow"},
        {Qt::Key_Up, 111, "", 126, "↑", "Up Arrow"},
    };
    // Each row clicks again, because storing a combination ends the recording before the next row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoken);
        QTest::mouseClick(field->field(), Qt::LeftButton);
        ASSERT_TRUE(field->isRecording());
        // The event carries only Control and Alt. Key_Enter is still recorded as the keypad's
        // Enter, because its scan code 104 places it there.
        QKeyEvent event = keyEvent(c.key, Qt::ControlModifier | Qt::AltModifier, c.scanCode, xControl | xAlt,
                                   QEvent::KeyPress, QString::fromLatin1(c.text));
        QApplication::sendEvent(other, &event);
        rig.deliver();
        // An ASSERT keeps the later reads of stored() from running when the press did not end the
        // recording.
        ASSERT_FALSE(field->isRecording());
        ASSERT_TRUE(stored());
        // Only the key code is compared here; the characters are checked through the title and the
        // spoken value below.
        EXPECT_EQ(stored()->keyCode, c.keyCode);
        EXPECT_EQ(title().toStdString(), std::string("⌃⌥") + c.shown);
        EXPECT_EQ(SettingsControlsAccessibility::value(field->field()).toStdString(),
                  std::string("Control Alt ") + c.spoken);
    }
}

// The keypad's keys with Num Lock off type nothing and act as the keys named
// beside their digits: recorded by their place, and shown and spoken as those
// keys; with Num Lock on they type their digit, and are shown and spoken by it.
// Either way they are the keypad's, and say so.
TEST_F(ShortcutRecorderTest, KeypadKeysAreRecordedShownAndSpokenWithNumLockOffAndOn) {
    // As the X11 platform delivers each with Control and Alt: the Qt key with Num
    // Lock off and on, the X key code; the text with Num Lock on.
    const struct {
        int offKey;
        int onKey;
        quint32 scanCode;
        const char* digit;
        uint16_t keyCode;
        const char* shown;
        const char* spoken;
    } cases[] = {
        {Qt::Key_Home, Qt::Key_7, 79, "7", 89, "↖", "Home"},
        {Qt::Key_Up, Qt::Key_8, 80, "8", 91, "↑", "Up Arrow"},
        {Qt::Key_PageUp, Qt::Key_9, 81, "9", 92, "⇞", "Page Up"},
        {Qt::Key_Left, Qt::Key_4, 83, "4", 86, "←", "Left Arrow"},
        {Qt::Key_Clear, Qt::Key_5, 84, "5", 87, "5", "5"},  // KP_Begin
        {Qt::Key_Right, Qt::Key_6, 85, "6", 88, "→", "Right Arrow"},
        {Qt::Key_End, Qt::Key_1, 87, "1", 83, "↘", "End"},
        {Qt::Key_Down, Qt::Key_2, 88, "2", 84, "↓", "Down Arrow"},
        {Qt::Key_PageDown, Qt::Key_3, 89, "3", 85, "⇟", "Page Down"},
        {Qt::Key_Insert, Qt::Key_0, 90, "0", 82, "⎀", "Insert"},
        {Qt::Key_Delete, Qt::Key_Period, 91, ".", 65, "⌦", "Delete"},
    };
    // KeypadModifier is held in both halves of each row, so what separates Num Lock off from on is
    // the X state and the text.
    const Qt::KeyboardModifiers held = Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier;
    // This lambda's ASSERTs return only from the lambda, which is why each call is wrapped in
    // ASSERT_NO_FATAL_FAILURE.
    const auto record = [&](int key, quint32 scanCode, quint32 xState, const char* text) {
        QTest::mouseClick(field->field(), Qt::LeftButton);
        ASSERT_TRUE(field->isRecording());
        QKeyEvent event = keyEvent(key, held, scanCode, xState, QEvent::KeyPress, QString::fromLatin1(text));
        QApplication::sendEvent(other, &event);
        rig.deliver();
        ASSERT_FALSE(field->isRecording());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoken);
        // With Num Lock off the event has no text, so the binding is stored with empty characters
        // and titled by the named key.
        ASSERT_NO_FATAL_FAILURE(record(c.offKey, c.scanCode, xControl | xAlt, ""));
        EXPECT_EQ(stored(), (KeyboardShortcut{c.keyCode, control | option | numericPad, ""}));
        EXPECT_EQ(title().toStdString(), std::string("⌃⌥Keypad ") + c.shown);
        EXPECT_EQ(SettingsControlsAccessibility::value(field->field()).toStdString(),
                  std::string("Control Alt Keypad ") + c.spoken);

        // This press uses the same scan code with Num Lock lit and the digit as text.
        ASSERT_NO_FATAL_FAILURE(record(c.onKey, c.scanCode, xControl | xAlt | xNumLock, c.digit));
        // Only the characters differ from the Num Lock off binding. That is why conflicts counts
        // the two as one combination.
        EXPECT_EQ(stored(), (KeyboardShortcut{c.keyCode, control | option | numericPad, c.digit}));
        EXPECT_EQ(title().toStdString(), std::string("⌃⌥Keypad ") + c.digit);
        EXPECT_EQ(SettingsControlsAccessibility::value(field->field()).toStdString(),
                  std::string("Control Alt Keypad ") + c.digit);
    }
}

// MARK: the recorder and the global hot keys

const KeyboardShortcut panelKeys{35, control | option, "p"};

// Two recorders in a window over a started hot-key centre on the fake desktop,
// where the panel's Control-Alt-P is a hot key. A grab of the desktop takes its
// combination before any window sees it, so the keys must be let go while a
// recorder takes them, and come back however the recording ends.
class RecorderHotKeysTest : public ::testing::Test {
public:  // the table of ways to end a recording reaches in
    // The panel's binding is in the store before the centre starts, so starting registers it as a
    // live hot key.
    RecorderHotKeysTest() {
        rig.store->update([](Settings& s) { s.shortcuts.bindings[A::togglePanel] = panelKeys; });
        GlobalHotKeyCenter::Services services;
        services.keys = &keys;
        // Reads the flag that setActive flips; every other desktop answer below also comes from
        // the test.
        services.isApplicationActive = [this] { return applicationActive; };
        // The cancel function it returns does nothing, and no activation is ever reported through
        // this service.
        services.observeActivation = [](std::function<void()>) { return std::function<void()>([] {}); };
        // The centre's change callback is kept so setActive can call it. The returned cancel
        // function drops it again.
        services.observeActiveChanges = [this](std::function<void()> changed) {
            onActiveChange = std::move(changed);
            return std::function<void()>([this] { onActiveChange = nullptr; });
        };
        // Every alert's text is collected. The tests expect none, since nothing here should be
        // refused.
        services.presentAlert = [this](const std::string&, const std::string& text, const std::string&) {
            alerts.push_back(text);
        };
        center = std::make_unique<GlobalHotKeyCenter>(*rig.store, std::move(services));
        center->onAction = [this](A action) { fired.push_back(action); };
        // deliver runs the queued registration, so the grab exists before the first test checks
        // panelKeyGrabbed.
        center->start();
        rig.deliver();
        // Both fields share this callback. Each field calls it to ask the centre to suspend its
        // hot keys while it takes keys.
        const auto suspend = [this] { return center->suspend(); };
        field = new ShortcutRecorderField(A::openSettings, *rig.store, suspend, &window);
        second = new ShortcutRecorderField(A::toggleMenuBarItem, *rig.store, suspend, &window);
        // The second field sits below the first so the two do not overlap in the window.
        second->move(0, 60);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // The fields are deleted first, while the centre they may have suspended still exists. Without
    // this, center.reset() in this body would run before window's destructor removes them.
    // Deleting a field that a case has already set to nullptr does nothing.
    ~RecorderHotKeysTest() override {
        delete field;
        delete second;
        center->stop();
        center.reset();
        // deliver runs whatever the stop queued while the rig is still alive.
        rig.deliver();
    }

    // A key press as the desktop delivers it: to the hot key that holds its
    // combination, else to the application's window.
    void press(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, quint32 xState, QWidget* to = nullptr) {
        QKeyEvent event = keyEvent(key, modifiers, scanCode, xState);
        // If the event reads as a combination, it is translated into the registrar's code and
        // flags. A non-empty answer from keys.press means a live hot key took the press first, so
        // no window sees it.
        if (const std::optional<R::KeyDown> down = R::keyDown(event)) {
            const KeyboardShortcut pressed{down->keyCode, down->flags, down->characters};
            if (!keys.press(HotKeyTranslation::carbonKeyCode(pressed), HotKeyTranslation::carbonModifierFlags(pressed))
                     .empty()) {
                rig.deliver();
                return;
            }
        }
        // Nothing grabbed the press, so it goes to the chosen widget or to the window, like an
        // ordinary key event.
        QApplication::sendEvent(to ? to : &window, &event);
        rig.deliver();
    }
    void pressPanelKeys() { press(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier, 33, xControl | xAlt); }
    // This looks among the live registrations for the same pair that the tests fire with
    // keys.press(35, 0x1800).
    bool panelKeyGrabbed() const {
        for (const auto& [reference, live] : keys.live())
            if (live.keyCode == 35 && live.modifiers == 0x1800) return true;
        return false;
    }
    std::optional<KeyboardShortcut> bound(A action) const {
        const auto& bindings = rig.store->settings().shortcuts.bindings;
        const auto found = bindings.find(action);
        return found == bindings.end() ? std::nullopt : std::optional(found->second);
    }
    // Flips the answer isApplicationActive gives and tells the centre, the way a desktop
    // activation change would.
    void setActive(bool active) {
        applicationActive = active;
        if (onActiveChange) onActiveChange();
        rig.deliver();
    }

    testing::SettingsStoreRig rig;
    HotKeyRegistrarFake keys;
    bool applicationActive = true;
    std::function<void()> onActiveChange;
    std::vector<std::string> alerts;
    std::vector<A> fired;
    std::unique_ptr<GlobalHotKeyCenter> center;
    QWidget window;
    ShortcutRecorderField* field = nullptr;
    ShortcutRecorderField* second = nullptr;
};

TEST_F(RecorderHotKeysTest, TheCombinationOfAnotherActionIsRecordedNotFired) {
    ASSERT_TRUE(panelKeyGrabbed());
    QTest::mouseClick(field->field(), Qt::LeftButton);
    ASSERT_TRUE(field->isRecording());
    // The click made the field take keys, and that suspends the centre, so the panel's grab is
    // gone.
    EXPECT_FALSE(panelKeyGrabbed());
    // With no grab in the way, the press reaches the window and the field records it for
    // openSettings.
    pressPanelKeys();
    EXPECT_TRUE(fired.empty()) << "the panel's hot key fired while recording";
    EXPECT_FALSE(field->isRecording());
    EXPECT_EQ(bound(A::openSettings), panelKeys);
    EXPECT_EQ(field->field()->text(), "⌃⌥P");
    // The panel keeps its keys and has them back; the duplicate is registered for nobody.
    EXPECT_EQ(bound(A::togglePanel), panelKeys);
    EXPECT_TRUE(panelKeyGrabbed());
    // Two actions now share the combination, but it has only one live registration: the copy is
    // registered for nobody.
    EXPECT_EQ(keys.live().size(), 1u);
    EXPECT_TRUE(alerts.empty());
    EXPECT_FALSE(center->pendingReport());
    // Pressing the registrar's pair now reaches one hot key, and the centre fires togglePanel
    // alone.
    EXPECT_EQ(keys.press(35, 0x1800), (std::vector<int32_t>{0}));
    EXPECT_EQ(fired, (std::vector<A>{A::togglePanel}));
}

TEST_F(RecorderHotKeysTest, TheKeysComeBackHoweverTheRecordingEnds) {
    const struct {
        const char* what;
        std::function<void(RecorderHotKeysTest&)> end;
        // This is openSettings' expected binding once the recording has ended. Only a recorded
        // combination gives it one, because each case first erases it.
        std::optional<KeyboardShortcut> settingsBinding;
    } cases[] = {
        {"another combination recorded",
         [](RecorderHotKeysTest& t) { t.press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, 45, xControl | xAlt); },
         KeyboardShortcut{40, control | option, "k"}},
        {"Escape", [](RecorderHotKeysTest& t) { t.press(Qt::Key_Escape, Qt::NoModifier, 9, 0); }, std::nullopt},
        {"Delete", [](RecorderHotKeysTest& t) { t.press(Qt::Key_Backspace, Qt::NoModifier, 22, 0); }, std::nullopt},
        {"a second click on the field",
         [](RecorderHotKeysTest& t) { QTest::mouseClick(t.field->field(), Qt::LeftButton); }, std::nullopt},
        // Shown again, it must not read "Recording…" while it takes no key.
        {"the window closed", [](RecorderHotKeysTest& t) { t.window.hide(); }, std::nullopt},
        {"the field gone with its pane",
         [](RecorderHotKeysTest& t) {
             // Deleting the field ends its recording by destruction alone. The pointer is then set
             // to nullptr, so the checks below skip it and the next case builds a new one.
             delete t.field;
             t.field = nullptr;
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This rebuilds the field after the case that deleted it, with the same action and the
        // same suspend callback as the fixture's.
        if (!field) field = new ShortcutRecorderField(A::openSettings, *rig.store, [this] { return center->suspend(); }, &window);
        // Each case starts with openSettings unbound, so the "⌃⌥K" title can only come from this
        // case's own recording.
        rig.store->update([](Settings& s) { s.shortcuts.bindings.erase(A::openSettings); });
        // Shows the window again after the case that hid it, and makes it active so the click
        // below takes keys.
        window.show();
        QApplication::setActiveWindow(&window);
        rig.deliver();
        QTest::mouseClick(field->field(), Qt::LeftButton);
        // These ASSERTs make every case start from the same point: taking keys, with the grab let
        // go.
        ASSERT_TRUE(field->isTakingKeys());
        ASSERT_FALSE(panelKeyGrabbed());
        c.end(*this);
        if (field) {
            EXPECT_FALSE(field->isRecording());
            EXPECT_FALSE(field->isTakingKeys());
            EXPECT_EQ(field->field()->text().toStdString(),
                      c.settingsBinding ? "⌃⌥K" : "Record Shortcut") << "the field claims to record";
        }
        // However the recording ended, the centre is no longer suspended and the panel's grab is
        // back.
        EXPECT_FALSE(center->isSuspended());
        EXPECT_TRUE(panelKeyGrabbed());
        EXPECT_EQ(bound(A::openSettings), c.settingsBinding);
        EXPECT_EQ(bound(A::togglePanel), panelKeys) << "a binding was lost";
        EXPECT_TRUE(alerts.empty()) << "a refusal was announced";
        EXPECT_TRUE(fired.empty());
    }
}

TEST_F(RecorderHotKeysTest, ARefusedCombinationKeepsTheKeysLetGo) {
    QTest::mouseClick(field->field(), Qt::LeftButton);
    // The refused Shift A leaves the field recording and still taking keys, so the grab stays let
    // go.
    press(Qt::Key_A, Qt::ShiftModifier, 38, xShift);
    ASSERT_TRUE(field->rejection());
    EXPECT_TRUE(field->isRecording());
    EXPECT_FALSE(panelKeyGrabbed());
    // With the grab still gone, the next press is recorded rather than fired.
    pressPanelKeys();
    EXPECT_EQ(bound(A::openSettings), panelKeys);
    EXPECT_TRUE(fired.empty());
}

TEST_F(RecorderHotKeysTest, StartingAFieldEndsTheRecordingOfAnyOther) {
    // Elsewhere in the program: a field of a pane built again in a window of its own.
    QWidget elsewhere;
    // A third field in a separate top-level widget. It is destroyed with elsewhere at the end of
    // the test.
    auto* third = new ShortcutRecorderField(A::toggleDesktopWidget, *rig.store, [this] { return center->suspend(); },
                                            &elsewhere);
    const auto click = [](ShortcutRecorderField* f) { QTest::mouseClick(f->field(), Qt::LeftButton); };
    const struct {
        const char* what;
        // startFirst leaves field recording. startNext starts another field and returns it, so the
        // checks below work on whichever field came second.
        std::function<void(RecorderHotKeysTest&)> startFirst;
        // Starts the next field and answers it.
        std::function<ShortcutRecorderField*(RecorderHotKeysTest&)> startNext;
    } cases[] = {
        {"a click on one field, then on another",
         [&](RecorderHotKeysTest& t) { click(t.field); },
         [&](RecorderHotKeysTest& t) {
             click(t.second);
             return t.second;
         }},
        {"Space on one field, then a click on another",
         [](RecorderHotKeysTest& t) {
             // Focus and Space start the recording from the keyboard, without a click.
             t.field->field()->setFocus();
             QTest::keyClick(t.field->field(), Qt::Key_Space);
         },
         [&](RecorderHotKeysTest& t) {
             click(t.second);
             return t.second;
         }},
        {"another field pressed by a screen reader",
         [&](RecorderHotKeysTest& t) { click(t.field); },
         [](RecorderHotKeysTest& t) {
             // Presses the second field through its accessibility action interface, as a screen
             // reader would.
             QAccessibleInterface* face = QAccessible::queryAccessibleInterface(t.second->field());
             face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
             return t.second;
         }},
        {"a field in another window, the first one waiting",
         [&](RecorderHotKeysTest& t) {
             click(t.field);
             // The other window becomes active, so the first field waits: it is still recording
             // but takes no keys.
             elsewhere.show();
             QApplication::setActiveWindow(&elsewhere);
         },
         [&](RecorderHotKeysTest&) {
             click(third);
             return third;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the bindings to the panel's alone, which removes the Control-Alt-L a previous
        // case stored.
        rig.store->update([](Settings& s) { s.shortcuts.bindings = {{A::togglePanel, panelKeys}}; });
        elsewhere.hide();
        QApplication::setActiveWindow(&window);
        rig.deliver();
        fired.clear();
        c.startFirst(*this);
        ASSERT_TRUE(field->isRecording());
        // Counting registrations before the next field starts shows that nothing was registered
        // again in between.
        const int registrations = keys.registerCount();
        ShortcutRecorderField* next = c.startNext(*this);
        // Runs what the switch between fields queued before the states are checked.
        rig.deliver();
        ASSERT_TRUE(next->isRecording());
        EXPECT_TRUE(next->isTakingKeys());
        EXPECT_FALSE(field->isRecording());
        EXPECT_FALSE(field->isTakingKeys());
        // The first field reads as idle once it loses its recording, both on screen and to the
        // screen reader.
        EXPECT_EQ(field->field()->text(), "Record Shortcut");
        EXPECT_EQ(SettingsControlsAccessibility::value(field->field()), "None");
        // The keys stay let go from one field to the next.
        EXPECT_TRUE(center->isSuspended());
        EXPECT_EQ(keys.registerCount(), registrations);

        // The next press is the next field's; then every key goes where it belongs.
        press(Qt::Key_L, Qt::ControlModifier | Qt::AltModifier, 46, xControl | xAlt, next->window());
        EXPECT_FALSE(next->isRecording());
        EXPECT_EQ(bound(next->action()), (KeyboardShortcut{37, control | option, "l"}));
        // The last recording has ended, so the suspension is lifted and the grab is live again.
        EXPECT_FALSE(center->isSuspended());
        EXPECT_TRUE(panelKeyGrabbed());
        pressPanelKeys();
        EXPECT_EQ(fired, (std::vector<A>{A::togglePanel}));
        // Control W would pass judge and be stored if the first field still took keys, so
        // openSettings staying unbound proves it does not.
        press(Qt::Key_W, Qt::ControlModifier, 25, xControl, &window);
        EXPECT_EQ(bound(A::openSettings), std::nullopt) << "the first field took a key";
        EXPECT_EQ(bound(A::togglePanel), panelKeys);
        // The only bindings left are the panel's and the new Control-Alt-L, which share nothing.
        EXPECT_TRUE(ShortcutsPaneModel::conflicts(rig.store->settings().shortcuts.bindings).empty());
        EXPECT_TRUE(alerts.empty());
    }
}

TEST_F(RecorderHotKeysTest, InAnotherProgramTheHotKeysWorkWhileTheFieldWaits) {
    QTest::mouseClick(field->field(), Qt::LeftButton);
    ASSERT_FALSE(panelKeyGrabbed());
    // A click in another program: no window of this one has the keyboard.
    QApplication::setActiveWindow(nullptr);
    // Tells the centre that the application is no longer active.
    setActive(false);
    // The field keeps its recording but takes no keys, and the grab comes back so the panel's hot
    // key works from the other program.
    EXPECT_TRUE(field->isRecording());
    EXPECT_FALSE(field->isTakingKeys());
    EXPECT_TRUE(panelKeyGrabbed());
    EXPECT_EQ(keys.press(35, 0x1800), (std::vector<int32_t>{0}));
    EXPECT_EQ(fired, (std::vector<A>{A::togglePanel}));
    // Back in the window the field takes the keys again.
    QApplication::setActiveWindow(&window);
    // With the application active again, the waiting field takes the keys back without a new
    // click.
    setActive(true);
    EXPECT_FALSE(panelKeyGrabbed());
    pressPanelKeys();
    EXPECT_EQ(bound(A::openSettings), panelKeys);
    // The count stays at one: this press went to the field, not to the hot key.
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_TRUE(panelKeyGrabbed());
}

TEST_F(RecorderHotKeysTest, WhileAnotherWindowOfTheProgramHasTheKeyboardTheHotKeysAndItsKeysAreItsOwn) {
    // The panel, opened by its hot key from another program, makes the
    // application active with a window of its own; the field's window stays in
    // the background and records nothing.
    QLineEdit panel;
    // The line edit has no parent, so it is shown as a top-level window of its own.
    panel.show();
    QTest::mouseClick(field->field(), Qt::LeftButton);
    ASSERT_TRUE(field->isTakingKeys());
    QApplication::setActiveWindow(&panel);
    panel.setFocus();
    rig.deliver();
    EXPECT_TRUE(field->isRecording());
    EXPECT_FALSE(field->isTakingKeys());
    // The application is active, but the field's window does not have the keyboard, so the centre
    // is not suspended.
    EXPECT_FALSE(center->isSuspended());
    EXPECT_TRUE(panelKeyGrabbed());
    // Pressed twice, the hot key opens the panel and closes it.
    EXPECT_EQ(keys.press(35, 0x1800), (std::vector<int32_t>{0}));
    EXPECT_EQ(keys.press(35, 0x1800), (std::vector<int32_t>{0}));
    EXPECT_EQ(fired, (std::vector<A>{A::togglePanel, A::togglePanel}));
    // What the panel's window receives is the panel's, not the field's.
    QTest::keyClick(&panel, Qt::Key_A);
    // The chord carries no text, so the line edit gains nothing from it. Had the field taken keys,
    // it would have stored this chord.
    QKeyEvent chord = keyEvent(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, 45, xControl | xAlt);
    QApplication::sendEvent(&panel, &chord);
    rig.deliver();
    // Only the typed letter reaches the line edit.
    EXPECT_EQ(panel.text(), "a");
    // The field saw neither key: no rejection line and no binding.
    EXPECT_FALSE(field->rejection());
    EXPECT_EQ(bound(A::openSettings), std::nullopt);
    EXPECT_FALSE(center->isSuspended());

    // Its own window back with the keyboard, one press records.
    QApplication::setActiveWindow(&window);
    rig.deliver();
    // The field takes keys again without a click, and that lets go of the grab.
    EXPECT_TRUE(field->isTakingKeys());
    EXPECT_FALSE(panelKeyGrabbed());
    pressPanelKeys();
    EXPECT_EQ(bound(A::openSettings), panelKeys);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_TRUE(panelKeyGrabbed());
}

TEST_F(RecorderHotKeysTest, AfterAMinimiseTheRecordingGoesOnFully) {
    QTest::mouseClick(field->field(), Qt::LeftButton);
    ASSERT_TRUE(field->isTakingKeys());
    // Minimising means no window of the field's is on screen, so the field stops taking keys.
    window.showMinimized();
    rig.deliver();
    // Nothing of it is on the screen: the hot keys work meanwhile.
    EXPECT_FALSE(field->isTakingKeys());
    EXPECT_TRUE(panelKeyGrabbed());
    EXPECT_EQ(keys.press(35, 0x1800), (std::vector<int32_t>{0}));
    EXPECT_EQ(fired, (std::vector<A>{A::togglePanel}));

    // Restoring and activating the window is enough for the field to take keys again; the test
    // clicks nothing.
    window.showNormal();
    QApplication::setActiveWindow(&window);
    rig.deliver();
    // It says it records, and it does: one press, no click.
    EXPECT_EQ(field->field()->text(), "Recording…");
    EXPECT_EQ(SettingsControlsAccessibility::value(field->field()), "Recording");
    EXPECT_TRUE(field->isTakingKeys());
    EXPECT_FALSE(panelKeyGrabbed());
    pressPanelKeys();
    EXPECT_EQ(bound(A::openSettings), panelKeys);
    EXPECT_EQ(fired.size(), 1u);
    // Storing ends the recording, and the grab returns.
    EXPECT_FALSE(field->isRecording());
    EXPECT_TRUE(panelKeyGrabbed());
}

// MARK: the pane

TEST(ShortcutsPaneTest, OneRecorderPerActionAndConflictsComeAndGo) {
    testing::SettingsStoreRig rig;
    // Only the store is set in the context. The pane is built with nothing else in it.
    SettingsPaneContext context;
    context.settings = rig.store.get();
    ShortcutsPane pane(context);
    pane.setAttribute(Qt::WA_DontShowOnScreen);
    pane.resize(560, 420);
    pane.show();
    // allCases covers every action, so any action without a recorder fails here.
    for (const A action : allCases<A>()) {
        ShortcutRecorderField* recorder = pane.recorder(action);
        ASSERT_NE(recorder, nullptr);
        EXPECT_EQ(recorder->action(), action);
        // The row's title is the action's label, on its left.
        const auto labels = recorder->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front()->text().toStdString(), label(action));
        // The title's left edge lies left of the recorder's, both mapped into the pane.
        EXPECT_LT(labels.front()->mapTo(&pane, QPoint()).x(), recorder->mapTo(&pane, QPoint()).x());
    }
    // Top to bottom in their order.
    EXPECT_LT(pane.recorder(A::togglePanel)->mapTo(&pane, QPoint()).y(),
              pane.recorder(A::openSettings)->mapTo(&pane, QPoint()).y());
    // With the rig's starting bindings, no combination is shared, so there is no Conflicts section
    // yet.
    EXPECT_FALSE(pane.showsConflicts());

    const KeyboardShortcut shared{35, control | option, "p"};
    rig.store->update([&](Settings& s) {
        s.shortcuts.bindings = {{A::togglePanel, shared}, {A::openSettings, shared}};
    });
    // The pane learns of the store's change only once it is delivered.
    rig.deliver();
    ASSERT_TRUE(pane.showsConflicts());
    const auto cautions = pane.findChildren<SettingsCaution*>();
    // One shared combination gives exactly one caution.
    ASSERT_EQ(cautions.size(), 1);
    EXPECT_EQ(cautions.front()->text().toStdString(), "⌃⌥P is assigned to Show / Hide Panel and Open Settings.");
    // The caution's spoken name is the conflict's spoken line with "Warning. " in front.
    EXPECT_EQ(cautions.front()->accessibleName().toStdString(),
              "Warning. Control Alt P is assigned to Show / Hide Panel and Open Settings.");
    EXPECT_EQ(pane.recorder(A::openSettings)->field()->text(), "⌃⌥P");

    // Erasing one of the two bindings leaves the combination with a single action, so nothing
    // conflicts any more.
    rig.store->update([](Settings& s) { s.shortcuts.bindings.erase(A::openSettings); });
    rig.deliver();
    EXPECT_FALSE(pane.showsConflicts());
    // findChildren would still find a hidden caution, so an empty result means the caution is no
    // longer a child of the pane.
    EXPECT_TRUE(pane.findChildren<SettingsCaution*>().empty());
}

}  // namespace
}  // namespace corvane
