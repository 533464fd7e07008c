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
    // Shown with the glyph, spoken in words: a screen reader reads a glyph as the
    // character's name ("erase to the left", "broken circle with northwest arrow").
    struct Case {
        uint16_t keyCode;
        const char* characters;
        const char* name;
        const char* spoken;
    };
    const Case cases[] = {
        {36, "\r", "↩", "Return"},
        {48, "\t", "⇥", "Tab"},
        {49, " ", "Space", "Space"},
        {51, "", "⌫", "Backspace"},
        {53, "\x1b", "⎋", "Escape"},
        {76, "", "⌤", "Enter"},
        {117, "", "⌦", "Delete"},
        {114, "", "⎀", "Insert"},
        {122, "", "F1", "F1"},
        {120, "", "F2", "F2"},
        {99, "", "F3", "F3"},
        {118, "", "F4", "F4"},
        {96, "", "F5", "F5"},
        {97, "", "F6", "F6"},
        {98, "", "F7", "F7"},
        {100, "", "F8", "F8"},
        {101, "", "F9", "F9"},
        {109, "", "F10", "F10"},
        {103, "", "F11", "F11"},
        {111, "", "F12", "F12"},
        {115, "", "↖", "Home"},
        {116, "", "⇞", "Page Up"},
        {119, "", "↘", "End"},
        {121, "", "⇟", "Page Down"},
        {123, "", "←", "Left Arrow"},
        {124, "", "→", "Right Arrow"},
        {125, "", "↓", "Down Arrow"},
        {126, "", "↑", "Up Arrow"},
        // Not in the table: the characters, trimmed and upper-cased.
        {40, "k", "K", "K"},
        {40, " k\n", "K", "K"},
        {27, "-", "-", "-"},
        {41, "ö", "Ö", "Ö"},
        // From a settings file: a control character is not passed on.
        {40, "k\x07", "K\uFFFD", "K\uFFFD"},
        // Nothing left: the number.
        {10, "", "Key 10", "Key 10"},
        {10, " \t\n", "Key 10", "Key 10"},
        {200, "\u00a0", "Key 200", "Key 200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyCode);
        const KeyboardShortcut shortcut{c.keyCode, 0, c.characters};
        EXPECT_EQ(ShortcutDisplay::keyName(shortcut), c.name);
        EXPECT_EQ(ShortcutDisplay::spokenKeyName(shortcut), c.spoken);
        EXPECT_EQ(ShortcutDisplay::accessibleString(shortcut), c.spoken);
    }
}

// A keypad key types its digit with Num Lock on, kept as its characters, and
// nothing with Num Lock off, where it acts as the key beside the digit on its
// cap and is named after it.
TEST(ShortcutDisplay, KeypadKeysAreNamedByTheirDigitElseByTheKeyTheyActAs) {
    struct Case {
        uint16_t keyCode;
        const char* numLockOn;  // the characters recorded with Num Lock on
        const char* chord;      // with Num Lock off, recorded without characters
        const char* spoken;
    };
    const Case cases[] = {
        {89, "7", "⌃⌥↖", "Control Alt Home"},
        {91, "8", "⌃⌥↑", "Control Alt Up Arrow"},
        {92, "9", "⌃⌥⇞", "Control Alt Page Up"},
        {86, "4", "⌃⌥←", "Control Alt Left Arrow"},
        {87, "5", "⌃⌥5", "Control Alt 5"},
        {88, "6", "⌃⌥→", "Control Alt Right Arrow"},
        {83, "1", "⌃⌥↘", "Control Alt End"},
        {84, "2", "⌃⌥↓", "Control Alt Down Arrow"},
        {85, "3", "⌃⌥⇟", "Control Alt Page Down"},
        {82, "0", "⌃⌥⎀", "Control Alt Insert"},
        {65, ".", "⌃⌥⌦", "Control Alt Delete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spoken);
        const uint64_t flags = control | option | numericPad;
        const KeyboardShortcut numLockOff{c.keyCode, flags, ""};
        EXPECT_EQ(ShortcutDisplay::chord(numLockOff), c.chord);
        EXPECT_EQ(ShortcutDisplay::accessibleString(numLockOff), c.spoken);
        const KeyboardShortcut numLockOn{c.keyCode, flags, c.numLockOn};
        EXPECT_EQ(ShortcutDisplay::chord(numLockOn), std::string("⌃⌥") + c.numLockOn);
        EXPECT_EQ(ShortcutDisplay::accessibleString(numLockOn), std::string("Control Alt ") + c.numLockOn);
    }
    // The keypad's other keys type the same with Num Lock on and off.
    EXPECT_EQ(ShortcutDisplay::chord({67, control | option | numericPad, "*"}), "⌃⌥*");
    EXPECT_EQ(ShortcutDisplay::chord({76, control | option | numericPad, "\r"}), "⌃⌥⌤");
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
        {{53, control | option, "\x1b"}, "⌃⌥⎋", "Control Alt Escape"},
        {{51, control | option, "\b"}, "⌃⌥⌫", "Control Alt Backspace"},
        {{36, command, "\r"}, "⌘↩", "Super Return"},
        {{116, control | shift, ""}, "⌃⇧⇞", "Control Shift Page Up"},
        {{114, control | option, ""}, "⌃⌥⎀", "Control Alt Insert"},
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
