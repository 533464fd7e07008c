#include "CorvaneUI/Services/ShortcutDisplay.h"

#include <map>
#include <string_view>

#include <QString>

#include "CorvaneUI/Desktop/GlobalInputMonitor.h"

namespace corvane::ShortcutDisplay {

namespace {

// Keys named by their place on the keyboard, whatever they type.
const std::map<uint16_t, std::string_view>& namedKeys() {
    static const std::map<uint16_t, std::string_view> table{
        {36, "↩"},   {48, "⇥"},   {49, "Space"}, {51, "⌫"},   {53, "⎋"},   {76, "⌤"},   {117, "⌦"},
        {122, "F1"}, {120, "F2"}, {99, "F3"},    {118, "F4"}, {96, "F5"},  {97, "F6"},  {98, "F7"},
        {100, "F8"}, {101, "F9"}, {109, "F10"},  {103, "F11"}, {111, "F12"}, {115, "↖"}, {116, "⇞"},
        {119, "↘"},  {121, "⇟"},  {123, "←"},    {124, "→"},  {125, "↓"},  {126, "↑"},
    };
    return table;
}

}  // namespace

std::optional<std::string> namedKey(uint16_t keyCode) {
    const auto& table = namedKeys();
    if (const auto found = table.find(keyCode); found != table.end()) return std::string(found->second);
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

std::string keyName(const KeyboardShortcut& shortcut) {
    if (auto name = namedKey(shortcut.keyCode)) return *name;
    // Qt's trimming knows every Unicode space and line break.
    const QString characters = QString::fromStdString(shortcut.characters).trimmed().toUpper();
    if (!characters.isEmpty()) return characters.toStdString();
    return "Key " + std::to_string(shortcut.keyCode);
}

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
    return spoken + keyName(shortcut);
}

}  // namespace corvane::ShortcutDisplay
