/*
 * Converts the menu-bar readout list to and from JSON and makes sure each readout it reads can be
 * drawn. MenuBarSettings::fromJSON reads the items array through readArray with
 * MenuBarItemConfig::fromJSON, then passes every item through sanitized(). A missing, unreadable
 * or empty array gives defaultItems() instead. toJSON writes the same keys that fromJSON looks up.
 */
#include "CorvaneKit/Settings/MenuBarSettings.h"

#include <algorithm>

#include "CorvaneKit/Settings/SettingsCoding.h"

namespace corvane {

using namespace SettingsCoding;

MenuBarItemConfig MenuBarItemConfig::sanitized() const {
    MenuBarItemConfig copy = *this;
    const auto styles = supportedStyles(metric);
    // Example: a readout stored as statusDot, for a metric whose list lacks it, gets that list's
    // first style; text is used only if the list comes back empty.
    if (std::find(styles.begin(), styles.end(), style) == styles.end())
        copy.style = styles.empty() ? MenuBarDisplayStyle::text : styles.front();
    return copy;
}

std::optional<MenuBarItemConfig> MenuBarItemConfig::fromJSON(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    MenuBarItemConfig item;
    // UUID::random() is evaluated on every call as the fallback argument, so a readout stored
    // without an id gets a new one each time it is read.
    item.id = value(object, "id", UUID::random());
    item.metric = value(object, "metric", MenuBarMetric::cpuUsage);
    item.style = value(object, "style", MenuBarDisplayStyle::text);
    item.isEnabled = value(object, "isEnabled", true);
    item.showsCaption = value(object, "showsCaption", true);
    return item;
}

Json MenuBarItemConfig::toJSON() const {
    Json object = Json::object();
    object["id"] = id.uuidString();
    object["metric"] = writeEnum(metric);
    object["style"] = writeEnum(style);
    object["isEnabled"] = isEnabled;
    object["showsCaption"] = showsCaption;
    return object;
}

const std::vector<MenuBarItemConfig>& MenuBarSettings::defaultItems() {
    using M = MenuBarMetric;
    using S = MenuBarDisplayStyle;
    // Built on the first call only; the member initialiser of items and the fallback in fromJSON
    // both copy this list.
    static const std::vector<MenuBarItemConfig> items{
        {UUID::random(), M::cpuUsage, S::text, true, true},
        {UUID::random(), M::cpuTemperature, S::text, true, true},
        {UUID::random(), M::gpuUsage, S::text, true, true},
        {UUID::random(), M::battery, S::battery, true, false},
    };
    return items;
}

std::vector<MenuBarItemConfig> MenuBarSettings::enabledItems() const {
    std::vector<MenuBarItemConfig> result;
    std::copy_if(items.begin(), items.end(), std::back_inserter(result),
                 [](const MenuBarItemConfig& item) { return item.isEnabled; });
    return result;
}

std::optional<MenuBarSettings> MenuBarSettings::fromJSON(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    MenuBarSettings s;
    std::optional<std::vector<MenuBarItemConfig>> items;
    if (const Json* list = member(object, "items")) items = readArray<MenuBarItemConfig>(*list, MenuBarItemConfig::fromJSON);
    // An empty array counts like an absent one, so a list with no readouts is replaced by the
    // defaults on reading.
    if (items && !items->empty()) {
        // Duplicate identifiers and metrics are kept: repairing those is not the reader's business.
        s.items.clear();
        // Styles are repaired here because MenuBarItemConfig::fromJSON keeps them as stored.
        for (const auto& item : *items) s.items.push_back(item.sanitized());
    } else {
        s.items = defaultItems();
    }
    s.usesCombinedItem = value(object, "usesCombinedItem", true);
    s.isVisible = value(object, "isVisible", true);
    return s;
}

Json MenuBarSettings::toJSON() const {
    Json list = Json::array();
    // Disabled readouts are written too, in list order, so their flag and place survive a round
    // trip.
    for (const auto& item : items) list.push_back(item.toJSON());
    Json object = Json::object();
    object["items"] = std::move(list);
    object["usesCombinedItem"] = usesCombinedItem;
    object["isVisible"] = isVisible;
    return object;
}

}  // namespace corvane
