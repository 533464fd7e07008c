#pragma once

#include <cstddef>
#include <optional>

#include "CorvaneKit/Settings/PanelSettings.h"

namespace corvane {

// Which separators between the panel's sections are drawn: one on each side of an
// expanded section, never between two collapsed ones. Every separator keeps its
// 1-pixel height when transparent, so the panel's height never depends on them.
namespace PanelSeparatorRule {

// Whether the separator in front of the section at `position` (1 or more) of the
// visible modules shows for one collapsed set.
bool needed(size_t position, const PanelModuleSet& collapsed);

// The same while a disclosure may run: with an origin set, only where both the
// current and the origin arrangement need it.
bool needed(size_t position, const PanelModuleSet& current, const std::optional<PanelModuleSet>& origin);

}  // namespace PanelSeparatorRule

}  // namespace corvane
