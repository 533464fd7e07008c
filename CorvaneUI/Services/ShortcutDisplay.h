#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "CorvaneKit/Settings/ShortcutSettings.h"

namespace corvane {

// The text of a stored key combination: the modifier glyphs, the key's name and
// the spoken form. The shortcut recorder, the Shortcuts pane and the hot-key
// centre's messages all name combinations through these.
namespace ShortcutDisplay {

// "⌃", "⌥", "⇧", "⌘" for control, option, shift and command, in that order and
// without separators; other bits are ignored.
std::string modifierGlyphs(uint64_t modifierFlags);
// The named-key table's name of the key code; else the characters trimmed and
// upper-cased; else, for a keypad key recorded with Num Lock off, the name of
// the key it then acts as (↘ for the 1, End); else "Key " and the key code. A
// key of the numeric keypad named so says it is the keypad's: "Keypad 1",
// "Keypad ↘", "Keypad ⌤", never the name of the main block's key.
std::string keyName(const KeyboardShortcut& shortcut);
// The key's name in words, as a screen reader should speak it: "Escape",
// "Backspace", "Return", "Page Up", "Left Arrow", "Keypad End" where keyName()
// shows a glyph; otherwise keyName().
std::string spokenKeyName(const KeyboardShortcut& shortcut);
// The glyphs followed by the key's name: ⌃⌥K.
std::string chord(const KeyboardShortcut& shortcut);
// "Control", "Alt", "Shift", "Super" for the bits set (the keys that hold
// them here), then the key's name in words, joined by single spaces: "Control
// Alt P", "Control Alt Escape". Every text a screen reader hears a combination
// in says it so, never with the glyphs of chord().
std::string accessibleString(const KeyboardShortcut& shortcut);

// The named keys: the name of a key code, when it has one.
std::optional<std::string> namedKey(uint16_t keyCode);

}  // namespace ShortcutDisplay

}  // namespace corvane
