/*
 * Builds the sample data that the chart gallery sheet shows. Most series wrap the shared history
 * in a metric colour and value format, while the sparse, empty, pegged and floor series fill their
 * own rings with fixed values to reach rare cases. Composition segments and gauges read the
 * snapshot: each segment list is absent, and each gauge slot holds the state's failure, when that
 * state has no value. Colours follow the model's appearance, and gauge captions use a fixed
 * formatter rather than the user's settings.
 */
#include "CorvaneUI/Charts/ChartGalleryModel.h"

#include <cmath>

#include <QString>

#include "CorvaneUI/Charts/CompositionSegments.h"

namespace corvane {

namespace {

using Kind = ChartValueFormat::Kind;

}  // namespace

// A function-local static built on first call; its size is fixed by sectionCount, so adding a
// section means changing both the constant and this list.
const std::array<const char*, ChartGalleryModel::sectionCount>& ChartGalleryModel::sectionTitles() {
    static const std::array<const char*, sectionCount> titles{
        "Sparkline · styles",
        "Sparkline · adaptive rate scale",
        "Sparkline · constrained width",
        "Sparkline · sparse and empty",
        "Sparkline · domain edges",
        "Detail · pegged at 100%",
        "Detail chart",
        "Composition",
        "Temperature · zero baseline vs stated band",
        "Cores",
        "Gauges",
    };
    return titles;
}

std::string ChartGalleryModel::shownTitle(const std::string& title) {
    // Upper-casing goes through QString so it follows Qt's Unicode case rules rather than working
    // byte by byte on the UTF-8 text.
    return QString::fromStdString(title).toUpper().toStdString();
}

ChartSeries ChartGalleryModel::cpuSeries() const {
    return ChartSeries(SeriesKey::cpuTotal, history, Design::Palette::metric(CollectorID::cpu, appearance),
                       ChartValueFormat(Kind::fraction));
}

ChartSeries ChartGalleryModel::sparseSeries() const {
    // A ring with the history's capacity but only two samples, so the chart shows a nearly empty
    // span; the extra argument here is twice the history's sample interval.
    SampleRing ring(history.capacity());
    ring.append(0.21);
    ring.append(0.58);
    return ChartSeries(SeriesKey::cpuTotal, ring, Design::Palette::metric(CollectorID::cpu, appearance),
                       2 * history.sampleInterval(), ChartValueFormat(Kind::fraction));
}

ChartSeries ChartGalleryModel::emptySeries() const {
    // A ring of capacity 2 that never receives a sample, with 0 in the same position, exercises
    // the empty case.
    return ChartSeries(SeriesKey::cpuTotal, SampleRing(2), Design::Palette::metric(CollectorID::cpu, appearance), 0,
                       ChartValueFormat(Kind::fraction));
}

ChartSeries ChartGalleryModel::peggedSeries() const {
    SampleRing ring(120);
    // With t = i / 12, fmod(t, 2) < 1.2 holds while i mod 24 is below 14.4. That gives 0...14 at
    // 1.0 and 15...23 at 0.34, repeated over 120 / 24 = 5 periods.
    for (int i = 0; i < 120; ++i) {
        const double t = i / 12.0;
        ring.append(std::fmod(t, 2.0) < 1.2 ? 1.0 : 0.34);
    }
    return ChartSeries(SeriesKey::cpuTotal, ring, Design::Palette::metric(CollectorID::cpu, appearance), 240,
                       ChartValueFormat(Kind::fraction));
}

ChartSeries ChartGalleryModel::floorSeries() const {
    SampleRing ring(120);
    // Only i = 0, 17, 34, 51, 68, 85, 102 and 119 get 0.02, so 8 of the 120 samples sit just above
    // a zero floor.
    for (int i = 0; i < 120; ++i) ring.append(i % 17 == 0 ? 0.02 : 0.0);
    return ChartSeries(SeriesKey::cpuTotal, ring, Design::Palette::metric(CollectorID::cpu, appearance), 240,
                       ChartValueFormat(Kind::fraction));
}

ChartSeries ChartGalleryModel::bandedTemperature() const {
    // The domain makes ChartScale::resolve take the fixed 30...100 scale ahead of any natural or
    // peak-derived bound.
    return ChartSeries(SeriesKey::cpuTemperature, history, Design::Palette::metric(CollectorID::thermal, appearance),
                       ChartValueFormat(Kind::temperature), std::nullopt, ClosedRange{30, 100});
}

ChartSeries ChartGalleryModel::temperatureSeries() const {
    return ChartSeries(SeriesKey::cpuTemperature, history, Design::Palette::metric(CollectorID::thermal, appearance),
                       ChartValueFormat(Kind::temperature));
}

ChartSeries ChartGalleryModel::downloadSeries() const {
    return ChartSeries(SeriesKey::networkDownload, history, Design::Palette::metric(CollectorID::network, appearance),
                       ChartValueFormat(Kind::networkRate));
}

ChartSeries ChartGalleryModel::diskReadSeries() const {
    return ChartSeries(SeriesKey::diskRead, history, Design::Palette::metric(CollectorID::disk, appearance),
                       ChartValueFormat(Kind::diskRate));
}

std::vector<ChartSeries> ChartGalleryModel::networkSeries() const {
    return {
        ChartSeries(SeriesKey::networkDownload, history, Design::Palette::metric(CollectorID::network, appearance),
                    ChartValueFormat(Kind::networkRate), std::string("Down")),
        ChartSeries(SeriesKey::networkUpload, history, Design::Palette::metric(CollectorID::gpu, appearance),
                    ChartValueFormat(Kind::networkRate), std::string("Up")),
    };
}

ChartSettings ChartGalleryModel::styleSettings(ChartStyle style) const {
    // A copy, so the duration and every other field stay as the sheet's settings have them; only
    // the style changes.
    ChartSettings result = settings;
    result.style = style;
    return result;
}

std::optional<std::vector<CompositionSegment>> ChartGalleryModel::memorySegments() const {
    // A null pointer means the memory state holds no value; the sheet then shows its failure note
    // instead of a bar.
    const MemorySnapshot* memory = snapshot.memory.value();
    if (!memory) return std::nullopt;
    return corvane::memorySegments(*memory, appearance);
}

std::optional<std::vector<CompositionSegment>> ChartGalleryModel::diskSegments() const {
    const DiskSnapshot* disk = snapshot.disk.value();
    if (!disk) return std::nullopt;
    // Even with a disk snapshot, rootVolume may be empty, which also yields no bar.
    const auto root = disk->rootVolume();
    if (!root) return std::nullopt;
    return corvane::diskSegments(*root, appearance);
}

MetricFormatter ChartGalleryModel::gaugeFormatter() {
    // Decimal byte units, byte network rates and Celsius, independent of the user's settings so
    // the captions are the same on every machine.
    return MetricFormatter(ByteUnitStyle::decimal, NetworkRateUnit::bytes, TemperatureUnit::celsius, true);
}

std::array<ChartGalleryModel::GaugeSlot, 3> ChartGalleryModel::gauges() const {
    const MetricFormatter formatter = gaugeFormatter();
    using Style = MetricGaugeModel::Style;
    std::array<GaugeSlot, 3> result;

    if (const CPUSnapshot* cpu = snapshot.cpu.value()) {
        const double busy = cpu->total.busy();
        result[0].gauge = MetricGaugeModel(busy, Design::Palette::metric(CollectorID::cpu, appearance), "CPU usage",
                                          formatter.percent(busy, 0), Style::ring, gaugeDiameter, gaugeLineWidth);
    } else {
        // A state without a value is assumed to hold a failure, which is dereferenced and copied
        // into the slot.
        result[0].failure = *snapshot.cpu.failure();
    }

    if (const MemorySnapshot* memory = snapshot.memory.value()) {
        // A non-finite pressure becomes 0 so that both the gauge and its caption get a number.
        const double pressure = std::isfinite(memory->pressureFraction) ? memory->pressureFraction : 0;
        result[1].gauge =
            MetricGaugeModel(pressure, Design::Palette::metric(CollectorID::memory, appearance), "Memory pressure",
                             formatter.percent(pressure, 0), Style::arc, gaugeDiameter, gaugeLineWidth);
    } else {
        result[1].failure = *snapshot.memory.failure();
    }

    if (const PowerSnapshot* power = snapshot.power.value()) {
        // A power snapshot without a percentage leaves the slot with neither failure nor gauge.
        if (power->percentage) {
            const double percentage = *power->percentage;
            // The percentage is on 0...100 and the gauge takes a fraction, so 76 becomes 0.76; the
            // caption formats the raw percentage.
            const double fraction = std::isfinite(percentage) ? percentage / 100 : 0;
            result[2].gauge = MetricGaugeModel(fraction, Design::Palette::metric(CollectorID::power, appearance),
                                              "Battery", formatter.percentValue(percentage, 0), Style::ring,
                                              gaugeDiameter, gaugeLineWidth);
        }
    } else {
        result[2].failure = *snapshot.power.failure();
    }
    return result;
}

}  // namespace corvane
