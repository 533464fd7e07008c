/*
 * Turns a system snapshot, the metric history and the settings into the formatted readouts the
 * menu bar draws. makeModel renders each enabled configuration in order through renderReadout.
 * renderReadout starts every readout as unavailable, then fills in texts through the pair paths,
 * readBattery or read when the snapshot holds the data. Histories are scaled to 0...1, singly by
 * normalizedSeries, or jointly for the network and disk pairs so both lines share one scale. The
 * drawn-only variants drop levels and series that the style will not draw.
 */
#include "CorvaneUI/MenuBar/MenuBarRenderModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "CorvaneUI/MenuBar/MenuBarLayout.h"

namespace corvane {

namespace {

using M = MenuBarMetric;

// The result of read: the value text, its spoken label and, for the metrics that fill a bar, an
// unclamped level.
struct Reading {
    std::string valueText;
    std::string accessibilityLabel;
    std::optional<double> level;
};

// A level in 0...1; a value that is not a number draws an empty bar.
double clampedLevel(double value) {
    // The negated test sends NaN and negative values to 0, and values above 1 are capped: 1.3
    // becomes 1.
    if (!(value > 0)) return 0;
    return std::min(value, 1.0);
}

// The starting label of every readout; it stays in place when no reading arrives.
std::string unavailableLabel(MenuBarMetric metric) { return std::string(label(metric)) + " unavailable"; }

// The ring of a key without copying it; none when the history has no such series.
const SampleRing* ring(const MetricHistory& history, SeriesKey key) {
    // The pointer points into the history's map, so it is valid only while that history is
    // unchanged.
    const auto found = history.series().find(key);
    return found == history.series().end() ? nullptr : &found->second;
}

float peakOf(const SampleRing* samples) {
    // A missing or empty ring has a peak of 0, which floorDivisor later lifts above zero.
    if (samples == nullptr || samples->count() == 0) return 0;
    return samples->maximum();
}

// The samples, oldest first, divided by `divisor` (1 for fractions) and clamped to 0...1.
std::vector<float> scaled(const SampleRing* samples, float divisor) {
    std::vector<float> out;
    if (samples == nullptr) return out;
    out.reserve(static_cast<std::size_t>(samples->count()));
    // The older run is visited before the newer one, so the output stays oldest first.
    samples->withUnsafeRuns([&](std::span<const float> older, std::span<const float> newer) {
        for (const auto run : {older, newer})
            for (const float sample : run) out.push_back(std::clamp(sample / divisor, 0.0f, 1.0f));
    });
    return out;
}

// A peak of 0 would divide by zero. The smallest positive float keeps the division finite, so an
// all-zero series scales to all zeros.
float floorDivisor(float peak) { return std::max(peak, std::numeric_limits<float>::denorm_min()); }

// The history key of a single-line metric's series; none where the metric has none.
std::optional<SeriesKey> seriesKey(MenuBarMetric metric) {
    // Metrics mapped to none have no single series, so their readouts never draw a graph from this
    // path.
    switch (metric) {
    case M::cpuUsage: return SeriesKey::cpuTotal;
    case M::cpuTemperature: return SeriesKey::cpuTemperature;
    case M::memoryUsage: return SeriesKey::memoryUsed;
    case M::memoryPressure: return SeriesKey::memoryPressure;
    case M::gpuUsage: return SeriesKey::gpuUtilization;
    case M::networkUpload: return SeriesKey::networkUpload;
    case M::networkDownload: return SeriesKey::networkDownload;
    case M::battery: return SeriesKey::batteryPercent;
    case M::systemPower: return SeriesKey::systemWatts;
    case M::fanSpeed: return SeriesKey::fanRPM;
    case M::cpuFrequency:
    case M::networkThroughput:
    case M::diskActivity:
    case M::diskFree:
    case M::batteryTime:
    case M::uptime: return std::nullopt;
    }
    return std::nullopt;
}

// The reading of a single-line metric (not the battery), or none without one.
std::optional<Reading> read(MenuBarMetric metric, const SystemSnapshot& snapshot, const MetricFormatter& f) {
    // Percentages are formatted with no decimals.
    const auto pct = [&](double x) { return f.percent(x, 0); };
    switch (metric) {
    case M::cpuUsage: {
        const auto* cpu = snapshot.cpu.value();
        if (cpu == nullptr) return std::nullopt;
        // The user, system and nice shares are summed, capped at 1 and floored at 0. For example,
        // 0.5 + 0.3 + 0.1 gives 0.9, which is also the bar level.
        double u = std::min(cpu->total.user + cpu->total.system + cpu->total.nice, 1.0);
        if (u < 0) u = 0;
        const auto t = pct(u);
        return Reading{t, "CPU " + t, u};
    }
    case M::cpuTemperature: {
        const auto* thermal = snapshot.thermal.value();
        if (thermal == nullptr || !thermal->cpuCelsius) return std::nullopt;
        const auto t = f.temperature(*thermal->cpuCelsius, 0);
        return Reading{t, "CPU temperature " + t, std::nullopt};
    }
    case M::cpuFrequency: return std::nullopt;  // no reading on any machine
    case M::memoryUsage: {
        const auto* memory = snapshot.memory.value();
        if (memory == nullptr) return std::nullopt;
        // A total of 0 gives a fraction of 0 instead of dividing by zero. For example, 6 of 16 GB
        // gives 0.375.
        const double fraction = memory->totalBytes == 0 ? 0.0
                                                        : static_cast<double>(memory->usedBytes) /
                                                              static_cast<double>(memory->totalBytes);
        const auto t = pct(fraction);
        return Reading{t, "Memory " + t, fraction};
    }
    case M::memoryPressure: {
        const auto* memory = snapshot.memory.value();
        if (memory == nullptr) return std::nullopt;
        const auto t = pct(memory->pressureFraction);
        // The pressure fraction is passed on unclamped; renderReadout clamps it into a level.
        return Reading{t, "Memory pressure " + t, memory->pressureFraction};
    }
    case M::gpuUsage: {
        const auto* gpu = snapshot.gpu.value();
        if (gpu == nullptr) return std::nullopt;
        const auto device = gpu->primary();
        // A missing primary GPU or a missing utilisation value counts as no reading.
        if (!device || !device->utilization) return std::nullopt;
        const auto t = pct(*device->utilization);
        return Reading{t, "GPU " + t, *device->utilization};
    }
    case M::networkUpload: {
        const auto* network = snapshot.network.value();
        if (network == nullptr) return std::nullopt;
        // The single-line rates pass false, where the network pair passes true for the same call.
        const auto t = f.networkRate(network->uploadBytesPerSecond, false);
        return Reading{t, "Network upload " + t, std::nullopt};
    }
    case M::networkDownload: {
        const auto* network = snapshot.network.value();
        if (network == nullptr) return std::nullopt;
        const auto t = f.networkRate(network->downloadBytesPerSecond, false);
        return Reading{t, "Network download " + t, std::nullopt};
    }
    case M::diskFree: {
        const auto* disk = snapshot.disk.value();
        if (disk == nullptr) return std::nullopt;
        const auto root = disk->rootVolume();
        if (!root) return std::nullopt;
        const auto t = f.storage(static_cast<double>(root->availableBytes), std::nullopt);
        return Reading{t, "Disk free " + t, std::nullopt};
    }
    case M::batteryTime: {
        const auto* power = snapshot.power.value();
        if (power == nullptr) return std::nullopt;
        // Charging shows the time to full, otherwise the time to empty; a missing estimate counts
        // as no reading.
        const auto seconds = power->isCharging ? power->timeToFull : power->timeToEmpty;
        if (!seconds) return std::nullopt;
        const auto t = f.duration(*seconds);
        return Reading{t, "Battery time " + t, std::nullopt};
    }
    case M::systemPower: {
        const auto* power = snapshot.power.value();
        if (power == nullptr || !power->systemWatts) return std::nullopt;
        const auto t = f.watts(*power->systemWatts, 1);
        return Reading{t, "System power " + t, std::nullopt};
    }
    case M::fanSpeed: {
        const auto* thermal = snapshot.thermal.value();
        if (thermal == nullptr || thermal->fans.empty()) return std::nullopt;
        // Only the first fan is shown.
        const auto t = f.rpm(thermal->fans.front().currentRPM);
        return Reading{t, "Fan " + t, std::nullopt};
    }
    case M::uptime: {
        const auto* system = snapshot.system.value();
        if (system == nullptr) return std::nullopt;
        const auto t = f.compactUptime(system->uptime);
        return Reading{t, "Uptime " + t, std::nullopt};
    }
    case M::battery:
    case M::networkThroughput:
    case M::diskActivity: return std::nullopt;  // built on their own paths
    }
    return std::nullopt;
}

// Fills the battery fields and the texts from a percentage. A percentage that is
// not a number has no whole-number charge to draw, so it counts as no reading.
void readBattery(MenuBarItemRender& item, const SystemSnapshot& snapshot, const MetricFormatter& f) {
    const auto* power = snapshot.power.value();
    // Without power data, without a percentage, or with a non-finite percentage, the readout keeps
    // its unavailable state.
    if (power == nullptr || !power->percentage || !std::isfinite(*power->percentage)) return;
    const double p = *power->percentage;
    // The value text uses the raw percentage, while the charge and batteryValueText use the
    // clamped value. For example, 104 gives a charge of 1 and "100".
    const double charge = std::clamp(p / 100, 0.0, 1.0);
    item.primary.valueText = f.percentValue(p, 0);
    item.accessibilityLabel = "Battery " + item.primary.valueText;
    item.isUnavailable = false;
    item.batteryCharge = charge;
    // Rounds to whole percent: 37.6 gives "38".
    item.batteryValueText = std::to_string(std::lround(charge * 100));
    // Charging takes precedence over low, so a charging battery at 10% is not flagged low. A
    // charge of exactly 0.2 counts as low.
    if (power->isCharging) {
        item.accessibilityLabel += ", charging";
        item.isBatteryCharging = true;
    } else if (charge <= MenuBarItemRender::lowBatteryFraction) {
        item.accessibilityLabel += ", low";
        item.isBatteryLow = true;
    }
}

// Whether a readout of this style can draw its history.
bool drawsSeries(MenuBarDisplayStyle style) {
    return style == MenuBarDisplayStyle::graph || style == MenuBarDisplayStyle::textAndGraph;
}

// The pair's series on one scale; none when they would not be drawn.
std::pair<std::vector<float>, std::vector<float>> pairSeries(const MetricHistory& history, SeriesKey a, SeriesKey b,
                                                             bool wanted) {
    // Scaling is skipped entirely when the style will not draw the series.
    if (!wanted) return {};
    return MenuBarRenderModel::jointlyNormalized(history, a, b);
}

void completeNetworkPair(MenuBarItemRender& item, const SystemSnapshot& snapshot, const MetricHistory& history,
                         const MetricFormatter& f, bool withSeries) {
    // Both lines share one widest text, so fixed-width layouts reserve the same width for each
    // line.
    const auto widestText = f.widestRate(f.networkUnit == NetworkRateUnit::bits, true);
    auto [down, up] = pairSeries(history, SeriesKey::networkDownload, SeriesKey::networkUpload, withSeries);
    // The lines start with the unavailable dash, so a missing network snapshot still shows two
    // lines with their glyphs.
    item.primary = MenuBarLine{"↓", std::string(MetricFormatter::unavailable), widestText, std::move(down)};
    item.secondary = MenuBarLine{"↑", std::string(MetricFormatter::unavailable), widestText, std::move(up)};
    const auto* network = snapshot.network.value();
    if (network == nullptr) return;
    const double download = network->downloadBytesPerSecond;
    const double upload = network->uploadBytesPerSecond;
    item.primary.valueText = f.networkRate(download, true);
    item.secondary->valueText = f.networkRate(upload, true);
    item.isUnavailable = false;
    // With no connection every dot is off even though both rates were formatted, and the label
    // says offline instead of giving rates.
    if (network->connectionType == ConnectionType::none) {
        item.networkStatus = MenuBarItemRender::NetworkStatus{false, false, false};
        item.accessibilityLabel = "Network offline";
    } else {
        // A direction's dot lights when its current rate or its recent history reaches the
        // activity threshold.
        item.networkStatus = MenuBarItemRender::NetworkStatus{
            true, MenuBarRenderModel::recentlyActive(download, history, SeriesKey::networkDownload),
            MenuBarRenderModel::recentlyActive(upload, history, SeriesKey::networkUpload)};
        item.accessibilityLabel =
            "Network down " + f.networkRate(download, false) + ", up " + f.networkRate(upload, false);
    }
}

void completeDiskPair(MenuBarItemRender& item, const SystemSnapshot& snapshot, const MetricHistory& history,
                      const MetricFormatter& f, bool withSeries) {
    const auto widestText = f.widestRate(false, true);
    auto [read, write] = pairSeries(history, SeriesKey::diskRead, SeriesKey::diskWrite, withSeries);
    item.primary = MenuBarLine{"R", std::string(MetricFormatter::unavailable), widestText, std::move(read)};
    item.secondary = MenuBarLine{"W", std::string(MetricFormatter::unavailable), widestText, std::move(write)};
    const auto* disk = snapshot.disk.value();
    if (disk == nullptr) return;
    item.primary.valueText = f.diskRate(disk->readBytesPerSecond, true);
    item.secondary->valueText = f.diskRate(disk->writeBytesPerSecond, true);
    item.isUnavailable = false;
    item.accessibilityLabel = "Disk read " + f.diskRate(disk->readBytesPerSecond, false) + ", write " +
                              f.diskRate(disk->writeBytesPerSecond, false);
}

// One readout; without `withSeries` its history is left unscaled (empty).
MenuBarItemRender renderReadout(const MenuBarItemConfig& config, const SystemSnapshot& snapshot,
                                const MetricHistory& history, const MetricFormatter& formatter,
                                const Settings& settings, bool withSeries) {
    const auto metric = config.metric;
    MenuBarItemRender item;
    item.id = config.id;
    item.style = config.style;
    // The tint comes from the theme colour of the metric's required source.
    item.tint = settings.theme.color(requiredSource(metric));
    item.symbolName = MenuBarRenderModel::symbolName(metric);
    // Every readout starts unavailable; only a successful reading below clears the flag.
    item.isUnavailable = true;
    item.accessibilityLabel = unavailableLabel(metric);

    // The pair metrics return early: they get no caption, no level and no single series.
    if (metric == M::networkThroughput) {
        completeNetworkPair(item, snapshot, history, formatter, withSeries);
        return item;
    }
    if (metric == M::diskActivity) {
        completeDiskPair(item, snapshot, history, formatter, withSeries);
        return item;
    }

    item.primary.valueText = std::string(MetricFormatter::unavailable);
    item.primary.widestText = formatter.widestSample(metric);
    // Only metrics with a history key get a series, and only when series are wanted.
    if (const auto key = seriesKey(metric); key && withSeries)
        item.primary.series = MenuBarRenderModel::normalizedSeries(history, *key);
    item.caption = MenuBarRenderModel::caption(config);
    if (metric == M::battery) {
        readBattery(item, snapshot, formatter);
    } else if (auto reading = read(metric, snapshot, formatter)) {
        item.primary.valueText = std::move(reading->valueText);
        item.accessibilityLabel = std::move(reading->accessibilityLabel);
        item.isUnavailable = false;
        // The level is set only for readings that carry one, clamped to 0...1.
        if (reading->level) item.level = clampedLevel(*reading->level);
    }
    return item;
}

MenuBarRenderModel makeModel(const SystemSnapshot& snapshot, const MetricHistory& history, const Settings& settings,
                             bool isStale, const NumberLocale& locale, bool drawnOnly) {
    const MetricFormatter formatter(settings.general, locale);
    MenuBarRenderModel model;
    model.items.reserve(settings.menuBar.items.size());
    for (const auto& config : settings.menuBar.items) {
        if (!config.isEnabled) continue;
        model.items.push_back(
            renderReadout(config, snapshot, history, formatter, settings, !drawnOnly || drawsSeries(config.style)));
        // The drawn-only model then drops the level and any series that will not be drawn.
        if (drawnOnly) MenuBarRenderModel::keepDrawnParts(model.items.back());
    }
    model.isStale = isStale;
    return model;
}

}  // namespace

MenuBarRenderModel MenuBarRenderModel::make(const SystemSnapshot& snapshot, const MetricHistory& history,
                                            const Settings& settings, bool isStale, const NumberLocale& locale) {
    return makeModel(snapshot, history, settings, isStale, locale, false);
}

MenuBarRenderModel MenuBarRenderModel::makeDrawn(const SystemSnapshot& snapshot, const MetricHistory& history,
                                                 const Settings& settings, bool isStale, const NumberLocale& locale) {
    return makeModel(snapshot, history, settings, isStale, locale, true);
}

MenuBarItemRender MenuBarRenderModel::render(const MenuBarItemConfig& config, const SystemSnapshot& snapshot,
                                             const MetricHistory& history, const MetricFormatter& formatter,
                                             const Settings& settings) {
    // A single readout always gets its series, whatever its style.
    return renderReadout(config, snapshot, history, formatter, settings, true);
}

MenuBarRenderModel MenuBarRenderModel::drawnParts() const {
    // Works on a copy, so this model keeps its levels and series.
    MenuBarRenderModel drawn = *this;
    for (auto& item : drawn.items) keepDrawnParts(item);
    return drawn;
}

void MenuBarRenderModel::keepDrawnParts(MenuBarItemRender& item) {
    // Levels are kept only for bars. Series are kept only where hasGraph holds, so a pair keeps
    // even a one-sample partner line beside a longer one.
    if (item.style != MenuBarDisplayStyle::bar) item.level.reset();
    if (!MenuBarLayout::hasGraph(item)) {
        item.primary.series.clear();
        if (item.secondary) item.secondary->series.clear();
    }
}

std::string MenuBarRenderModel::accessibilityDescription() const {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Labels are joined with ", "; an empty model gives an empty string.
        if (i > 0) text += ", ";
        text += items[i].accessibilityLabel;
    }
    return text;
}

std::optional<std::string> MenuBarRenderModel::captionText(MenuBarMetric metric) {
    switch (metric) {
    case M::cpuUsage: return "CPU";
    case M::cpuTemperature: return "TEMP";
    case M::cpuFrequency: return "FREQ";
    case M::memoryUsage: return "MEM";
    case M::memoryPressure: return "PRESS";
    case M::gpuUsage: return "GPU";
    case M::networkThroughput: return std::nullopt;
    case M::networkUpload: return "NET ↑";
    case M::networkDownload: return "NET ↓";
    case M::diskActivity: return std::nullopt;
    case M::diskFree: return "FREE";
    case M::battery: return "BATT";
    case M::batteryTime: return "LEFT";
    case M::systemPower: return "PWR";
    case M::fanSpeed: return "FAN";
    case M::uptime: return "UP";
    }
    return std::nullopt;
}

std::optional<std::string> MenuBarRenderModel::sideCaptionText(MenuBarMetric metric) {
    // Bar side labels use "PRS" for memory pressure and the same captions as other styles for
    // every other metric.
    if (metric == M::memoryPressure) return "PRS";
    return captionText(metric);
}

std::optional<std::string> MenuBarRenderModel::caption(const MenuBarItemConfig& config) {
    // No caption when the style takes none or the configuration turns captions off.
    if (!supportsCaption(config.style) || !config.showsCaption) return std::nullopt;
    if (config.style == MenuBarDisplayStyle::bar) return sideCaptionText(config.metric);
    return captionText(config.metric);
}

std::optional<std::string> MenuBarRenderModel::symbolName(MenuBarMetric metric) {
    switch (metric) {
    case M::cpuUsage:
    case M::cpuFrequency: return "cpu";
    case M::cpuTemperature: return "thermometer.medium";
    case M::memoryUsage:
    case M::memoryPressure: return "memorychip";
    case M::gpuUsage: return "cube.transparent";
    case M::networkThroughput:
    case M::networkUpload:
    case M::networkDownload: return "network";
    case M::diskActivity:
    case M::diskFree: return "internaldrive";
    case M::battery:
    case M::batteryTime: return "battery.100";
    case M::systemPower: return "bolt";
    case M::fanSpeed: return "fan";
    case M::uptime: return "clock";
    }
    return std::nullopt;
}

std::vector<float> MenuBarRenderModel::normalizedSeries(const MetricHistory& history, SeriesKey key) {
    const auto* samples = ring(history, key);
    // Fewer than two samples gives an empty series. Normalised keys are divided by 1; others are
    // divided by their own peak, so with a peak of 2000 a sample of 1500 becomes 0.75.
    if (samples == nullptr || samples->count() < 2) return {};
    return scaled(samples, isNormalized(key) ? 1.0f : floorDivisor(samples->maximum()));
}

std::pair<std::vector<float>, std::vector<float>> MenuBarRenderModel::jointlyNormalized(const MetricHistory& history,
                                                                                       SeriesKey a, SeriesKey b) {
    const auto* first = ring(history, a);
    const auto* second = ring(history, b);
    const auto count = [](const SampleRing* samples) { return samples == nullptr ? 0 : samples->count(); };
    // The result is empty only when both series have under two samples. Otherwise both are scaled,
    // including a short partner.
    if (count(first) < 2 && count(second) < 2) return {};
    // One divisor for both lines keeps them comparable. For example, a download peak of 1000 and
    // an upload peak of 250 scale the upload peak to 0.25.
    const float divisor = floorDivisor(std::max(peakOf(first), peakOf(second)));
    return {scaled(first, divisor), scaled(second, divisor)};
}

bool MenuBarRenderModel::recentlyActive(double rate, const MetricHistory& history, SeriesKey key) {
    constexpr double threshold = MenuBarItemRender::NetworkStatus::activityThresholdBytesPerSecond;
    // A current rate at or above the threshold is active without looking at the history.
    if (rate >= threshold) return true;
    // The number of latest samples that cover the hold time. A 2-second interval gives ceil(8 / 2)
    // = 4. The interval is floored at 0.1, so n is at most 80. A NaN interval makes n NaN, which
    // the check below turns into false.
    const double n = std::ceil(MenuBarItemRender::NetworkStatus::holdSeconds /
                               std::max(history.sampleInterval(), 0.1));
    const auto* samples = ring(history, key);
    if (samples == nullptr || samples->count() == 0 || !(n >= 1)) return false;
    const int64_t count = samples->count();
    // Walks from the newest index down to lowest. For example, 10 samples with n = 4 checks
    // indices 9 through 6.
    const int64_t lowest = std::max<int64_t>(count - static_cast<int64_t>(n), 0);
    for (int64_t i = count - 1; i >= lowest; --i)
        if ((*samples)[i] >= threshold) return true;
    return false;
}

}  // namespace corvane
