/*
 * Reads general settings from a JSON object and writes them back under the same eleven keys. Each
 * field is read with a fallback passed to value, and the update interval is clamped to the
 * struct's 0.5...60 limits.
 */
#include "CorvaneKit/Settings/GeneralSettings.h"

#include <algorithm>

#include "CorvaneKit/Settings/SettingsCoding.h"

namespace corvane {

using namespace SettingsCoding;

std::optional<GeneralSettings> GeneralSettings::fromJSON(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    GeneralSettings s;
    // A stored 0.1 reads as 0.5 and 120 as 60. A value between the offered steps, such as 4, is
    // kept as it is.
    s.updateInterval = std::clamp(value(object, "updateInterval", 2.0), minimumInterval, maximumInterval);
    // Inside a readable section a missing switch means off, although the section's
    // default (no readable section at all) has it on.
    s.launchAtLogin = value(object, "launchAtLogin", false);
    // The enum fallbacks match the struct's member defaults, so a missing key and a default-built
    // struct agree for these fields.
    s.appearance = value(object, "appearance", AppearanceMode::system);
    s.temperatureUnit = value(object, "temperatureUnit", TemperatureUnit::celsius);
    s.networkRateUnit = value(object, "networkRateUnit", NetworkRateUnit::bytes);
    s.byteUnitStyle = value(object, "byteUnitStyle", ByteUnitStyle::decimal);
    s.showsPercentSign = value(object, "showsPercentSign", true);
    s.throttlesWhenOccluded = value(object, "throttlesWhenOccluded", true);
    s.pausesOnLowPower = value(object, "pausesOnLowPower", false);
    // The public address lookup stays off unless the document turns it on.
    s.fetchesPublicIP = value(object, "fetchesPublicIP", false);
    s.showsDockIcon = value(object, "showsDockIcon", false);
    return s;
}

Json GeneralSettings::toJSON() const {
    Json object = Json::object();
    object["updateInterval"] = updateInterval;
    object["launchAtLogin"] = launchAtLogin;
    object["appearance"] = writeEnum(appearance);
    object["temperatureUnit"] = writeEnum(temperatureUnit);
    object["networkRateUnit"] = writeEnum(networkRateUnit);
    object["byteUnitStyle"] = writeEnum(byteUnitStyle);
    object["showsPercentSign"] = showsPercentSign;
    object["throttlesWhenOccluded"] = throttlesWhenOccluded;
    object["pausesOnLowPower"] = pausesOnLowPower;
    object["fetchesPublicIP"] = fetchesPublicIP;
    object["showsDockIcon"] = showsDockIcon;
    return object;
}

}  // namespace corvane
