/*
 * Tests the text drawn around history charts: the statistics tiers, scrub read-outs and summaries
 * from HistoryChartText, then footer layout, text fitting and range picker geometry. Each chart is
 * built by textChartOf from the fixture histories. The fixture sends every call through one
 * MetricFormatter and the C locale. Expected strings are assembled from the same formatter calls,
 * not typed as literals, so they track its number format; a test that replaces f changes every
 * expectation after it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <QRegularExpression>

#include "CorvaneUI/Charts/HistoryAxis.h"
#include "CorvaneUI/Charts/HistoryChartLayout.h"
#include "CorvaneUI/Charts/HistoryChartModel.h"
#include "CorvaneUI/Charts/HistoryChartText.h"
#include "CorvaneUI/Charts/HistoryRangePickerModel.h"
#include "tests/Charts/HistoryFixtures.h"

namespace corvane {
namespace {

using testing::kNoSamples;
using testing::kNoMinutes;

using testing::baseDate;
using testing::dayOf;
using testing::plusSeconds;
using testing::recentOf;
using Strings = std::vector<std::string>;

// Both line tints of each chart use this colour; none of the text checked here depends on it.
const QColor kTextLine(200, 30, 30);
// Every clock text, both built and expected, goes through this locale so the two sides agree.
const QLocale kC = QLocale::c();

// Leaving range empty gives the recent window: EmptyPrimarySeries expects its summary to read
// "last 5 min" for that case.
HistoryChartModel textChartOf(PanelModule module, const MetricHistory& history, const MinuteHistory& day,
                          std::optional<HistoryRange> range = std::nullopt) {
    // historySeries is dereferenced, so module must be one that has a history series; the chart's
    // reference date is the fixed baseDate().
    return HistoryChartModel(*historySeries(module), history, day, ChartSettings{}, kTextLine, kTextLine, range, baseDate());
}

// The test's tiers, read-outs and summaries over a chart.
class ChartTextFixture : public ::testing::Test {
protected:
    // Not const, so a test can swap in a formatter with other units or separators before building
    // its expectations.
    MetricFormatter f;

    // Tiers run from the widest text to the narrowest; a scrub, when given, prefixes the read-out
    // to them.
    Strings tiers(const HistoryChartModel& chart, const std::optional<HistoryScrub>& scrub = std::nullopt) const {
        return HistoryChartText::statisticsTiers(chart.window(), chart.module(), scrub, f, kC);
    }
    std::string readout(const HistoryChartModel& chart, const HistoryScrub& scrub) const {
        return HistoryChartText::scrubReadout(scrub, chart.window(), chart.module(), f, kC);
    }
    std::string summary(const HistoryChartModel& chart) const {
        return HistoryChartText::summary(chart.window(), chart.module(), f);
    }
    // Expectations use these helpers, so a change in percent or rate formatting leaves the tests
    // comparing like with like.
    std::string pct(double v) const { return f.percent(v); }
    std::string rate(double v) const { return f.networkRate(v); }
};

// With no samples there is one empty tier. The summary wording differs by range: "over last 5 min"
// against "over the last 24 hours".
TEST_F(ChartTextFixture, EmptyPrimarySeries) {
    const HistoryChartModel recent = textChartOf(PanelModule::cpu, kNoSamples, kNoMinutes);
    EXPECT_EQ(tiers(recent), Strings{""});
    EXPECT_EQ(summary(recent), "No history yet over last 5 min.");
    const HistoryChartModel day = textChartOf(PanelModule::cpu, kNoSamples, kNoMinutes, HistoryRange::day);
    EXPECT_EQ(tiers(day), Strings{""});
    EXPECT_EQ(summary(day), "No history yet over the last 24 hours.");
}

TEST_F(ChartTextFixture, WithoutATrend) {
    // A fixed scale has nothing to say; a derived one names its peak.
    const HistoryChartModel cpu = textChartOf(PanelModule::cpu, recentOf({{SeriesKey::cpuTotal, {0.2, 0.4}}}), kNoMinutes);
    // With a fixed 0–1 scale and only two samples, the only tier is empty.
    EXPECT_EQ(tiers(cpu), Strings{""});
    const HistoryChartModel net = textChartOf(
        PanelModule::network, recentOf({{SeriesKey::networkDownload, {200, 1500}}, {SeriesKey::networkUpload, {1, 2}}}),
        kNoMinutes);
    // The derived network scale adds a peak tier ahead of the empty one.
    EXPECT_EQ(tiers(net), (Strings{"peak " + rate(1500), ""}));
    // The window length is sample count times the 2 s interval, so two samples give "last 4s".
    // With two samples the summary gives only the newest value per series.
    EXPECT_EQ(summary(net), "Download over last 4s: now " + rate(1500) + ". Upload: now " + rate(2) + ".");
}

TEST_F(ChartTextFixture, TiersOfOneSeries) {
    const HistoryChartModel cpu =
        textChartOf(PanelModule::cpu, recentOf({{SeriesKey::cpuTotal, {0.2, 0.6, 0.4, 0.8}}}), kNoMinutes);
    const std::string min = "min " + pct(0.2), avg = "avg " + pct(0.5), max = "max " + pct(0.8);
    // Average is (0.2+0.6+0.4+0.8)/4 = 0.5. Narrower tiers drop min first, then avg, and keep a
    // double space between parts.
    EXPECT_EQ(tiers(cpu), (Strings{min + "  " + avg + "  " + max, avg + "  " + max, max}));
    // "now" is the newest sample, 0.8; four samples give the 8 s window.
    EXPECT_EQ(summary(cpu), "CPU over last 8s: now " + pct(0.8) + ", average " + pct(0.5) + ", range " + pct(0.2) +
                                " to " + pct(0.8) + ".");
}

TEST_F(ChartTextFixture, TiersWithASecondarySeries) {
    const HistoryChartModel net = textChartOf(
        PanelModule::network,
        recentOf({{SeriesKey::networkDownload, {1000, 3000, 2000}}, {SeriesKey::networkUpload, {100, 500, 300}}}),
        kNoMinutes);
    // With a secondary series each part carries its glyph and three spaces divide the series; the
    // widest tier omits min. The narrowest keeps only the primary max, without a glyph. Download
    // average is (1000+3000+2000)/3 = 2000.
    EXPECT_EQ(tiers(net), (Strings{"↓ avg " + rate(2000) + "  max " + rate(3000) + "   ↑ avg " + rate(300) +
                                       "  max " + rate(500),
                                   "↓ max " + rate(3000) + "   ↑ max " + rate(500), "max " + rate(3000)}));
    EXPECT_EQ(summary(net), "Download over last 6s: now " + rate(2000) + ", average " + rate(2000) + ", range " +
                                rate(1000) + " to " + rate(3000) + ". Upload: now " + rate(300) + ", average " +
                                rate(300) + ", range " + rate(100) + " to " + rate(500) + ".");
}

// Covers the lead and the peak note in the day range. The lead appears at 1379 recorded minutes
// and not at 1380, so the cut-off lies between them.
TEST_F(ChartTextFixture, DaySinceLeadAndPeakNote) {
    struct Case {
        int minutes;
        bool hasLead;
    };
    const Case cases[] = {{180, true}, {1379, true}, {1380, false}, {1410, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        // Only the middle minute, minutes/2, holds the 0.9 peak and the "compiler" note; every
        // other minute is 0.3 with "shell".
        const MinuteHistory day = dayOf(c.minutes, [&c](int i, MinuteHistory& d) {
            d.record(SeriesKey::cpuTotal, i == c.minutes / 2 ? 0.9 : 0.3);
            d.note(NoteKind::cpu, i == c.minutes / 2 ? "compiler" : "shell", 10);
        });
        const HistoryChartModel chart = textChartOf(PanelModule::cpu, kNoSamples, day, HistoryRange::day);
        const HistoryTrack& p = chart.window().primary;
        EXPECT_EQ(p.peakNote, "compiler");
        const std::string lead =
            "since " + HistoryAxis::clock(plusSeconds(chart.window().end, -60.0 * c.minutes), kC);
        // When present, the lead is joined to each tier by a spaced middle dot.
        const std::string prefix = c.hasLead ? lead + "  ·  " : "";
        Strings expected{prefix + "min " + pct(p.minimum) + "  avg " + pct(p.average) + "  max " + pct(0.9) +
                             " compiler",
                         prefix + "avg " + pct(p.average) + "  max " + pct(0.9) + " compiler",
                         prefix + "max " + pct(0.9)};
        // With a lead the list gains a fourth tier, the lead on its own.
        if (c.hasLead) expected.push_back(lead);
        EXPECT_EQ(tiers(chart), expected);
        // "now" is 0.3 because the newest minute is not the peak; the peak's note is named at the
        // end of the summary.
        EXPECT_EQ(summary(chart), "CPU over the last 24 hours: now " + pct(0.3) + ", average " + pct(p.average) +
                                      ", range " + pct(0.3) + " to " + pct(0.9) + ", highest while compiler led.");
    }
}

// The day's clock texts are hours and minutes, also in the C locale, whose short
// time format has seconds.
TEST_F(ChartTextFixture, DayClockTextsHaveNoSeconds) {
    // 180 minutes is below the lead cut-off, so tiers(chart).back() is the lone "since" lead.
    const MinuteHistory day = dayOf(180, [](int, MinuteHistory& d) { d.record(SeriesKey::cpuTotal, 0.3); });
    const HistoryChartModel chart = textChartOf(PanelModule::cpu, kNoSamples, day, HistoryRange::day);
    // The read-out shows a column's second value, its mean, as the cases in ScrubReadouts bear
    // out.
    const BandColumn column{0.3, 0.3, 0.3, std::nullopt};
    struct Case {
        const char* name;
        std::string text;
        std::string pattern;  // the whole text, as a regular expression
    };
    // A HistoryScrub holds the fraction across the window, the primary column, then optional
    // secondary and power columns.
    const Case cases[] = {
        {"since lead", tiers(chart).back(), "since \\d\\d:\\d\\d"},
        {"scrub read-out", readout(chart, HistoryScrub{0.5, column, std::nullopt, std::nullopt}),
         "\\d\\d:\\d\\d  " + pct(0.3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // anchoredPattern makes the expression cover the whole text, so any trailing seconds fail
        // the match.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(QString::fromStdString(c.pattern)));
        EXPECT_TRUE(pattern.match(QString::fromStdString(c.text)).hasMatch()) << c.text;
    }
}

TEST_F(ChartTextFixture, ScrubReadouts) {
    // 150 samples: a five-minute recent window.
    std::vector<double> samples(150, 0.45);
    const HistoryChartModel cpu = textChartOf(PanelModule::cpu, recentOf({{SeriesKey::cpuTotal, samples}}), kNoMinutes);
    // Every offset below depends on a 300 s span: 150 samples × 2 s. The test stops here if the
    // span differs.
    ASSERT_EQ(cpu.window().span, 300);
    // Only the middle value, the mean, reaches the read-out; min and max do not.
    const BandColumn c45{0.4, 0.45, 0.5, std::nullopt};
    const BandColumn noted{0.4, 0.7, 0.9, std::string("compiler")};
    const BandColumn up{0, 300, 400, std::nullopt};
    const BandColumn on{0.5, 0.5, 0.5, std::nullopt};
    const BandColumn off{0, 0.4, 1, std::nullopt};

    const MinuteHistory netDay = dayOf({{SeriesKey::networkDownload, {100, 200}}, {SeriesKey::networkUpload, {1, 2}}});
    const HistoryChartModel net = textChartOf(PanelModule::network, kNoSamples, netDay, HistoryRange::day);
    const HistoryChartModel battery =
        textChartOf(PanelModule::battery,
                recentOf({{SeriesKey::batteryPercent, {80, 79, 78}}, {SeriesKey::batteryPlugged, {1, 1, 0}}}),
                kNoMinutes);
    // A point two thirds across the day lies a third of 86400 s before the end.
    const std::string clockTwoThirds = HistoryAxis::clock(plusSeconds(net.window().end, -86400.0 / 3), kC);

    struct Case {
        const char* name;
        // A reference suffices because all three charts outlive the cases array.
        const HistoryChartModel& chart;
        HistoryScrub scrub;
        std::string expected;
    };
    // Offsets are 300 × (1 − fraction): 2/3 gives 100 s, "-1:40", and 0.5 gives 150 s, "-2:30".
    // The left edge reads "-5m", the right edge "now", and a missing column "no samples". The
    // secondary mean shows after ↑. A power mean of 0.5 reads "on power", 0.4 "on battery", and no
    // power column adds nothing. Battery values print with percentValue because they are on a
    // 0–100 scale.
    const Case cases[] = {
        {"recent value", cpu, {2.0 / 3, c45, std::nullopt, std::nullopt}, "-1:40  " + pct(0.45)},
        {"right edge", cpu, {1, c45, std::nullopt, std::nullopt}, "now  " + pct(0.45)},
        {"left edge", cpu, {0, c45, std::nullopt, std::nullopt}, "-5m  " + pct(0.45)},
        {"no data", cpu, {0.5, std::nullopt, std::nullopt, std::nullopt}, "-2:30  no samples"},
        {"noted", cpu, {1, noted, std::nullopt, std::nullopt}, "now  " + pct(0.7) + "  compiler"},
        {"network day", net, {2.0 / 3, c45, up, std::nullopt}, clockTwoThirds + "  ↓ " + rate(0.45) + "  ↑ " + rate(300)},
        {"network without upload", net, {2.0 / 3, c45, std::nullopt, std::nullopt},
         clockTwoThirds + "  ↓ " + rate(0.45)},
        {"on power", battery, {1, BandColumn{80, 80, 80, std::nullopt}, std::nullopt, on},
         "now  " + f.percentValue(80) + "  on power"},
        {"on battery", battery, {1, BandColumn{80, 80, 80, std::nullopt}, std::nullopt, off},
         "now  " + f.percentValue(80) + "  on battery"},
        {"power unknown", battery, {1, BandColumn{80, 80, 80, std::nullopt}, std::nullopt, std::nullopt},
         "now  " + f.percentValue(80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readout(c.chart, c.scrub), c.expected);
    }
    // While scrubbing, the read-out leads every tier and stands alone last.
    const HistoryScrub scrub{1, c45, std::nullopt, std::nullopt};
    // Three tiers, each prefixed with the read-out, are followed by the read-out alone, which
    // makes four.
    const Strings scrubbed = tiers(cpu, scrub);
    ASSERT_EQ(scrubbed.size(), 4u);
    EXPECT_EQ(scrubbed[2], "now  " + pct(0.45) + "  ·  max " + pct(0.45));
    EXPECT_EQ(scrubbed[3], "now  " + pct(0.45));
}

TEST_F(ChartTextFixture, NumbersFollowTheUserSeparator) {
    // The test expects "1,5" for 1500 B/s in decimal units, so the first separator given here is
    // the decimal mark.
    f = MetricFormatter(ByteUnitStyle::decimal, NetworkRateUnit::bytes, TemperatureUnit::celsius, true,
                        NumberLocale{",", "."});
    const HistoryChartModel net = textChartOf(
        PanelModule::network,
        recentOf({{SeriesKey::networkDownload, {1500, 2500, 1500}}, {SeriesKey::networkUpload, {0, 0, 0}}}),
        kNoMinutes);
    const std::string text = summary(net);
    EXPECT_NE(text.find("now 1,5 KB/s"), std::string::npos) << text;
    // Index 2 is the narrowest tier, which keeps only the download max, 2500.
    EXPECT_NE(tiers(net)[2].find("max 2,5 KB/s"), std::string::npos) << tiers(net)[2];
}

// Choosing and placing

TEST(HistoryChartFitTest, FirstThatFits) {
    // Each character measures 1 wide and 10 high, so a text's width equals its length.
    const FixedTextMeasure measure(1, 10);
    const Strings texts{"aaaaaaaaaa", "aaaaaa", "aaa"};
    struct Case {
        qreal width;
        std::size_t expected;
    };
    // A width equal to the text fits (10 takes index 0), but 9.9 falls back to index 1. Widths
    // below even the shortest text still return the last index, 2.
    const Case cases[] = {{100, 0}, {10, 0}, {9.9, 1}, {6, 1}, {3, 2}, {1, 2}, {0, 2}};
    for (const Case& c : cases) EXPECT_EQ(HistoryChartText::firstThatFits(texts, c.width, measure), c.expected);
    // An empty list gives no index at all.
    EXPECT_FALSE(HistoryChartText::firstThatFits({}, 100, measure));
}

TEST(HistoryChartFitTest, FooterLayoutNarrowsToTheShortestTier) {
    const FixedTextMeasure measure(2, 11);
    const Strings tiers{std::string(60, 'x'), std::string(30, 'x'), std::string(10, 'x')};
    const QSizeF picker(50, 13);
    struct Case {
        qreal width;
        std::size_t tier;
    };
    // The text gets the width minus the picker, two spacings of 8 and a spacer of 4.
    const Case cases[] = {{70 + 120, 0}, {70 + 119, 1}, {70 + 60, 1}, {70 + 59, 2}, {40, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const auto layout = HistoryChartLayout::make(c.width, 80, picker, tiers, measure);
        EXPECT_EQ(layout.tier, c.tier);
        const qreal w = 2.0 * static_cast<qreal>(tiers[c.tier].size());
        // The statistics rect is right-aligned. Its y is 97, the picker's 96 plus 1, which centres
        // the 11-high text in the 13-high picker.
        EXPECT_EQ(layout.statistics, QRectF(c.width - w, 80 + 2 + 10 + 2 + 2 + 1, w, 11));
        EXPECT_EQ(layout.picker, QRectF(0, 96, 50, 13));
        // The axis starts 2 below the given 80 and is 10 high; the picker row follows at 96, so
        // the total height is 96 + 13.
        EXPECT_EQ(layout.axis, QRectF(0, 82, c.width, 10));
        EXPECT_EQ(layout.height, 96 + 13);
    }
}

TEST(HistoryRangePickerModelTest, SegmentsAndHits) {
    const FixedTextMeasure regular(5, 11);
    const FixedTextMeasure bold(6, 11);
    // "5m" labels the recent segment and day is the selected range, so the 24h segment is measured
    // with the bold measure.
    const HistoryRangePickerModel day{"5m", HistoryRange::day};
    const auto segments = day.segments(regular, bold);
    ASSERT_EQ(segments.size(), 2u);
    // Width 22 is "5m" at 2×5 plus 12 of padding; the 24h segment is 3×6 + 12 = 30 and starts
    // after a 2 gap, giving a total of 54.
    EXPECT_EQ(segments[0], (HistoryRangePickerModel::Segment{HistoryRange::recent, "5m", QRectF(0, 0, 22, 13), false}));
    EXPECT_EQ(segments[1], (HistoryRangePickerModel::Segment{HistoryRange::day, "24h", QRectF(24, 0, 30, 13), true}));
    EXPECT_EQ(HistoryRangePickerModel::size(segments), QSizeF(54, 13));
    struct Case {
        QPointF point;
        std::optional<HistoryRange> expected;
    };
    // The misses cover the gap at x 23, the rounded corner at (0.3, 0.3), and x 60, past the
    // 54-wide picker.
    const Case cases[] = {
        {{11, 6.5}, HistoryRange::recent}, {{39, 6.5}, HistoryRange::day},
        {{23, 6.5}, std::nullopt},   // the gap between the capsules
        {{0.3, 0.3}, std::nullopt},  // outside the rounded end
        {{60, 6}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(HistoryRangePickerModel::rangeAt(segments, c.point), c.expected);
}

}  // namespace
}  // namespace corvane
