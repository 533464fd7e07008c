#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "CorvaneKit/Model/EnumTable.h"

namespace corvane {

// The actions a global shortcut can fire, in the order the hot-key service numbers them.
enum class ShortcutAction { togglePanel, toggleDesktopWidget, toggleMenuBarItem, openSettings };

template <>
struct EnumTraits<ShortcutAction> {
    using A = ShortcutAction;
    static constexpr std::array rows{
        EnumRow<A>{A::togglePanel, "togglePanel", "Show / Hide Panel"},
        // Stored under the widget's older name, so existing files keep their binding.
        EnumRow<A>{A::toggleDesktopWidget, "toggleOverlay", "Show / Hide Desktop Widget"},
        EnumRow<A>{A::toggleMenuBarItem, "toggleMenuBarItem", "Show / Hide Status Strip"},
        EnumRow<A>{A::openSettings, "openSettings", "Open Settings"},
    };
};

// A key with modifiers, as recorded. Not validated: a shortcut without a command,
// control or option modifier can be stored; the hot-key service declines it.
struct KeyboardShortcut {
    uint16_t keyCode = 0;        // the virtual key code
    uint64_t modifierFlags = 0;  // bit 17 shift, 18 control, 19 option, 20 command
    std::string characters;      // the key's characters without modifiers, for display

    // The longest characters a shortcut is read with: a key gives one or two
    // characters, and a longer text could make the document too long to write back.
    static constexpr std::size_t maximumCharactersBytes = 64;

    // None unless `value` is an object holding all three keys with readable
    // values, the characters no longer than maximumCharactersBytes.
    static std::optional<KeyboardShortcut> fromJSON(const nlohmann::json& value);
    nlohmann::json toJSON() const;

    bool operator==(const KeyboardShortcut&) const = default;
};

// At most one global shortcut per action.
struct ShortcutSettings {
    // A pair whose action this build does not know, such as one a newer build
    // wrote: kept as it was read and written back after the known ones, so that
    // build finds its binding again.
    struct OtherBinding {
        std::string action;
        std::string shortcut;  // the shortcut's JSON, compact, as read

        bool operator==(const OtherBinding&) const = default;
    };
    // How much of what this build does not know is kept: a file cannot make the
    // settings large through it. Pairs beyond these are dropped.
    static constexpr std::size_t maximumOtherBindings = 32;
    static constexpr std::size_t maximumOtherBindingBytes = 1024;  // action and shortcut together

    std::map<ShortcutAction, KeyboardShortcut> bindings;
    std::vector<OtherBinding> otherBindings;

    // None when `value` is not a JSON object. The bindings are stored as an array
    // of alternating action strings and shortcut objects, read pair by pair: a
    // pair that cannot be read (a shortcut lacking a key or holding a bad value, a
    // first element that is no string, a last element without its partner) is
    // skipped, and every other binding is kept.
    static std::optional<ShortcutSettings> fromJSON(const nlohmann::json& value);
    nlohmann::json toJSON() const;

    bool operator==(const ShortcutSettings&) const = default;
};

}  // namespace corvane
