/*
 * Reads, writes and edits the user's per-source colour overrides. ThemeColor clamps its components
 * when built, so colours from JSON or code land in 0...1. The Components helper reads each
 * component of a colour object once and serves both ThemeColor::fromJSON and holdsAnyComponent.
 * ThemeSettings keeps the overrides in a map keyed by each source's raw value, and its fromJSON
 * drops entries with no readable component.
 */
#include "CorvaneKit/Settings/ThemeSettings.h"

#include "CorvaneKit/Settings/SettingsCoding.h"

namespace corvane {

using namespace SettingsCoding;

namespace {

// Brings a component into 0...1: -0.2 becomes 0, 1.7 becomes 1, and 0.4 stays as it is.
double clampComponent(double value) {
    if (value <= 0) return 0;
    if (value > 1) return 1;
    return value;
}

}  // namespace

ThemeColor::ThemeColor(double r, double g, double b)
    : red(clampComponent(r)), green(clampComponent(g)), blue(clampComponent(b)) {}

namespace {

// A colour's components as they read, each looked up once.
struct Components {
    std::optional<double> red;
    std::optional<double> green;
    std::optional<double> blue;

    explicit Components(const Json& object)
        : red(optionalValue<double>(object, "red")),
          green(optionalValue<double>(object, "green")),
          blue(optionalValue<double>(object, "blue")) {}

    bool any() const { return red || green || blue; }
    // A component that did not read falls back to 0.5, so {"red": 2} gives red 1 after clamping,
    // with green and blue at 0.5.
    ThemeColor colour() const { return ThemeColor(red.value_or(0.5), green.value_or(0.5), blue.value_or(0.5)); }
};

}  // namespace

// Any object gives a colour, and an empty one gives all 0.5; only a non-object gives none.
std::optional<ThemeColor> ThemeColor::fromJSON(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    return Components(object).colour();
}

bool ThemeColor::holdsAnyComponent(const Json& object) { return object.is_object() && Components(object).any(); }

Json ThemeColor::toJSON() const {
    Json object = Json::object();
    object["red"] = red;
    object["green"] = green;
    object["blue"] = blue;
    return object;
}

std::size_t ThemeColor::compactLength() const {
    // Everything but the numbers, taken from the writer itself.
    static const std::size_t frame = serializeCompact(ThemeColor().toJSON())->size() - 3 * SettingsCoding::compactLength(0.0);
    // The sum is right only while SettingsCoding::compactLength gives exactly the characters
    // serializeCompact writes for each number. The frame is measured once, on the first call, from
    // black with its three zeros taken back out.
    return frame + SettingsCoding::compactLength(red) + SettingsCoding::compactLength(green) +
           SettingsCoding::compactLength(blue);
}

std::optional<ThemeColor> ThemeSettings::color(CollectorID source) const {
    const auto it = metrics.find(std::string(rawValue(source)));
    if (it == metrics.end()) return std::nullopt;
    return it->second;
}

void ThemeSettings::setColor(std::optional<ThemeColor> newColor, CollectorID source) {
    const std::string key(rawValue(source));
    if (newColor)
        metrics.insert_or_assign(key, *newColor);
    else
        metrics.erase(key);
}

void ThemeSettings::setAllColors(std::optional<ThemeColor> newColor) {
    if (!newColor) {
        metrics.clear();
        return;
    }
    for (CollectorID source : allCases<CollectorID>()) metrics.insert_or_assign(std::string(rawValue(source)), *newColor);
}

std::optional<ThemeColor> ThemeSettings::uniformColor() const {
    // cpu serves as the reference, so no cpu entry means no uniform colour. The loop compares
    // optionals, so any source without an entry also gives none.
    const auto first = color(CollectorID::cpu);
    if (!first) return std::nullopt;
    for (CollectorID source : allCases<CollectorID>())
        if (color(source) != first) return std::nullopt;
    return first;
}

std::optional<ThemeSettings> ThemeSettings::fromJSON(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    ThemeSettings s;
    const Json* colors = member(object, "metrics");
    // A missing or non-object "metrics" gives empty settings, not none.
    if (!colors || !colors->is_object()) return s;
    for (const auto& [key, item] : colors->items()) {
        if (!item.is_object()) return ThemeSettings{};  // one unreadable colour empties the whole map
        // A colour of nothing but fallbacks is no colour anyone chose: the metric
        // keeps the palette's, and a file of such entries costs no more than it holds.
        const Components components(item);
        if (components.any()) s.metrics.insert_or_assign(key, components.colour());
    }
    return s;
}

Json ThemeSettings::toJSON() const {
    Json colors = Json::object();
    // Keys are written in the map's sorted order, including those that name no source.
    for (const auto& [key, entry] : metrics) colors[key] = entry.toJSON();
    Json object = Json::object();
    object["metrics"] = std::move(colors);
    return object;
}

}  // namespace corvane
