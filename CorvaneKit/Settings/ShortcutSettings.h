#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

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

    // None unless `value` is an object holding all three keys with readable values.
    static std::optional<KeyboardShortcut> fromJSON(const nlohmann::json& value);
    nlohmann::json toJSON() const;

    bool operator==(const KeyboardShortcut&) const = default;
};

// At most one global shortcut per action.
struct ShortcutSettings {
    std::map<ShortcutAction, KeyboardShortcut> bindings;

    // None when `value` is not a JSON object. The bindings are stored as an array
    // of alternating action strings and shortcut objects; one bad pair empties the map.
    static std::optional<ShortcutSettings> fromJSON(const nlohmann::json& value);
    nlohmann::json toJSON() const;

    bool operator==(const ShortcutSettings&) const = default;
};

}  // namespace corvane
