// One render of the panel's history chart and of the desktop widget's silhouette
// over a full day of minutes: the window resolved from both histories, the three
// plots with their layers, a scrub, and the footer texts, at the panel's width.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "CorvaneKit/History/MetricHistory.h"
#include "CorvaneKit/History/MinuteHistory.h"
#include "CorvaneUI/Charts/HistoryChartModel.h"
#include "CorvaneUI/Charts/HistoryChartText.h"
#include "CorvaneUI/Charts/HistorySilhouetteModel.h"

namespace corvane {
namespace {

// A fixed end time, so every run resolves the same window: the day's last minute and the recent
// history's sample date are both set to it.
const Date kEnd = dateFromUnixSeconds(1699999980);

// 24 hours of network and battery minutes, every minute sampled 30 times.
MinuteHistory fullDay() {
    MinuteHistory day;
    for (int m = 0; m < 1440; ++m) {
        // Each minute is advanced to before its samples are recorded: m = 0 lands 1439 minutes
        // before kEnd and m = 1439 on kEnd itself, so the day ends exactly at the chart's end.
        day.advance(kEnd - std::chrono::minutes(1439 - m));
        for (int s = 0; s < 30; ++s) {
            // Fractional minutes keep the waves moving within a minute, so each minute's thirty
            // values spread apart instead of repeating one value.
            const double t = m + s / 30.0;
            day.record(SeriesKey::networkDownload, 4e5 * (1 + std::sin(t / 50)));
            day.record(SeriesKey::networkUpload, 5e4 * (1 + std::cos(t / 70)));
            day.record(SeriesKey::batteryPercent, 50 + 40 * std::sin(t / 300));
            // The plugged flag is 0 or 1 and flips each time sin(t / 200) changes sign, about
            // every 628 minutes.
            day.record(SeriesKey::batteryPlugged, std::sin(t / 200) > 0 ? 1 : 0);
        }
    }
    return day;
}

MetricHistory fullRecent() {
    MetricHistory history(150, 2);
    for (int i = 0; i < 200; ++i) {
        history.record(SeriesKey::networkDownload, 1e5 * (1 + std::sin(i / 9.0)));
        history.record(SeriesKey::networkUpload, 1e4 * (1 + std::cos(i / 9.0)));
    }
    // Gives the recent history the same end as the day, so both line up in one window.
    history.markSampleDate(kEnd);
    return history;
}

void BM_DayChartRender(benchmark::State& state) {
    const MinuteHistory day = fullDay();
    const MetricHistory recent = fullRecent();
    const ModuleHistory module = *historySeries(PanelModule::network);
    const MetricFormatter formatter;
    const QSizeF plot(352, 80);
    for (auto _ : state) {
        // Built inside the loop, so each iteration pays for resolving the window from both
        // histories.
        const HistoryChartModel chart(module, recent, day, ChartSettings{}, Qt::blue, Qt::cyan, HistoryRange::day, kEnd);
        // A scrub at x = 200 of the 352-wide plot, passed on to the shapes and the statistics
        // text.
        const auto scrub = chart.scrubAt(plot, 200);
        benchmark::DoNotOptimize(chart.shapes(plot, scrub, Appearance::light));
        benchmark::DoNotOptimize(
            HistoryChartText::statisticsTiers(chart.window(), module, scrub, formatter, QLocale::c()));
        benchmark::DoNotOptimize(HistoryChartText::summary(chart.window(), module, formatter));
    }
}
BENCHMARK(BM_DayChartRender);

void BM_RecentChartRender(benchmark::State& state) {
    // The day history is left empty; only the recent history carries samples here.
    const MinuteHistory day;
    const MetricHistory recent = fullRecent();
    const ModuleHistory module = *historySeries(PanelModule::network);
    const QSizeF plot(352, 80);
    for (auto _ : state) {
        const HistoryChartModel chart(module, recent, day, ChartSettings{}, Qt::blue, Qt::cyan, HistoryRange::recent,
                                      kEnd);
        // No scrub, so only the plots and their layers are timed.
        benchmark::DoNotOptimize(chart.shapes(plot, std::nullopt, Appearance::light));
    }
}
BENCHMARK(BM_RecentChartRender);

void BM_BatterySilhouette(benchmark::State& state) {
    const MinuteHistory day = fullDay();
    const ModuleHistory module = *historySeries(PanelModule::battery);
    for (auto _ : state) {
        // Rebuilt each iteration, so the reduction of the full day is timed with the shapes.
        const HistorySilhouetteModel silhouette(module, day, Qt::green, ChartStyle::filledLine);
        benchmark::DoNotOptimize(silhouette.shapes(QSizeF(300, 36), Appearance::dark));
    }
}
BENCHMARK(BM_BatterySilhouette);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
