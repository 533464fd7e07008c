// The synthetic short and 24-hour histories of the fixtures: fixed curves computed
// from the sample index alone, dated from the reference date.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"

namespace corvane::SnapshotFixtures {

// Fills n samples along fixed curves, with t = i / n running from 0 toward 1 and phi from 0 toward
// π. Every CPU-derived series comes from the one clamped value c, so they rise and fall together.
// The history is dated once, at the reference date, after all samples; with capacity 0 nothing is
// recorded.
MetricHistory history(int64_t capacity, double interval) {
    using std::sin;
    const int64_t n = capacity;
    MetricHistory result(n, interval);
    for (int64_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        const double phi = t * std::numbers::pi;

        const double raw = (0.22 * sin(6 * phi) + 0.32) + 0.14 * sin(17 * phi + 1.2);
        // A short burst two thirds of the way through: a triangle peaking at t = 0.67.
        const double spiked = (0.62 < t && t < 0.72) ? raw + 0.44 * (1 - std::abs(t - 0.67) / 0.05) : raw;
        // Keeps c within 0.02 to 0.99; at t = 0.67 the burst adds 0.44, and at t = 0.645 half of
        // that.
        const double c = spiked < 0.02 ? 0.02 : std::min(spiked, 0.99);

        result.record(SeriesKey::cpuTotal, c);
        result.record(SeriesKey::cpuUser, c * 0.62);
        result.record(SeriesKey::cpuSystem, c * 0.38);
        // Performance runs 15% above the total but stays below 1, like the total's own cap.
        result.record(SeriesKey::cpuPerformance, std::min(c * 1.15, 0.99));
        result.record(SeriesKey::cpuEfficiency, c * 0.7);
        result.record(SeriesKey::memoryUsed, 0.5 + 0.09 * sin(3 * phi));
        result.record(SeriesKey::memoryPressure, 0.28 + 0.07 * sin(2.2 * phi));
        result.record(SeriesKey::gpuUtilization, std::max(0.0, 0.2 + 0.3 * sin(9 * phi + 0.6)));
        // The rate curves swing below zero and are floored at 0, so these series rest at 0 for
        // part of the window.
        result.record(SeriesKey::networkDownload, std::max(0.0, 1'800'000 + 2'600'000 * sin(11 * phi)));
        result.record(SeriesKey::networkUpload, std::max(0.0, 240'000 + 380'000 * sin(7 * phi + 2)));
        result.record(SeriesKey::diskRead, std::max(0.0, 6'000'000 + 9'000'000 * sin(13 * phi + 0.3)));
        result.record(SeriesKey::diskWrite, std::max(0.0, 900'000 + 1'400'000 * sin(5 * phi)));
        // Battery drains linearly from 92 toward 76 and is plugged in only for the first 40% of
        // samples.
        result.record(SeriesKey::batteryPercent, 92 - 16 * t);
        result.record(SeriesKey::batteryPlugged, t < 0.4 ? 1 : 0);
        result.record(SeriesKey::cpuTemperature, 44 + 14 * c);
        result.record(SeriesKey::fanRPM, 1400 + 2600 * c);
    }
    result.markSampleDate(referenceDate());
    return result;
}

// Steps through n consecutive minutes, the last dated one minute before the reference date.
// advance() runs for every minute, including those that get no samples, so skipped minutes stay as
// empty slots at their own times.
MinuteHistory dayHistory(int64_t capacity, std::optional<int64_t> collectedMinutes) {
    using std::abs;
    using std::sin;
    const int64_t n = capacity;
    MinuteHistory result(n);
    // Counts the oldest minutes without data: capacity 1440 with 300 collected skips 1140, and
    // more collected than capacity skips none.
    const int64_t skip = collectedMinutes ? std::max<int64_t>(n - *collectedMinutes, 0) : 0;
    const Date end = referenceDate();
    for (int64_t i = 0; i < n; ++i) {
        result.advance(end - std::chrono::seconds((n - i) * 60));

        // With capacity 1440 the gap below covers minutes 721 through 842, 122 minutes.
        const double t = static_cast<double>(i) / static_cast<double>(n);
        // Leading minutes outside the collected stretch, and a gap of about two
        // hours in which nothing was collected.
        if (i < skip || (0.5 < t && t < 0.585)) continue;
        const double phi = t * std::numbers::pi;

        // A background load level: 0.16 in the first 30%, 0.05 in the middle and 0.24 after 62%;
        // it feeds C and all four rates.
        const double L = t > 0.62 ? 0.24 : t < 0.3 ? 0.16 : 0.05;
        // A triangular burst peaking at 0.55 at t = 0.815 and zero outside 0.8 to 0.83; it raises
        // CPU, GPU and disk reads, and it marks the minute for the compiler note.
        const double S = (0.8 < t && t < 0.83) ? 0.55 * (1 - abs(t - 0.815) / 0.015) : 0;
        double C = ((L + 0.06) + (0.05 * sin(40 * phi) + 0.03 * sin(9 * phi + 0.4))) + S;
        C = std::max(C, 0.02);
        C = std::min(C, 0.99);
        // The memory baseline, rising from 0.42 to 0.64 across the day, reused for the memory
        // notes.
        const double Mb = 0.42 + 0.22 * t;
        const double M = Mb + 0.04 * sin(7 * phi);
        const double G0 = 0.05 + 0.5 * S;
        const double G1 = 0.08 * sin(25 * phi);
        const double P0 = 0.12 * sin(3 * phi);
        const double ND = 600'000 + 9'600'000 * L * abs(sin(31 * phi));
        const double NU = 90'000 + 300'000 * L * abs(sin(17 * phi));
        const double DR = 1'500'000 + 12'000'000 * S + 3'000'000 * L * abs(sin(23 * phi));
        const double DW = 400'000 + 2'000'000 * L * abs(sin(13 * phi));
        // Drains from 100 to 80 by t = 0.3, charges to 95 while plugged until t = 0.6, then starts
        // again at 100 and drains toward 76.
        double B = t < 0.3 ? 100 - 20 * t / 0.3 : t < 0.6 ? 80 + 50 * (t - 0.3) : 100 - 60 * (t - 0.6);
        B = std::clamp(B, 8.0, 100.0);
        const double P = (0.3 <= t && t < 0.6) ? 1 : 0;

        // Two samples per minute so that minimum, maximum and average differ.
        for (const double m : {0.82, 1.18}) {
            // The two factors average 1, so a minute's mean equals C wherever no cap binds: C =
            // 0.3 gives 0.246 and 0.354.
            const double c = std::min(C * m, 0.99);
            result.record(SeriesKey::cpuTotal, c);
            result.record(SeriesKey::cpuUser, c * 0.62);
            result.record(SeriesKey::cpuSystem, c * 0.38);
            result.record(SeriesKey::cpuPerformance, std::min(c * 1.15, 0.99));
            result.record(SeriesKey::cpuEfficiency, c * 0.7);
            result.record(SeriesKey::memoryUsed, std::min(M * (0.98 + 0.02 * m), 0.95));
            result.record(SeriesKey::memoryPressure, 0.2 + P0 * m);
            result.record(SeriesKey::gpuUtilization, std::max(0.0, G0 + G1 * m));
            result.record(SeriesKey::networkDownload, std::max(0.0, ND * m));
            result.record(SeriesKey::networkUpload, std::max(0.0, NU * m));
            result.record(SeriesKey::diskRead, std::max(0.0, DR * m));
            result.record(SeriesKey::diskWrite, std::max(0.0, DW * m));
            result.record(SeriesKey::batteryPercent, B);
            result.record(SeriesKey::batteryPlugged, P);
            result.record(SeriesKey::cpuTemperature, 41 + 22 * c);
            // The fans read 0 at or below c = 0.45.
            result.record(SeriesKey::fanRPM, c > 0.45 ? 1400 + 3200 * c : 0);
        }

        // Notes use the minute's C before the two factors; burst minutes name the compiler, and
        // other minutes with C at least 0.1 name one of two apps, the browser helper on every
        // seventh index.
        if (S > 0) {
            result.note(NoteKind::cpu, std::string(compilerProcessName), C);
        } else if (C >= 0.1) {
            result.note(NoteKind::cpu, i % 7 == 0 ? "Google Chrome Helper (Renderer)" : "Xcode", C);
        }
        // Memory notes go only to the last tenth of the day and carry the baseline, not a sampled
        // value.
        if (t > 0.9) result.note(NoteKind::memory, "Xcode", Mb);
    }
    return result;
}

}  // namespace corvane::SnapshotFixtures
