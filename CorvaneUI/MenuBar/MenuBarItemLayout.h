#pragma once

#include <vector>

#include "CorvaneKit/Settings/MenuBarSettings.h"
#include "CorvaneKit/Settings/UUID.h"

namespace corvane {

// Which status items the menu-bar settings ask for: one per enabled readout
// (separate, with their ids in order), one for all of them (combined), or none
// (hidden). Two separate layouts are equal when their id lists are.
struct MenuBarItemLayout {
    enum class Kind { separate, combined, hidden };

    Kind kind = Kind::hidden;
    std::vector<UUID> ids;  // the enabled readouts of a separate layout, in order; empty otherwise

    static MenuBarItemLayout separate(std::vector<UUID> ids) { return {Kind::separate, std::move(ids)}; }
    static MenuBarItemLayout combined() { return {Kind::combined, {}}; }
    static MenuBarItemLayout hidden() { return {Kind::hidden, {}}; }

    // Hidden when the item is not visible; separate when the readouts do not share
    // an item and at least one is enabled; combined otherwise, also with no
    // enabled readout.
    static MenuBarItemLayout make(const MenuBarSettings& settings);

    bool operator==(const MenuBarItemLayout&) const = default;
};

}  // namespace corvane
