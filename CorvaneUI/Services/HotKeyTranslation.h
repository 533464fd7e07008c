#pragma once

#include <cstdint>
#include <optional>

#include "CorvaneKit/Settings/ShortcutSettings.h"

namespace corvane {

// What a stored shortcut is to the hot-key registrar: its key code, its Carbon
// modifier mask, whether it can be a system-wide hot key at all, and the number
// each action's hot key carries.
namespace HotKeyTranslation {

// The signature every hot key of this program carries: 'CVKY'.
inline constexpr uint32_t signature = 0x43564B59;

// The stored modifier bits that make a shortcut usable system-wide: control,
// option or command. Shift alone, or nothing, is not enough.
inline constexpr uint64_t registrableMask = 0x1C0000;

uint32_t carbonKeyCode(const KeyboardShortcut& shortcut);
// Command 0x100, shift 0x200, option 0x800, control 0x1000; every other stored
// bit is dropped.
uint32_t carbonModifierFlags(const KeyboardShortcut& shortcut);
// Whether `modifierFlags` hold control, option or command.
bool holdsRegistrableModifier(uint64_t modifierFlags);
bool isGloballyRegisterable(const KeyboardShortcut& shortcut);

// The action's 1-based place among all actions.
uint32_t hotKeyIdentifier(ShortcutAction action);
// The action with that number; none for any other number.
std::optional<ShortcutAction> actionForHotKeyIdentifier(uint32_t identifier);

}  // namespace HotKeyTranslation

}  // namespace corvane
