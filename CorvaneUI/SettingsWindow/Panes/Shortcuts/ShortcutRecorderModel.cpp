#include "CorvaneUI/SettingsWindow/Panes/Shortcuts/ShortcutRecorderModel.h"

#include <QKeyEvent>
#include <QString>

#include "CorvaneUI/Desktop/GlobalInputMonitor.h"
#include "CorvaneUI/Desktop/Linux/GlobalInputMonitorX11.h"
#include "CorvaneUI/Desktop/VirtualKeyCodes.h"
#include "CorvaneUI/Services/HotKeyTranslation.h"
#include "CorvaneUI/Services/ShortcutDisplay.h"

namespace corvane::ShortcutRecorderModel {

std::string fieldTitle(bool recording, const std::optional<KeyboardShortcut>& binding) {
    if (recording) return std::string(recordingTitle);
    if (binding) return ShortcutDisplay::chord(*binding);
    return std::string(emptyTitle);
}

std::string accessibleValue(bool recording, const std::optional<KeyboardShortcut>& binding) {
    if (recording) return "Recording";
    if (binding) return ShortcutDisplay::accessibleString(*binding);
    return "None";
}

std::string accessibleLabel(ShortcutAction action) { return std::string(label(action)) + " shortcut"; }

std::string accessibleHint(bool recording) {
    return recording ? "Press the key combination to assign, or press Escape to cancel"
                     : "Activate, then press a key combination";
}

std::string help(bool recording) {
    return recording ? "Press a key combination. Escape cancels." : "Click to record a shortcut";
}

std::string clearLabel(ShortcutAction action) { return "Remove the " + std::string(label(action)) + " shortcut"; }

Outcome judge(const KeyDown& key) {
    if (key.keyCode == escapeKey && key.flags == 0) return Outcome::cancel;
    if (key.keyCode == deleteKey && key.flags == 0) return Outcome::remove;
    if (!HotKeyTranslation::holdsRegistrableModifier(key.flags)) return Outcome::reject;
    return Outcome::store;
}

namespace {

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

}  // namespace

std::optional<KeyDown> keyDown(const QKeyEvent& event) {
    // The modifier keys themselves only change what is held.
    if (isModifierKey(event.key())) return std::nullopt;
    const std::optional<uint16_t> keyCode = VirtualKeyCodes::fromXKeyCode(event.nativeScanCode());
    if (!keyCode) return std::nullopt;
    // Qt's modifiers for Shift, Control, Alt and Super; the X state for Caps Lock.
    uint64_t flags = GlobalInputMonitorX11::flagsFromQt(event.modifiers(), 0, true);
    flags |= GlobalInputMonitorX11::flagsFromState(event.nativeModifiers()) & ModifierFlag::capsLock;
    if (event.modifiers() & Qt::KeypadModifier) flags |= ModifierFlag::numericPad;
    flags &= ModifierFlag::deviceIndependentMask;
    // The key's own character without modifiers. Qt names printable keys by
    // their unshifted upper-case character (the event's text is what Control or
    // Shift made of it). The other keys' text is theirs whatever is held: the
    // escape or backspace character, a carriage return; none for a key that
    // types nothing, such as an arrow or a function key.
    std::string characters;
    const int key = event.key();
    if (key >= Qt::Key_Space && key < Qt::Key_Escape) {
        const char32_t character = static_cast<char32_t>(key);
        characters = QString::fromUcs4(&character, 1).toLower().toStdString();
    } else {
        characters = event.text().toStdString();
    }
    return KeyDown{*keyCode, flags, characters};
}

}  // namespace corvane::ShortcutRecorderModel
