/*
 * Computes what the Appearance pane's colour rows show from the theme settings, and writes chosen
 * colours back through a SettingsStore::update call.
 */
#include "CorvaneUI/SettingsWindow/Panes/Appearance/AppearancePaneModel.h"

#include "CorvaneKit/Settings/ChartSettings.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/SettingsWindow/SettingsLabels.h"

namespace corvane::AppearancePaneModel {

ColorRowFacts allMetrics(const ThemeSettings& theme, Appearance appearance) {
    const std::optional<ThemeColor> uniform = theme.uniformColor();
    ColorRowFacts facts;
    facts.label = allMetricsLabel;
    facts.symbol = allMetricsSymbol;
    // When all families share one colour, the row shows that colour; otherwise it shows the
    // primary text colour with the spectrum.
    facts.current = uniform ? toQColor(*uniform) : Design::Palette::primaryText(appearance);
    facts.showsSpectrum = !uniform;
    facts.isOverridden = !theme.metrics.empty();
    // Mixed appears only when there is no shared colour yet some colours are stored, so a theme
    // with no stored colours shows no status at all.
    if (!uniform && !theme.metrics.empty()) facts.status = std::string(mixed);
    facts.defaultTitle = useDefaults;
    return facts;
}

ColorRowFacts family(CollectorID id, const ThemeSettings& theme, Appearance appearance) {
    const std::optional<ThemeColor> stored = theme.color(id);
    ColorRowFacts facts;
    facts.label = label(id);
    facts.symbol = symbolName(id);
    // A family with no stored colour falls back to the palette's default for the current light or
    // dark appearance.
    facts.current = stored ? toQColor(*stored) : Design::Palette::defaultMetric(id, appearance);
    facts.isOverridden = stored.has_value();
    facts.defaultTitle = useDefault;
    return facts;
}

void storeAll(SettingsStore& store, std::optional<ThemeColor> color) {
    store.update([&](Settings& s) { s.theme.setAllColors(color); });
}

void storeFamily(SettingsStore& store, CollectorID id, std::optional<ThemeColor> color) {
    store.update([&](Settings& s) { s.theme.setColor(color, id); });
}

std::vector<DurationChoice> durationChoices() {
    std::vector<DurationChoice> choices;
    // Choices follow ChartSettings::allowedDurations in order, each one labelled by
    // SettingsLabels::duration.
    for (const double seconds : ChartSettings::allowedDurations) choices.push_back({seconds, SettingsLabels::duration(seconds)});
    return choices;
}

}  // namespace corvane::AppearancePaneModel
