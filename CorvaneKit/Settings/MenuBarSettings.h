#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "CorvaneKit/Settings/MenuBarMetric.h"
#include "CorvaneKit/Settings/UUID.h"

namespace corvane {

// One readout in the menu bar.
struct MenuBarItemConfig {
    UUID id;  // stable across saves; tells readouts apart
    MenuBarMetric metric = MenuBarMetric::cpuUsage;
    MenuBarDisplayStyle style = MenuBarDisplayStyle::text;
    bool isEnabled = true;  // a disabled readout keeps its place and style
    bool showsCaption = true;

    // A copy whose style is one the metric supports (its first supported style
    // when the stored one is not); everything else, the id too, unchanged.
    MenuBarItemConfig sanitized() const;

    // None when `value` is not a JSON object. The style is not repaired here.
    static std::optional<MenuBarItemConfig> fromJSON(const nlohmann::json& value);
    nlohmann::json toJSON() const;

    bool operator==(const MenuBarItemConfig&) const = default;
};

// The readouts placed in the menu bar and their item.
struct MenuBarSettings {
    std::vector<MenuBarItemConfig> items = defaultItems();  // in menu-bar order
    bool usesCombinedItem = true;  // all enabled readouts in one menu-bar item
    bool isVisible = true;         // false hides the menu-bar item whatever `items` holds

    // CPU usage, CPU temperature and GPU usage as text with caption, and the
    // battery as its indicator; made once per process, so every use in a process
    // yields the same four identifiers.
    static const std::vector<MenuBarItemConfig>& defaultItems();

    static constexpr bool usesMonospacedDigits = true;
    static constexpr bool usesFixedWidth = true;
    static constexpr double itemSpacing = 8;  // points between readouts
    static constexpr bool hidesIdleItems = false;

    // The most readouts a document may hold: four times the 62 ways of showing a
    // metric (each metric in each style it supports), and several times wider
    // than any screen. Each readout is drawn, laid out and sampled for on every
    // update, so a list of thousands would leave no time for anything else.
    static constexpr std::size_t maximumItems = 256;

    // The readouts whose `isEnabled` is true, in list order.
    std::vector<MenuBarItemConfig> enabledItems() const;

    // None when `value` is not a JSON object.
    static std::optional<MenuBarSettings> fromJSON(const nlohmann::json& value);
    nlohmann::json toJSON() const;

    bool operator==(const MenuBarSettings&) const = default;
};

}  // namespace corvane
