#include "CorvaneKit/Settings/Settings.h"

#include <cmath>

#include "CorvaneKit/Settings/SettingsCoding.h"
#include "CorvaneKit/Settings/SettingsParser.h"

namespace corvane {

using namespace SettingsCoding;

namespace {

constexpr int64_t minimumHistoryCapacity = 30;
constexpr int64_t maximumHistoryCapacity = 4096;

template <typename Section>
Section section(const Json& document, const char* key) {
    if (const Json* found = member(document, key))
        if (auto read = Section::fromJSON(*found)) return std::move(*read);
    return Section{};
}

}  // namespace

int64_t Settings::historyCapacity() const {
    double interval = general.updateInterval;
    if (!(interval > 0.5)) interval = 0.5;  // also when not a number
    const double quotient = charts.historyDuration / interval;
    // Decide on the double before converting, so that no quotient (infinite, not a
    // number, beyond 64 bits) reaches an integer conversion.
    if (!(quotient >= 0)) return minimumHistoryCapacity;
    if (quotient >= static_cast<double>(maximumHistoryCapacity)) return maximumHistoryCapacity;
    const int64_t capacity = static_cast<int64_t>(std::trunc(quotient)) + 2;
    if (capacity < minimumHistoryCapacity) return minimumHistoryCapacity;
    if (capacity > maximumHistoryCapacity) return maximumHistoryCapacity;
    return capacity;
}

CollectorSet Settings::requiredSources(bool panelVisible, bool desktopWidgetVisible) const {
    CollectorSet sources;
    for (const auto& item : menuBar.enabledItems()) sources.insert(requiredSource(item.metric));
    if (panelVisible) sources = allCollectors();
    if (desktopWidgetVisible)
        for (PanelModule module : desktopWidget.modules) sources.insert(requiredSource(module));
    if (notifications.isEnabled)
        for (const auto& rule : notifications.enabledRules()) sources.insert(requiredSource(rule.metric));
    sources.insert(CollectorID::system);
    return sources;
}

SettingsReading Settings::read(std::string_view data, std::size_t maximumFileBytes) {
    SettingsParser::Parsed parsed = SettingsParser::parse(data, SettingsParser::limitsFor(maximumFileBytes));
    SettingsReading reading;
    reading.tooLong = parsed.tooLong;
    reading.cutReadouts = parsed.cutReadouts;
    reading.cutWidgetModules = parsed.cutWidgetModules;
    reading.notes = std::move(parsed.notes);
    if (!parsed.document)
        reading.document = parsed.document.error();
    else
        reading.document = fromJSON(*parsed.document);
    return reading;
}

Expected<Settings> Settings::decode(std::string_view data, std::size_t maximumFileBytes) {
    SettingsReading reading = read(data, maximumFileBytes);
    if (reading.document && reading.isCut()) return reading.surplusError();
    return std::move(reading.document);
}

Error SettingsReading::surplusError() const {
    if (cutReadouts)
        return Error{"The data holds more than " + std::to_string(MenuBarSettings::maximumItems) +
                     " readouts, more than a settings document may."};
    return Error{"The data lists more than " + std::to_string(DesktopWidgetSettings::maximumModules) +
                 " desktop widget modules, more than a settings document may."};
}

Expected<Settings> Settings::fromJSON(const Json& document) {
    if (!document.is_object()) return notAnObject(document);
    Settings s;
    s.schemaVersion = value(document, "schemaVersion", currentSchemaVersion);
    s.general = section<GeneralSettings>(document, "general");
    s.menuBar = section<MenuBarSettings>(document, "menuBar");
    s.panel = section<PanelSettings>(document, "panel");
    s.charts = section<ChartSettings>(document, "charts");
    s.desktopWidget = section<DesktopWidgetSettings>(document, "overlay");
    s.notifications = section<NotificationSettings>(document, "notifications");
    s.shortcuts = section<ShortcutSettings>(document, "shortcuts");
    s.theme = section<ThemeSettings>(document, "theme");
    return s;
}

Json Settings::toJSON() const {
    Json document = Json::object();
    document["schemaVersion"] = schemaVersion;
    document["general"] = general.toJSON();
    document["menuBar"] = menuBar.toJSON();
    document["panel"] = panel.toJSON();
    document["charts"] = charts.toJSON();
    document["overlay"] = desktopWidget.toJSON();
    document["notifications"] = notifications.toJSON();
    document["shortcuts"] = shortcuts.toJSON();
    document["theme"] = theme.toJSON();
    return document;
}

Expected<std::string> Settings::encode() const { return serialize(toJSON()); }

Expected<std::string> Settings::encodeCompact() const { return serializeCompact(toJSON()); }

}  // namespace corvane
