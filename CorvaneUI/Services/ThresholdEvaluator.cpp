/*
 * Turns a snapshot into one reading per metric and judges threshold rules against those readings.
 * Per-rule memory is kept in states_ between calls to alerts(). Each call rebuilds that memory
 * from the rules it is given, so only rules passed in that call keep theirs. The caller's `now` is
 * the only clock.
 */
#include "CorvaneUI/Services/ThresholdEvaluator.h"

#include <algorithm>
#include <chrono>

namespace corvane {

ThresholdEvaluator::Readings ThresholdEvaluator::readings(const SystemSnapshot& snapshot) {
    Readings result;
    if (const auto* cpu = snapshot.cpu.value()) {
        // Example: user 0.42, system 0.15 and nice 0.03 sum to 0.60, which reads 60. A negative
        // sum reads 0 and 1.3 reads 100.
        const double busy = cpu->total.user + cpu->total.system + cpu->total.nice;
        // Not a number counts as fully busy, like anything at or above 1.
        result[ThresholdMetric::cpuUsage] = busy < 1 ? std::max(busy, 0.0) * 100 : 100;
    }
    if (const auto* memory = snapshot.memory.value()) {
        result[ThresholdMetric::memoryPressure] = memory->pressureFraction * 100;
    }
    if (const auto* disk = snapshot.disk.value()) {
        if (const auto root = disk->rootVolume()) {
            // Decimal gigabytes: 250,000,000,000 available bytes read 250.
            result[ThresholdMetric::diskFree] = static_cast<double>(root->availableBytes) / 1'000'000'000.0;
        }
    }
    if (const auto* power = snapshot.power.value()) {
        if (power->percentage) {
            // When plugged in, the percentage feeds only batteryFull; on battery, only batteryLow.
            // The other rule then finds no reading and counts as out of breach.
            result[power->isPluggedIn ? ThresholdMetric::batteryFull : ThresholdMetric::batteryLow] =
                *power->percentage;
        }
    }
    if (const auto* thermal = snapshot.thermal.value()) {
        if (thermal->cpuCelsius) result[ThresholdMetric::cpuTemperature] = *thermal->cpuCelsius;
        // A pressure nothing measures is no reading: its rules are not judged.
        if (thermal->pressure)
            result[ThresholdMetric::thermalPressure] = static_cast<double>(static_cast<int>(*thermal->pressure));
    }
    return result;
}

bool ThresholdEvaluator::isBreach(ThresholdMetric metric, double reading, double threshold) {
    switch (metric) {
    case ThresholdMetric::diskFree:
    case ThresholdMetric::batteryLow:
        // Equality counts: 10 GB free against a 10 GB threshold is a breach.
        return reading <= threshold;
    default:
        return reading >= threshold;
    }
}

std::vector<ThresholdAlert> ThresholdEvaluator::alerts(const std::vector<ThresholdRule>& rules,
                                                       const Readings& readings, Date now) {
    const auto elapsed = [now](Date since) { return std::chrono::duration<double>(now - since).count(); };
    std::map<UUID, RuleState> next;
    std::vector<ThresholdAlert> result;
    for (const auto& rule : rules) {
        RuleState state;
        if (const auto old = states_.find(rule.id); old != states_.end()) state = old->second;
        // Two rules with one identifier share one memory, as the map keys it.
        if (const auto judged = next.find(rule.id); judged != next.end()) state = judged->second;

        const auto reading = readings.find(rule.metric);
        const bool breach = reading != readings.end() && isBreach(rule.metric, reading->second, rule.threshold);
        // Leaving breach ends the episode but keeps notifiedAt, so the cooldown also spans
        // separate breaches.
        if (!breach) {
            state.breachBegan.reset();
            state.alertedThisEpisode = false;
            next[rule.id] = state;
            continue;
        }
        if (!state.breachBegan) state.breachBegan = now;
        // Example: with sustainedFor 30 and the breach first seen at t=0, a call at t=20 does not
        // alert but one at t=35 does. With 0, it alerts on the first breached call.
        const bool held = elapsed(*state.breachBegan) >= rule.sustainedFor;
        const bool once = rule.metric == ThresholdMetric::batteryFull && state.alertedThisEpisode;
        // Example: with cooldown 300 and the last alert 120 s ago, the rule is still cooling and
        // does not alert.
        const bool cooling = state.notifiedAt && elapsed(*state.notifiedAt) < rule.cooldown;
        if (held && !once && !cooling) {
            state.notifiedAt = now;
            state.alertedThisEpisode = true;
            result.push_back(ThresholdAlert{rule.id, rule.metric, reading->second, rule.threshold});
        }
        next[rule.id] = state;
    }
    states_ = std::move(next);
    return result;
}

}  // namespace corvane
