/*
 * Converts chart settings to and from a JSON object, clamping the stored history span to 30...3600
 * seconds when reading it.
 */
#include "CorvaneKit/Settings/ChartSettings.h"

#include <algorithm>

#include "CorvaneKit/Settings/SettingsCoding.h"

namespace corvane {

using namespace SettingsCoding;

std::optional<ChartSettings> ChartSettings::fromJSON(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    ChartSettings s;
    // A stored 10 reads as 30 and 7200 as 3600, while 45 is kept even though the settings window
    // never offers it.
    s.historyDuration = std::clamp(value(object, "historyDuration", 300.0), minimumDuration, maximumDuration);
    s.style = value(object, "style", ChartStyle::filledLine);
    return s;
}

Json ChartSettings::toJSON() const {
    Json object = Json::object();
    object["historyDuration"] = historyDuration;
    object["style"] = writeEnum(style);
    return object;
}

}  // namespace corvane
