#include "CorvaneUI/Desktop/VirtualKeyCodes.h"

#include <iterator>

namespace corvane::VirtualKeyCodes {

namespace {

// X key codes of the evdev keymap (the kernel's input code + 8) beside the Mac
// virtual key code of the key at the same place.
constexpr Pair table[] = {
    // Letters.
    {38, 0},    // A
    {39, 1},    // S
    {40, 2},    // D
    {41, 3},    // F
    {43, 4},    // H
    {42, 5},    // G
    {52, 6},    // Z
    {53, 7},    // X
    {54, 8},    // C
    {55, 9},    // V
    {56, 11},   // B
    {24, 12},   // Q
    {25, 13},   // W
    {26, 14},   // E
    {27, 15},   // R
    {29, 16},   // Y
    {28, 17},   // T
    {32, 31},   // O
    {30, 32},   // U
    {31, 34},   // I
    {33, 35},   // P
    {46, 37},   // L
    {44, 38},   // J
    {45, 40},   // K
    {57, 45},   // N
    {58, 46},   // M
    // Digits of the main block.
    {10, 18},  // 1
    {11, 19},  // 2
    {12, 20},  // 3
    {13, 21},  // 4
    {15, 22},  // 6
    {14, 23},  // 5
    {18, 25},  // 9
    {16, 26},  // 7
    {17, 28},  // 8
    {19, 29},  // 0
    // Punctuation.
    {21, 24},  // =
    {20, 27},  // -
    {35, 30},  // ]
    {34, 33},  // [
    {48, 39},  // '
    {47, 41},  // ;
    {51, 42},  // backslash
    {59, 43},  // ,
    {61, 44},  // /
    {60, 47},  // .
    {49, 50},  // `
    {94, 10},  // the extra key beside the left Shift of ISO keyboards
    // Editing and control keys.
    {36, 36},    // Return
    {23, 48},    // Tab
    {65, 49},    // Space
    {22, 51},    // Backspace (the Mac's Delete)
    {9, 53},     // Escape
    {119, 117},  // Delete (the Mac's Forward Delete)
    {118, 114},  // Insert, where the Mac keyboard has Help
    {110, 115},  // Home
    {112, 116},  // Page Up
    {115, 119},  // End
    {117, 121},  // Page Down
    {113, 123},  // Left
    {114, 124},  // Right
    {116, 125},  // Down
    {111, 126},  // Up
    // Modifiers.
    {133, 55},  // Super (Command)
    {134, 54},  // right Super
    {50, 56},   // Shift
    {62, 60},   // right Shift
    {66, 57},   // Caps Lock
    {64, 58},   // Alt (Option)
    {108, 61},  // right Alt
    {37, 59},   // Control
    {105, 62},  // right Control
    // Function keys.
    {67, 122},  // F1
    {68, 120},  // F2
    {69, 99},   // F3
    {70, 118},  // F4
    {71, 96},   // F5
    {72, 97},   // F6
    {73, 98},   // F7
    {74, 100},  // F8
    {75, 101},  // F9
    {76, 109},  // F10
    {95, 103},  // F11
    {96, 111},  // F12
    {191, 105},  // F13
    {192, 107},  // F14
    {193, 113},  // F15
    {194, 106},  // F16
    {195, 64},   // F17
    {196, 79},   // F18
    {197, 80},   // F19
    {198, 90},   // F20
    // The numeric keypad.
    {90, 82},   // 0
    {87, 83},   // 1
    {88, 84},   // 2
    {89, 85},   // 3
    {83, 86},   // 4
    {84, 87},   // 5
    {85, 88},   // 6
    {79, 89},   // 7
    {80, 91},   // 8
    {81, 92},   // 9
    {91, 65},   // .
    {63, 67},   // *
    {86, 69},   // +
    {77, 71},   // Num Lock, where the Mac keypad has Clear
    {106, 75},  // /
    {104, 76},  // Enter
    {82, 78},   // -
    {125, 81},  // =
    // Sound.
    {123, 72},  // volume up
    {122, 73},  // volume down
    {121, 74},  // mute
};

}  // namespace

const Pair* begin() { return std::begin(table); }
const Pair* end() { return std::end(table); }

std::optional<uint16_t> fromXKeyCode(unsigned int xKeyCode) {
    for (const Pair& pair : table)
        if (pair.xKeyCode == xKeyCode) return pair.macKeyCode;
    return std::nullopt;
}

std::optional<unsigned int> toXKeyCode(uint16_t macKeyCode) {
    for (const Pair& pair : table)
        if (pair.macKeyCode == macKeyCode) return pair.xKeyCode;
    return std::nullopt;
}

}  // namespace corvane::VirtualKeyCodes
