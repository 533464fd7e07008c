#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "CorvaneKit/Model/CollectorID.h"

namespace corvane {

// An opaque sRGB colour, each component 0...1.
struct ThemeColor {
    double red = 0;
    double green = 0;
    double blue = 0;

    ThemeColor() = default;
    // Clamps each component: 0 or less becomes 0, above 1 becomes 1.
    ThemeColor(double red, double green, double blue);

    // None when `value` is not a JSON object; a missing or unreadable component is 0.5.
    static std::optional<ThemeColor> fromJSON(const nlohmann::json& value);
    // Whether `value` is an object with at least one component that reads: one
    // without any is not kept as a colour (it would be all fallbacks).
    static bool holdsAnyComponent(const nlohmann::json& value);
    nlohmann::json toJSON() const;
    // How long toJSON() is written compactly, without writing it.
    std::size_t compactLength() const;

    bool operator==(const ThemeColor&) const = default;
};

// The user's own colour per source, keyed by the source's raw value. Keys that
// name no source (from a hand-edited file) are kept and written back.
struct ThemeSettings {
    std::map<std::string, ThemeColor> metrics;

    // The longest name a colour is kept under: far beyond any source's, and short
    // enough that no name can make the document too long to write back.
    static constexpr std::size_t maximumNameBytes = 256;

    std::optional<ThemeColor> color(CollectorID source) const;
    // A colour replaces the source's entry; none removes it.
    void setColor(std::optional<ThemeColor> color, CollectorID source);
    // A colour is stored for all nine sources, other keys left alone; none empties
    // the whole map, other keys included.
    void setAllColors(std::optional<ThemeColor> color);
    // The colour all nine sources share, or none.
    std::optional<ThemeColor> uniformColor() const;

    // None when `value` is not a JSON object.
    static std::optional<ThemeSettings> fromJSON(const nlohmann::json& value);
    nlohmann::json toJSON() const;

    bool operator==(const ThemeSettings&) const = default;
};

}  // namespace corvane
