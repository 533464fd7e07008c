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
        {76, "", "Keypad ⌤", "Keypad Enter"},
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
// cap and is named after it. Either way it says it is the keypad's, so it is
// never shown or heard as the main block's key that types or does the same.
TEST(ShortcutDisplay, KeypadKeysSayTheyAreTheKeypadsAndAreToldFromTheMainBlocks) {
    struct Case {
        uint16_t keyCode;
        const char* digit;      // the characters recorded with Num Lock on
        const char* actsAs;     // with Num Lock off, recorded without characters: shown
        const char* actsAsWord; // and spoken
        uint16_t editingKey;    // the main block's key it then acts as; 0: none
        uint16_t rowKey;        // the main block's key that types the same
    };
    const Case cases[] = {
        {89, "7", "↖", "Home", 115, 26},
        {91, "8", "↑", "Up Arrow", 126, 28},
        {92, "9", "⇞", "Page Up", 116, 25},
        {86, "4", "←", "Left Arrow", 123, 21},
        {87, "5", "5", "5", 0, 23},
        {88, "6", "→", "Right Arrow", 124, 22},
        {83, "1", "↘", "End", 119, 18},
        {84, "2", "↓", "Down Arrow", 125, 19},
        {85, "3", "⇟", "Page Down", 121, 20},
        {82, "0", "⎀", "Insert", 114, 29},
        {65, ".", "⌦", "Delete", 117, 47},
    };
    const uint64_t held = control | option;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actsAsWord);
        const KeyboardShortcut numLockOff{c.keyCode, held | numericPad, ""};
        EXPECT_EQ(ShortcutDisplay::chord(numLockOff), std::string("⌃⌥Keypad ") + c.actsAs);
        EXPECT_EQ(ShortcutDisplay::accessibleString(numLockOff), std::string("Control Alt Keypad ") + c.actsAsWord);
        const KeyboardShortcut numLockOn{c.keyCode, held | numericPad, c.digit};
        EXPECT_EQ(ShortcutDisplay::chord(numLockOn), std::string("⌃⌥Keypad ") + c.digit);
        EXPECT_EQ(ShortcutDisplay::accessibleString(numLockOn), std::string("Control Alt Keypad ") + c.digit);
        // A file written elsewhere may lack the keypad bit: the key's place says it.
        EXPECT_EQ(ShortcutDisplay::chord({c.keyCode, held, c.digit}), ShortcutDisplay::chord(numLockOn));

        const KeyboardShortcut row{c.rowKey, held, c.digit};
        EXPECT_EQ(ShortcutDisplay::chord(row), std::string("⌃⌥") + c.digit);
        EXPECT_EQ(ShortcutDisplay::accessibleString(row), std::string("Control Alt ") + c.digit);
        if (c.editingKey != 0) {
            const KeyboardShortcut editing{c.editingKey, held, ""};
            EXPECT_EQ(ShortcutDisplay::chord(editing), std::string("⌃⌥") + c.actsAs);
            EXPECT_EQ(ShortcutDisplay::accessibleString(editing), std::string("Control Alt ") + c.actsAsWord);
        }
    }
    // The keypad's other keys type the same with Num Lock on and off, and so do
    // their twins in the main block.
    struct Other {
        KeyboardShortcut keypad;
        const char* chord;
        const char* spoken;
        KeyboardShortcut twin;
        const char* twinChord;
        const char* twinSpoken;
    };
    const Other others[] = {
        {{67, held | numericPad, "*"}, "⌃⌥Keypad *", "Control Alt Keypad *", {28, held | shift, "*"}, "⌃⌥⇧*",
         "Control Alt Shift *"},
        {{69, held | numericPad, "+"}, "⌃⌥Keypad +", "Control Alt Keypad +", {24, held | shift, "+"}, "⌃⌥⇧+",
         "Control Alt Shift +"},
        {{78, held | numericPad, "-"}, "⌃⌥Keypad -", "Control Alt Keypad -", {27, held, "-"}, "⌃⌥-", "Control Alt -"},
        {{75, held | numericPad, "/"}, "⌃⌥Keypad /", "Control Alt Keypad /", {44, held, "/"}, "⌃⌥/", "Control Alt /"},
        {{81, held | numericPad, "="}, "⌃⌥Keypad =", "Control Alt Keypad =", {24, held, "="}, "⌃⌥=", "Control Alt ="},
        {{76, held | numericPad, "\r"}, "⌃⌥Keypad ⌤", "Control Alt Keypad Enter", {36, held, "\r"}, "⌃⌥↩",
         "Control Alt Return"},
    };
    for (const Other& o : others) {
        SCOPED_TRACE(o.spoken);
        EXPECT_EQ(ShortcutDisplay::chord(o.keypad), o.chord);
        EXPECT_EQ(ShortcutDisplay::accessibleString(o.keypad), o.spoken);
        EXPECT_EQ(ShortcutDisplay::chord(o.twin), o.twinChord);
        EXPECT_EQ(ShortcutDisplay::accessibleString(o.twin), o.twinSpoken);
    }
    // A keypad key known only by its number needs no more: the number is its own.
    EXPECT_EQ(ShortcutDisplay::chord({71, held, ""}), "⌃⌥Key 71");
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
