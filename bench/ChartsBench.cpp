// Chart building cost: the band plot of a full 24-hour minute series reduced into
// the panel chart's 380 columns, and the menu-bar graph (34 columns) from a full
// short-history ring, each as the reduction alone and with the paths a view draws.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "CorvaneKit/History/MinuteSeries.h"
#include "CorvaneKit/History/SampleRing.h"
#include "CorvaneKit/Settings/Settings.h"
#include "CorvaneUI/Charts/BandPlot.h"
#include "CorvaneUI/Charts/ChartPlot.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {
namespace {

// A full day of minutes, every one sampled, with a leading-process note every ten minutes.
MinuteSeries fullDay() {
    std::vector<float> minima, averages, maxima;
    std::vector<uint16_t> counts;
    std::map<int64_t, std::string> notes;
    for (int m = 0; m < 1440; ++m) {
        const double base = 0.4 + 0.3 * std::sin(m / 97.0) + 0.05 * std::sin(m * 1.7);
        minima.push_back(static_cast<float>(base - 0.1));
        averages.push_back(static_cast<float>(base));
        maxima.push_back(static_cast<float>(base + 0.1));
        counts.push_back(30);
        if (m % 10 == 0) notes[m] = "process " + std::to_string(m);
    }
    return MinuteSeries(SeriesKey::cpuTotal, minima, averages, maxima, counts, notes, Date{});
}

// A wrapped ring filled to its capacity.
SampleRing fullRing(int64_t capacity) {
    SampleRing ring(capacity);
    for (int64_t i = 0; i < capacity + capacity / 3; ++i) ring.append(0.5 + 0.4 * std::sin(static_cast<double>(i) / 7));
    return ring;
}

const ChartScale kUnitScale(0, 1, false, false, 1);
const QRectF kPanelRect(0, 0, 380, 110);
const QRectF kGraphRect(0, 0, Design::MenuBar::graphWidth, Design::MenuBar::graphHeight);

void DayBandPlotReduction(benchmark::State& state) {
    const MinuteSeries series = fullDay();
    for (auto _ : state) {
        BandPlot plot(kPanelRect, kUnitScale, series);
        benchmark::DoNotOptimize(plot.columns.data());
    }
}
BENCHMARK(DayBandPlotReduction);

void DayBandPlotWithPaths(benchmark::State& state) {
    const MinuteSeries series = fullDay();
    for (auto _ : state) {
        const BandPlot plot(kPanelRect, kUnitScale, series);
        QPainterPath band = plot.bandPath();
        QPainterPath marks = plot.strokeMarksPath(1.5, plot.newestSampled());
        benchmark::DoNotOptimize(band);
        benchmark::DoNotOptimize(marks);
    }
}
BENCHMARK(DayBandPlotWithPaths);

// The ring's capacity: the default settings' short history, then the largest one.
void MenuBarGraphBandPlot(benchmark::State& state) {
    const SampleRing ring = fullRing(state.range(0));
    for (auto _ : state) {
        const BandPlot plot(kGraphRect, kUnitScale, ring);
        QPainterPath area = plot.filledBandPath();
        QPainterPath line = plot.linePath();
        benchmark::DoNotOptimize(area);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(MenuBarGraphBandPlot)->Arg(Settings{}.historyCapacity())->Arg(4096);

void MenuBarGraphChartPlot(benchmark::State& state) {
    const SampleRing ring = fullRing(state.range(0));
    const auto columns = static_cast<int64_t>(Design::MenuBar::graphWidth);
    for (auto _ : state) {
        const ChartPlot plot{kGraphRect, kUnitScale, ChartPlot::reduce(ring, columns)};
        QPainterPath line = plot.linePath(true);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(MenuBarGraphChartPlot)->Arg(Settings{}.historyCapacity())->Arg(4096);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
