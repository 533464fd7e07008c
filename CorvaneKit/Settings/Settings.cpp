#include "CorvaneKit/Settings/Settings.h"

#include <cmath>

#include "CorvaneKit/Settings/SettingsCoding.h"
#include "CorvaneKit/Settings/SettingsParser.h"

namespace corvane {

using namespace SettingsCoding;

namespace {

constexpr int64_t minimumHistoryCapacity = 30;
constexpr int64_t maximumHistoryCapacity = 4096;

// About what a rule and a colour take written compactly, a little over for most.
constexpr std::size_t estimatedRuleBytes = 144;
constexpr std::size_t estimatedColourBytes = 64;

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

SettingsReading Settings::read(std::string_view data, std::size_t maximumFileBytes, Surplus surplus) {
    SettingsParser::Parsed parsed = SettingsParser::parse(
        data, SettingsParser::limitsFor(maximumFileBytes, surplus == Surplus::leftOut));
    SettingsReading reading;
    reading.tooLong = parsed.tooLong;
    reading.cutReadouts = parsed.cutReadouts;
    reading.cutWidgetModules = parsed.cutWidgetModules;
    reading.droppedRules = parsed.droppedRules;
    reading.droppedColours = parsed.droppedColours;
    reading.droppedColourNames = parsed.droppedColourNames;
    reading.droppedBindings = parsed.droppedBindings;
    reading.notes = std::move(parsed.notes);
    if (!parsed.document) {
        reading.document = parsed.document.error();
        return reading;
    }
    Expected<Settings> document = fromJSON(*parsed.document);
    // The parser read the rules and colours itself, where the tree holds an empty
    // list in their place.
    if (document && parsed.rules) {
        document->notifications.rules = std::move(*parsed.rules);
        document->notifications.coverEveryMetric();
    }
    if (document && parsed.colours) document->theme.metrics = std::move(*parsed.colours);
    reading.document = std::move(document);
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

Expected<std::string> Settings::encode() const {
    auto compact = encodeCompact();
    if (!compact) return compact;
    return indented(*compact);
}

Expected<std::string> Settings::encodeCompact() const {
    // Written section by section, and the rules and colours one by one, in the
    // order the writer sorts keys: a document of hundreds of thousands of them
    // is never built up as one tree, which takes many times the text's memory.
    std::string text = "{";
    // Room for the two long lists up front: pages a reservation leaves
    // untouched cost nothing, where growing a string of megabytes step by step
    // copies it and faults in each new buffer.
    text.reserve(4096 + notifications.rules.size() * estimatedRuleBytes + theme.metrics.size() * estimatedColourBytes);
    bool failed = false;
    const auto key = [&](const char* name) {
        if (text.size() > 1) text += ',';
        text += '"';
        text += name;
        text += "\":";
    };
    const auto write = [&](const Json& value) {
        auto written = serializeCompact(value);
        if (written) text += *written;
        else failed = true;
    };
    key("charts");
    write(charts.toJSON());
    key("general");
    write(general.toJSON());
    key("menuBar");
    write(menuBar.toJSON());
    key("notifications");
    text += "{\"isEnabled\":";
    text += notifications.isEnabled ? "true" : "false";
    text += ",\"rules\":[";
    // A rule and a colour are written straight into the text, as the writer
    // writes them (the tests and the fuzzer hold the two to the same bytes):
    // building a value for each would cost more than the rest of the document.
    const auto number = [&](const char* name, double value) {
        text += name;
        if (!appendCompact(text, value)) failed = true;
    };
    for (std::size_t i = 0; i < notifications.rules.size() && !failed; ++i) {
        const ThresholdRule& rule = notifications.rules[i];
        if (i) text += ',';
        number("{\"cooldown\":", rule.cooldown);
        text += ",\"id\":\"";
        text += rule.id.uuidString();
        text += rule.isEnabled ? "\",\"isEnabled\":true,\"metric\":\"" : "\",\"isEnabled\":false,\"metric\":\"";
        text += rawValue(rule.metric);
        number("\",\"sustainedFor\":", rule.sustainedFor);
        number(",\"threshold\":", rule.threshold);
        text += '}';
    }
    text += "]}";
    key("overlay");
    write(desktopWidget.toJSON());
    key("panel");
    write(panel.toJSON());
    key("schemaVersion");
    write(Json(schemaVersion));
    key("shortcuts");
    write(shortcuts.toJSON());
    key("theme");
    text += "{\"metrics\":{";
    bool firstColour = true;
    for (const auto& [name, colour] : theme.metrics) {
        if (failed) break;
        if (!firstColour) text += ',';
        firstColour = false;
        if (!appendCompact(text, std::string_view(name))) write(Json(name));  // beyond ASCII: the writer checks it
        number(":{\"blue\":", colour.blue);
        number(",\"green\":", colour.green);
        number(",\"red\":", colour.red);
        text += '}';
    }
    text += "}}}";
    // What cannot be written is said as the whole document's writer says it,
    // naming where it stands.
    if (failed) return serializeCompact(toJSON());
    return text;
}

}  // namespace corvane
