/*
 * Converts a stored shortcut into what the hot-key registrar takes. The key code passes through
 * unchanged, and the modifier bits are remapped one by one into the registrar's mask. A shortcut
 * qualifies only when its bits meet registrableMask. Actions are numbered by their place in
 * allCases, and actionForHotKeyIdentifier reverses that by searching the same order, so the two
 * agree for as long as that order holds.
 */
#include "CorvaneUI/Services/HotKeyTranslation.h"

#include "CorvaneUI/Desktop/GlobalInputMonitor.h"
#include "CorvaneUI/Desktop/HotKeyRegistrar.h"

namespace corvane::HotKeyTranslation {

uint32_t carbonKeyCode(const KeyboardShortcut& shortcut) { return shortcut.keyCode; }

uint32_t carbonModifierFlags(const KeyboardShortcut& shortcut) {
    const uint64_t flags = shortcut.modifierFlags;
    uint32_t carbon = 0;
    if (flags & ModifierFlag::command) carbon |= HotKeyModifier::command;
    if (flags & ModifierFlag::shift) carbon |= HotKeyModifier::shift;
    if (flags & ModifierFlag::option) carbon |= HotKeyModifier::option;
    if (flags & ModifierFlag::control) carbon |= HotKeyModifier::control;
    return carbon;
}

bool holdsRegistrableModifier(uint64_t modifierFlags) { return (modifierFlags & registrableMask) != 0; }

bool isGloballyRegisterable(const KeyboardShortcut& shortcut) {
    return holdsRegistrableModifier(shortcut.modifierFlags);
}

// Counting starts at 1, so the third case gets 3; 0 comes back only for an action the loop never
// meets.
uint32_t hotKeyIdentifier(ShortcutAction action) {
    uint32_t position = 1;
    for (const ShortcutAction candidate : allCases<ShortcutAction>()) {
        if (candidate == action) return position;
        ++position;
    }
    return 0;
}

// A linear search through hotKeyIdentifier. Every case it visits numbers 1 or more, so 0, or any
// number above the count of actions, yields none.
std::optional<ShortcutAction> actionForHotKeyIdentifier(uint32_t identifier) {
    for (const ShortcutAction action : allCases<ShortcutAction>())
        if (hotKeyIdentifier(action) == identifier) return action;
    return std::nullopt;
}

}  // namespace corvane::HotKeyTranslation
