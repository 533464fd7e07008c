#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QPushButton>
#include <QWidget>

#include "CorvaneKit/Settings/ShortcutSettings.h"
#include "CorvaneUI/Services/HotKeySuspension.h"

class QLabel;

namespace corvane {

class RowIconButton;
class SettingsStore;

// The recorder's field: a push button whose accessible value is its chord.
class ShortcutFieldButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

// The click-to-record control of one action's global shortcut. A click starts
// recording: while it records, every key press its window receives comes here
// (the application's shortcuts, Ctrl+Q and Ctrl+, included, do not fire) and
// the combination pressed becomes the action's binding in the store; Escape
// cancels, Delete removes the binding, a combination without Control, Alt or
// Super is refused with a line under the field. The small button beside it
// removes the binding. It registers nothing with the desktop: the hot-key
// centre registers what is stored. One field of the program records at a time:
// starting one ends the recording of any other, in its pane or elsewhere.
//
// It takes keys only while its window has the keyboard, and then holds the
// centre's hot keys (through `suspendHotKeys`, when given), so a combination
// bound to one of them reaches it too and can be recorded for another action.
// While another window has the keyboard, one of this program's (the panel, the
// desktop widget) or another program's, the recording waits and the hot keys
// work as usual; it goes on when its window has the keyboard again, after a
// minimise too. Taken off the screen by the program (another pane, the window
// closed), the field ends its recording.
class ShortcutRecorderField : public QWidget {
    Q_OBJECT
public:
    ShortcutRecorderField(ShortcutAction action, SettingsStore& settings,
                          std::function<HotKeySuspension()> suspendHotKeys = {}, QWidget* parent = nullptr);
    ~ShortcutRecorderField() override;

    ShortcutAction action() const { return action_; }
    bool isRecording() const { return recording_; }
    // Whether it takes its window's key presses now: recording, shown, and its
    // window has the keyboard.
    bool isTakingKeys() const { return monitoring_; }
    const std::optional<std::string>& rejection() const { return rejection_; }
    ShortcutFieldButton* field() const { return field_; }
    RowIconButton* clearButton() const { return clear_; }
    QLabel* rejectionLabel() const { return rejectionLabel_; }

    void startRecording();
    void stopRecording();
    // Removes the binding; recording, if any, goes on.
    void clear();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::optional<KeyboardShortcut> binding() const;
    void handle(const QKeyEvent& event);
    void stopMonitor();
    // Takes the keys, or lets them go, as the recording and the keyboard say.
    void followKeyboard();
    bool isInOwnWindow(QObject* object) const;
    void refresh();

    ShortcutAction action_;
    SettingsStore& settings_;
    bool recording_ = false;
    bool monitoring_ = false;
    bool hiddenBySystem_ = false;  // its window minimised
    std::function<HotKeySuspension()> suspendHotKeys_;
    HotKeySuspension hotKeysHeld_;  // held exactly while monitoring
    std::optional<std::string> rejection_;
    ShortcutFieldButton* field_ = nullptr;
    RowIconButton* clear_ = nullptr;
    QLabel* rejectionLabel_ = nullptr;
};

}  // namespace corvane
