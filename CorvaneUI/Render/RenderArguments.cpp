/*
 * Turns command-line words into the settings and the list of pictures to render. parse() walks the
 * words once: flags set a field, options consume the next word through takeValue and check it with
 * the helpers here, and the first bad word ends parsing with an error. After the walk, empty lists
 * get defaults. requests() then forms every combination of surface, scenario, appearance and
 * scale, each carrying the same settings and history options. renderSettings() is a fixed
 * baseline, and themeColor() reads the --tint value.
 */
#include "CorvaneUI/Render/RenderArguments.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "CorvaneKit/Model/UTF8.h"

namespace corvane {

using OffscreenRenderer::Request;
using OffscreenRenderer::Scenario;
using OffscreenRenderer::Surface;

namespace {

// The upper bound of --scale: 8 is accepted, and anything at or below 0 is refused.
constexpr double maximumScale = 8;

// Only spaces and tabs are stripped, so "1\n" still reaches parseDecimal with its newline and is
// refused.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A decimal floating-point number that fills the whole text, read in the "C"
// locale whatever the user's locale. Leading white space and hexadecimal forms
// are not decimal numbers.
std::optional<double> parseDecimal(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char first = text.front();
    // Refused explicitly because strtod would otherwise skip leading white space and accept " 2".
    if (first == ' ' || first == '\t' || first == '\n' || first == '\v' || first == '\f' || first == '\r')
        return std::nullopt;
    // Copied because strtod_l needs a terminated string.
    const std::string word(text);
    std::string_view digits = word;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    // The sign is skipped only for this test, so "-0x1" is refused as well; word keeps the sign
    // for strtod_l.
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return std::nullopt;
    // Made once and kept for the process, so "1.5" reads the same under a locale whose decimal
    // mark is a comma.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char* end = nullptr;
    const double value = strtod_l(word.c_str(), &end, cLocale);
    // A partial read such as "2x" stops at 'x' and is refused. strtod still accepts "inf" and
    // "nan", so the callers check isfinite.
    if (end != word.c_str() + word.size()) return std::nullopt;
    return value;
}

// An optional sign, then one or more ASCII digits, fitting 64 bits.
std::optional<int64_t> parseInteger(std::string_view text) {
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    // A lone "+" or "-" leaves no digits and is refused.
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // Rebuilt without a plus sign, since from_chars accepts a leading '-' but not '+'; "+30"
    // becomes "30".
    const std::string word = (negative ? "-" : "") + std::string(digits);
    int64_t value = 0;
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    // A value beyond 64 bits, such as twenty nines, reports out of range here and is refused.
    if (result.ec != std::errc{} || result.ptr != word.data() + word.size()) return std::nullopt;
    return value;
}

// Module names separated by commas, empty pieces dropped, at least one, each
// named once (the first occurrence keeps its place).
std::optional<std::vector<PanelModule>> parseModules(std::string_view text) {
    std::vector<PanelModule> modules;
    while (true) {
        // With names a and b, "a,,a,b" gives [a, b]: the empty piece is dropped and the second a
        // ignored. An unknown name fails the whole list, and "" or "," yields nothing and is
        // refused.
        const size_t comma = text.find(',');
        const std::string_view piece = text.substr(0, comma);
        if (!piece.empty()) {
            const auto module = fromRawValue<PanelModule>(piece);
            if (!module) return std::nullopt;
            if (std::find(modules.begin(), modules.end(), *module) == modules.end()) modules.push_back(*module);
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (modules.empty()) return std::nullopt;
    return modules;
}

// Joins every scenario's raw value with ", " for the --scenario error message.
std::string scenarioNames() {
    std::string names;
    for (Scenario scenario : allCases<Scenario>()) {
        if (!names.empty()) names += ", ";
        names += rawValue(scenario);
    }
    return names;
}

// Turns an allCases array into the vector the default lists need.
template <typename T, size_t N>
std::vector<T> listOf(const std::array<T, N>& cases) {
    return std::vector<T>(cases.begin(), cases.end());
}

}  // namespace

// Starts from a default Settings and gives each group fixed values. Shortcut bindings and
// per-metric theme entries are emptied, and the widget's origin is left unset.
Settings RenderArguments::renderSettings() {
    Settings s;
    s.schemaVersion = 1;

    s.general.updateInterval = 2;
    s.general.launchAtLogin = true;
    s.general.appearance = AppearanceMode::system;
    s.general.temperatureUnit = TemperatureUnit::celsius;
    s.general.networkRateUnit = NetworkRateUnit::bytes;
    s.general.byteUnitStyle = ByteUnitStyle::decimal;
    s.general.showsPercentSign = true;
    s.general.throttlesWhenOccluded = true;
    s.general.pausesOnLowPower = false;
    s.general.fetchesPublicIP = false;
    s.general.showsDockIcon = false;

    s.menuBar.items = MenuBarSettings::defaultItems();
    s.menuBar.usesCombinedItem = true;
    s.menuBar.isVisible = true;

    s.panel = PanelSettings(PanelSettings::defaultCollapsed(), true);

    s.charts.historyDuration = 300;
    s.charts.style = ChartStyle::filledLine;

    auto& widget = s.desktopWidget;
    widget.isEnabled = false;
    widget.modules = {PanelModule::cpu, PanelModule::memory, PanelModule::network};
    widget.corner = DesktopWidgetCorner::topRight;
    widget.originX = std::nullopt;
    widget.originY = std::nullopt;
    widget.width = 220;
    widget.opacity = 0.9;
    widget.isClickThrough = false;
    widget.depth = DesktopWidgetDepth::aboveEverything;
    widget.showsOnAllSpaces = true;
    widget.dimsWhenInactive = true;
    widget.inactiveOpacity = 0.55;
    widget.isCompact = true;
    widget.showsHistoryChart = false;

    s.notifications.isEnabled = false;
    s.notifications.rules = NotificationSettings::defaultRules();
    s.shortcuts.bindings.clear();
    s.theme.metrics.clear();
    return s;
}

// Two forms: "r,g,b" with components in 0...1, or six hex digits with an optional '#'. For
// example, "#FF8000" becomes 1.0, 128/255 ≈ 0.502 and 0.0.
std::optional<ThemeColor> RenderArguments::themeColor(std::string_view text) {
    text = trimmed(text);
    if (text.find(',') != std::string_view::npos) {
        std::vector<double> components;
        while (true) {
            const size_t comma = text.find(',');
            const std::string_view piece = trimmed(text.substr(0, comma));
            // A piece that is not a finite number is skipped: "1,x,0,0" is red.
            if (const auto number = parseDecimal(piece); number && std::isfinite(*number))
                components.push_back(*number);
            if (comma == std::string_view::npos) break;
            text.remove_prefix(comma + 1);
        }
        // Exactly three finite numbers must remain after skipping; "1,,0,0" keeps three and
        // passes, while "1,2" or "1,2,3,4" is refused.
        if (components.size() != 3) return std::nullopt;
        return ThemeColor(components[0], components[1], components[2]);  // clamps each to 0...1
    }
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // The empty text left by a missing value fails here too.
    if (text.size() != 6) return std::nullopt;
    uint32_t rgb = 0;
    for (char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        // Each digit adds four bits, so six digits fill the low 24 bits as 0xRRGGBB.
        rgb = rgb << 4 | static_cast<uint32_t>(digit);
    }
    return ThemeColor(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

Expected<RenderArguments> RenderArguments::parse(const std::vector<std::string>& words) {
    RenderArguments arguments;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // The next word, consumed whatever it holds; none is the empty value.
        const auto takeValue = [&]() -> std::string {
            ++i;
            return i < words.size() ? words[i] : std::string();
        };
        if (word == "--out") {
            const std::string value = takeValue();
            // A value like "--dark" is an option typed after a forgotten folder, not
            // a folder to create; "./--dark" names such a folder on purpose.
            if (value.empty() || value.rfind("--", 0) == 0) return Error{"--out wants a directory"};
            arguments.outputDirectory = value;
        } else if (word == "--scale") {
            const auto scale = parseDecimal(takeValue());
            // "nan" and "inf" parse as numbers but fail the isfinite test.
            if (!scale || !std::isfinite(*scale) || *scale <= 0 || *scale > maximumScale)
                return Error{"--scale wants a number in 0...8"};
            arguments.scales.push_back(*scale);
        } else if (word == "--light") {
            // Appearances, scales, scenarios and surfaces are not deduplicated, so "--dark --dark"
            // renders every dark picture twice.
            arguments.appearances.push_back(false);
        } else if (word == "--dark") {
            arguments.appearances.push_back(true);
        } else if (word == "--tint") {
            const auto color = themeColor(takeValue());
            if (!color) return Error{"--tint wants #RRGGBB or r,g,b in 0...1"};
            // A later --tint replaces an earlier one.
            arguments.settings.theme.setAllColors(*color);
        } else if (word == "--expanded") {
            arguments.settings.desktopWidget.isCompact = false;
        } else if (word == "--history") {
            arguments.settings.desktopWidget.showsHistoryChart = true;
        } else if (word == "--collected") {
            const auto minutes = parseInteger(takeValue());
            // "0" and "+30" are accepted; "-5" is refused.
            if (!minutes || *minutes < 0) return Error{"--collected wants a number of minutes"};
            arguments.collectedMinutes = *minutes;
        } else if (word == "--no-history") {
            arguments.withoutHistory = true;
        } else if (word == "--modules") {
            const auto modules = parseModules(takeValue());
            if (!modules) return Error{"--modules wants a comma-separated list of module names"};
            arguments.settings.desktopWidget.modules = *modules;
        } else if (word == "--open") {
            const auto modules = parseModules(takeValue());
            if (!modules) return Error{"--open wants a comma-separated list of module names"};
            // Written to the field directly: several sections may stay open at once.
            for (PanelModule module : *modules) arguments.settings.panel.collapsedModules.erase(module);
        } else if (word == "--scenario") {
            const auto scenario = fromRawValue<Scenario>(takeValue());
            if (!scenario) return Error{"--scenario wants one of: " + scenarioNames()};
            arguments.scenarios.push_back(*scenario);
        } else if (const auto surface = fromRawValue<Surface>(word)) {
            arguments.surfaces.push_back(*surface);
        } else {
            // Shown on one line, and unable to drive the terminal.
            return Error{"unknown argument '" + utf8::displayText(word) + "'"};
        }
    }
    // With no words at all, every surface and scenario is drawn, light then dark, at scales 1 and
    // 2.
    if (arguments.surfaces.empty()) arguments.surfaces = listOf(allCases<Surface>());
    if (arguments.scenarios.empty()) arguments.scenarios = listOf(allCases<Scenario>());
    if (arguments.appearances.empty()) arguments.appearances = {false, true};
    if (arguments.scales.empty()) arguments.scales = {1, 2};
    return arguments;
}

std::vector<Request> RenderArguments::requests() const {
    std::vector<Request> all;
    // Surface is the outermost loop and scale the innermost; 2 surfaces, 1 scenario and the
    // default appearances and scales give 2×1×2×2 = 8 requests.
    all.reserve(surfaces.size() * scenarios.size() * appearances.size() * scales.size());
    for (Surface surface : surfaces)
        for (Scenario scenario : scenarios)
            for (bool isDark : appearances)
                for (double scale : scales)
                    all.push_back(Request{.surface = surface,
                                          .scenario = scenario,
                                          .isDark = isDark,
                                          .scale = scale,
                                          .settings = settings,
                                          .collectedMinutes = collectedMinutes,
                                          .withoutHistory = withoutHistory});
    return all;
}

}  // namespace corvane
