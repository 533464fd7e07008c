#pragma once

#include <cstdint>
#include <optional>

namespace corvane {

// Stored shortcuts keep the Mac virtual key numbers, which name a key by its
// place on the keyboard. An X server with the evdev keymap (every current Linux
// desktop, Xvfb and XWayland included) numbers keys by place too, so one table
// of places turns either number into the other: the shortcut recorder reads a
// pressed key through it, the hot-key grab finds the key to grab through it.
namespace VirtualKeyCodes {

// The Mac key code of an X key code; none for a key the Mac keyboard lacks.
std::optional<uint16_t> fromXKeyCode(unsigned int xKeyCode);
// The X key code of a Mac key code; none for a key the table does not know.
std::optional<unsigned int> toXKeyCode(uint16_t macKeyCode);

// One row of the table, for tests that walk it.
struct Pair {
    unsigned int xKeyCode = 0;
    uint16_t macKeyCode = 0;
};
// Every row; each X key code and each Mac key code appears once.
const Pair* begin();
const Pair* end();

}  // namespace VirtualKeyCodes

}  // namespace corvane
