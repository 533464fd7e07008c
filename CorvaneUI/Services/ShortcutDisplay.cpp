#include "CorvaneUI/Services/ShortcutDisplay.h"

#include <map>
#include <string_view>

#include <QString>

#include "CorvaneKit/Model/UTF8.h"
#include "CorvaneUI/Desktop/GlobalInputMonitor.h"

namespace corvane::ShortcutDisplay {

namespace {

// Keys named by their place on the keyboard, whatever they type: as shown, and
// in the words a screen reader speaks in place of the glyph.
struct NamedKey {
    std::string_view shown;
    std::string_view spoken;
};

const std::map<uint16_t, NamedKey>& namedKeys() {
    static const std::map<uint16_t, NamedKey> table{
        {36, {"↩", "Return"}},      {48, {"⇥", "Tab"}},          {49, {"Space", "Space"}},
        {51, {"⌫", "Backspace"}},   {53, {"⎋", "Escape"}},       {76, {"⌤", "Enter"}},
        {117, {"⌦", "Delete"}},     {114, {"⎀", "Insert"}},      {122, {"F1", "F1"}},
        {120, {"F2", "F2"}},        {99, {"F3", "F3"}},          {118, {"F4", "F4"}},
        {96, {"F5", "F5"}},         {97, {"F6", "F6"}},          {98, {"F7", "F7"}},
        {100, {"F8", "F8"}},        {101, {"F9", "F9"}},         {109, {"F10", "F10"}},
        {103, {"F11", "F11"}},      {111, {"F12", "F12"}},       {115, {"↖", "Home"}},
        {116, {"⇞", "Page Up"}},    {119, {"↘", "End"}},         {121, {"⇟", "Page Down"}},
        {123, {"←", "Left Arrow"}}, {124, {"→", "Right Arrow"}}, {125, {"↓", "Down Arrow"}},
        {126, {"↑", "Up Arrow"}},
    };
    return table;
}

const NamedKey* findNamedKey(uint16_t keyCode) {
    const auto& table = namedKeys();
    const auto found = table.find(keyCode);
    return found == table.end() ? nullptr : &found->second;
}

// The keypad's keys type their digit with Num Lock on, and a recording keeps
// that digit as the key's characters. With Num Lock off they type nothing and
// act as the key named beside the digit on their cap; such a recording is
// named after that key. The 5 has nothing beside its digit and goes by it.
const NamedKey* findKeypadKey(uint16_t keyCode) {
    static const std::map<uint16_t, uint16_t> actsAs{
        {89, 115},  // 7: Home
        {91, 126},  // 8: Up Arrow
        {92, 116},  // 9: Page Up
        {86, 123},  // 4: Left Arrow
        {88, 124},  // 6: Right Arrow
        {83, 119},  // 1: End
        {84, 125},  // 2: Down Arrow
        {85, 121},  // 3: Page Down
        {82, 114},  // 0: Insert
        {65, 117},  // .: Delete
    };
    static constexpr NamedKey five{"5", "5"};
    if (keyCode == 87) return &five;
    const auto found = actsAs.find(keyCode);
    return found == actsAs.end() ? nullptr : findNamedKey(found->second);
}

struct KeyNames {
    std::string shown;
    std::string spoken;
};

// The keys of the numeric keypad, by their place.
bool isKeypadKey(uint16_t keyCode) {
    switch (keyCode) {
    case 65:  // .
    case 67:  // *
    case 69:  // +
    case 71:  // Num Lock, where the Mac keypad has Clear
    case 75:  // /
    case 76:  // Enter
    case 78:  // -
    case 81:  // =
    case 82:  // 0
    case 83:  // 1
    case 84:  // 2
    case 85:  // 3
    case 86:  // 4
    case 87:  // 5
    case 88:  // 6
    case 89:  // 7
    case 91:  // 8
    case 92:  // 9
        return true;
    default:
        return false;
    }
}

KeyNames ownNames(const KeyboardShortcut& shortcut) {
    if (const NamedKey* named = findNamedKey(shortcut.keyCode))
        return {std::string(named->shown), std::string(named->spoken)};
    // Qt's trimming knows every Unicode space and line break. The characters come
    // from the settings file: a control character among them is shown as U+FFFD.
    const QString characters = QString::fromStdString(shortcut.characters).trimmed().toUpper();
    if (!characters.isEmpty()) {
        std::string text = utf8::displayText(characters.toStdString());
        return {text, text};
    }
    if (const NamedKey* keypad = findKeypadKey(shortcut.keyCode))
        return {std::string(keypad->shown), std::string(keypad->spoken)};
    return {};
}

KeyNames names(const KeyboardShortcut& shortcut) {
    KeyNames key = ownNames(shortcut);
    if (key.shown.empty()) {
        std::string number = "Key " + std::to_string(shortcut.keyCode);
        return {number, number};
    }
    // The keypad's keys type, or act as, what keys of the main block do: its 1
    // what the row of digits' 1 types, its End with Num Lock off what the End
    // beside it does. Named alike, two different keys would look and sound the same.
    if (isKeypadKey(shortcut.keyCode)) return {"Keypad " + key.shown, "Keypad " + key.spoken};
    return key;
}

}  // namespace

std::optional<std::string> namedKey(uint16_t keyCode) {
    if (const NamedKey* named = findNamedKey(keyCode)) return std::string(named->shown);
    return std::nullopt;
}

std::string modifierGlyphs(uint64_t modifierFlags) {
    std::string glyphs;
    if (modifierFlags & ModifierFlag::control) glyphs += "⌃";
    if (modifierFlags & ModifierFlag::option) glyphs += "⌥";
    if (modifierFlags & ModifierFlag::shift) glyphs += "⇧";
    if (modifierFlags & ModifierFlag::command) glyphs += "⌘";
    return glyphs;
}

std::string keyName(const KeyboardShortcut& shortcut) { return names(shortcut).shown; }

std::string spokenKeyName(const KeyboardShortcut& shortcut) { return names(shortcut).spoken; }

std::string chord(const KeyboardShortcut& shortcut) {
    return modifierGlyphs(shortcut.modifierFlags) + keyName(shortcut);
}

std::string accessibleString(const KeyboardShortcut& shortcut) {
    std::string spoken;
    const auto word = [&spoken](std::string_view w) {
        spoken += w;
        spoken += ' ';
    };
    if (shortcut.modifierFlags & ModifierFlag::control) word("Control");
    // The keys as this keyboard names them: the ⌥ bit is held with Alt, the ⌘ bit with Super.
    if (shortcut.modifierFlags & ModifierFlag::option) word("Alt");
    if (shortcut.modifierFlags & ModifierFlag::shift) word("Shift");
    if (shortcut.modifierFlags & ModifierFlag::command) word("Super");
    return spoken + spokenKeyName(shortcut);
}

}  // namespace corvane::ShortcutDisplay
