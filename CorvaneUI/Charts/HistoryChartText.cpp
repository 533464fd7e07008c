/*
 * Builds the texts around a history chart from a resolved window. statisticsTiers gives the footer
 * line from longest to shortest, and firstThatFits picks the one the width allows. scrubReadout
 * gives the time and values of the hovered column. summary gives the spoken sentence. A lead comes
 * first in the statistics: the read-out while scrubbing, or "since …" for a day that is only
 * partly collected. Values are formatted through window.string with the user's formatter.
 */
#include "CorvaneUI/Charts/HistoryChartText.h"

#include <chrono>

#include "CorvaneUI/Charts/ChartCaption.h"
#include "CorvaneUI/Charts/HistoryAxis.h"

namespace corvane::HistoryChartText {

namespace {

// Fractional seconds become the date's own duration through duration_cast, so a negative offset
// moves the date back.
Date offsetDate(Date date, double seconds) {
    return date + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds));
}

std::optional<std::string> lead(const HistoryWindow& window, const ModuleHistory& module,
                                const std::optional<HistoryScrub>& scrub, const MetricFormatter& formatter,
                                const QLocale& locale) {
    // A scrub read-out takes the lead's place, so "since" shows only while nothing is hovered.
    if (scrub) return scrubReadout(*scrub, window, module, formatter, locale);
    // For example, a span of 86400 with 20000 collected gives 20000 < 82800, so the lead names the
    // clock time 20000 s before the window's end.
    if (window.range == HistoryRange::day && window.primary.collectedSpan < window.span - sinceMargin)
        return "since " + HistoryAxis::clock(offsetDate(window.end, -window.primary.collectedSpan), locale);
    return std::nullopt;
}

std::string sentence(const std::string& label, const HistoryTrack& track, const HistoryWindow& window,
                     const MetricFormatter& formatter) {
    std::string text = label;
    // "now" is added only when the track has a last value.
    if (track.last) text += ": now " + window.string(*track.last, formatter);
    // Average and range are given only for a track with more than two samples.
    if (track.supportsTrend)
        text += ", average " + window.string(track.average, formatter) + ", range " +
                window.string(track.minimum, formatter) + " to " + window.string(track.maximum, formatter);
    if (track.peakNote) text += ", highest while " + *track.peakNote + " led";
    return text;
}

}  // namespace

std::vector<std::string> statisticsTiers(const HistoryWindow& window, const ModuleHistory& module,
                                         const std::optional<HistoryScrub>& scrub, const MetricFormatter& formatter,
                                         const QLocale& locale) {
    const HistoryTrack& p = window.primary;
    // An empty primary track still yields one tier, an empty one, so the footer always has an
    // index 0 to show.
    if (p.isEmpty) return {""};
    const std::optional<std::string> leadText = lead(window, module, scrub, formatter, locale);
    const std::string prefix = leadText ? *leadText + leadSeparator : "";
    const std::string leadAlone = leadText.value_or("");
    const auto s = [&](double v) { return window.string(v, formatter); };

    // Without a trend, only a derived scale's peak can be stated; the bare lead, which may be "",
    // is the shorter fallback.
    if (!p.supportsTrend) {
        if (window.scale.isDerived) return {prefix + "peak " + s(window.scale.peak), leadAlone};
        return {leadAlone};
    }
    const std::string avg = "avg " + s(p.average);
    const std::string max = "max " + s(p.maximum);
    std::vector<std::string> tiers;
    // The tiers shrink step by step: min, avg and max, then avg and max, then max alone.
    if (!window.secondary) {
        const std::string maxNoted = p.peakNote ? max + " " + *p.peakNote : max;
        tiers = {prefix + "min " + s(p.minimum) + "  " + avg + "  " + maxNoted, prefix + avg + "  " + maxNoted,
                 prefix + max};
    } else {
        const HistoryTrack& t = *window.secondary;
        const std::string& g = module.glyph;
        const std::string& g2 = module.secondaryGlyph;
        tiers = {prefix + g + " " + avg + "  " + max + "   " + g2 + " avg " + s(t.average) + "  max " + s(t.maximum),
                 prefix + g + " " + max + "   " + g2 + " max " + s(t.maximum), prefix + max};
    }
    // The lead alone goes last, as the shortest tier, so it is firstThatFits's fallback.
    if (leadText) tiers.push_back(*leadText);
    return tiers;
}

std::string scrubReadout(const HistoryScrub& scrub, const HistoryWindow& window, const ModuleHistory& module,
                         const MetricFormatter& formatter, const QLocale& locale) {
    // t is in seconds before the window's end. For example, fraction 0.25 with a span of 3600
    // gives -2700.
    const double t = -window.span * (1 - scrub.fraction);
    // Spans of two hours or more read as a wall-clock time; shorter ones read as relative time.
    std::string text = window.span >= 7200 ? HistoryAxis::clock(offsetDate(window.end, t), locale)
                                           : HistoryAxis::relative(t);
    const auto add = [&text](const std::string& piece) { text += std::string(readoutSeparator) + piece; };
    // A scrub over a column without data names only the time and "no samples".
    if (!scrub.column) {
        add("no samples");
        return text;
    }
    if (window.secondary) {
        add(module.glyph + " " + window.string(scrub.column->mean, formatter));
        if (scrub.secondary) add(module.secondaryGlyph + " " + window.string(scrub.secondary->mean, formatter));
    } else {
        add(window.string(scrub.column->mean, formatter));
    }
    // A shade mean of 0.5 or more counts as on power.
    if (window.shade && scrub.shade) add(scrub.shade->mean >= 0.5 ? "on power" : "on battery");
    if (scrub.column->note) add(*scrub.column->note);
    return text;
}

std::string summary(const HistoryWindow& window, const ModuleHistory& module, const MetricFormatter& formatter) {
    // A day window always reads "the last 24 hours", whatever its span.
    const std::string spanText = window.range == HistoryRange::day ? "the last 24 hours"
                                                                   : ChartCaption::window(window.span);
    if (window.primary.isEmpty) return "No history yet over " + spanText + ".";
    std::string text =
        sentence(std::string(label(module.key)) + " over " + spanText, window.primary, window, formatter);
    // The second sentence needs both the module's secondary key and the window's secondary track.
    if (module.secondary && window.secondary)
        text += ". " + sentence(std::string(label(*module.secondary)), *window.secondary, window, formatter);
    return text + ".";
}

std::optional<std::size_t> firstThatFits(const std::vector<std::string>& texts, qreal width,
                                         const TextMeasure& measure) {
    if (texts.empty()) return std::nullopt;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (measure.width(QString::fromStdString(texts[i])) <= width) return i;
    // When nothing fits, the last and shortest text is used anyway.
    return texts.size() - 1;
}

}  // namespace corvane::HistoryChartText
