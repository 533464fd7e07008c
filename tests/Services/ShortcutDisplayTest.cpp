// The texts of a stored key combination: glyphs, key names and the spoken form.
#include <string>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/GlobalInputMonitor.h"
#include "CorvaneUI/Services/ShortcutDisplay.h"

namespace corvane {
namespace {

using namespace ModifierFlag;

TEST(ShortcutDisplay, GlyphsComeInTheirFixedOrderAndOtherBitsShowNothing) {
    struct Case {
        uint64_t flags;
        const char* glyphs;
    };
    const Case cases[] = {
        {0, ""},
        {capsLock | 0x200000 | 0x800000 | 0xFFFF, ""},
        {command, "⌘"},
        {command | shift, "⇧⌘"},
        {command | option | control | shift, "⌃⌥⇧⌘"},
        {option | control, "⌃⌥"},
        {shift | capsLock, "⇧"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortcutDisplay::modifierGlyphs(c.flags), c.glyphs) << c.flags;
}

TEST(ShortcutDisplay, KeysAreNamedByTheTableElseByTheirCharactersElseByNumber) {
    struct Case {
        uint16_t keyCode;
        const char* characters;
        const char* name;
    };
    const Case cases[] = {
        {36, "\r", "↩"},   {48, "\t", "⇥"},   {49, " ", "Space"}, {51, "", "⌫"},    {53, "\x1b", "⎋"},
        {76, "", "⌤"},     {117, "", "⌦"},    {122, "", "F1"},    {120, "", "F2"},  {99, "", "F3"},
        {118, "", "F4"},   {96, "", "F5"},    {97, "", "F6"},     {98, "", "F7"},   {100, "", "F8"},
        {101, "", "F9"},   {109, "", "F10"},  {103, "", "F11"},   {111, "", "F12"}, {115, "", "↖"},
        {116, "", "⇞"},    {119, "", "↘"},    {121, "", "⇟"},     {123, "", "←"},   {124, "", "→"},
        {125, "", "↓"},    {126, "", "↑"},
        // Not in the table: the characters, trimmed and upper-cased.
        {40, "k", "K"},    {40, " k\n", "K"}, {27, "-", "-"},     {41, "ö", "Ö"},
        // Nothing left: the number.
        {10, "", "Key 10"}, {10, " \t\n", "Key 10"}, {200, "\u00a0", "Key 200"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortcutDisplay::keyName(KeyboardShortcut{c.keyCode, 0, c.characters}), c.name) << c.keyCode;
}

TEST(ShortcutDisplay, ChordsAndTheirSpokenForm) {
    struct Case {
        KeyboardShortcut shortcut;
        const char* chord;
        const char* spoken;
    };
    const Case cases[] = {
        {{40, command, "k"}, "⌘K", "Super K"},
        {{35, control | option, "p"}, "⌃⌥P", "Control Alt P"},
        {{49, control | option, " "}, "⌃⌥Space", "Control Alt Space"},
        {{53, control | option, "\x1b"}, "⌃⌥⎋", "Control Alt ⎋"},
        {{0, control | shift, "a"}, "⌃⇧A", "Control Shift A"},
        {{122, command | option | control | shift, ""}, "⌃⌥⇧⌘F1", "Control Alt Shift Super F1"},
        {{10, 0, ""}, "Key 10", "Key 10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutDisplay::chord(c.shortcut), c.chord);
        EXPECT_EQ(ShortcutDisplay::accessibleString(c.shortcut), c.spoken);
    }
}

}  // namespace
}  // namespace corvane
