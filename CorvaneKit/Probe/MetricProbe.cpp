#include "CorvaneKit/Probe/MetricProbe.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <thread>

#include "CorvaneKit/Collectors/SystemSources.h"
#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Model/UTF8.h"
#include "CorvaneKit/Probe/ProbeDescriptions.h"
#include "CorvaneKit/Probe/ProbeText.h"
#include "CorvaneKit/Probe/UserNumberLocale.h"

namespace corvane::MetricProbe {

namespace {

constexpr std::string_view kRule =
    "────────────────────────────────────────────────────────────────────";

// The pause actually taken between two passes, also for options whose fields
// were set without the initialiser's limits.
double boundedPause(double interval) {
    if (std::isnan(interval)) return minimumInterval;
    return std::clamp(interval, 0.0, maximumInterval);
}

void sleepThread(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(boundedPause(seconds)));
}

// One call of run(): the report so far and the instant each source was last sampled.
class ProbeRun {
public:
    ProbeRun(const Options& options, const MetricFormatter& format) : options_(options), format_(format) {}

    void setLastPass(bool lastPass) { lastPass_ = lastPass; }
    std::string& report() { return report_; }

    template <typename Output>
    void sample(CollectorID id, MetricSource<Output>* source) {
        if (source == nullptr || !options_.collectors.contains(id)) return;

        const Instant now = Monotonic::now();
        double elapsed = 0;
        if (const auto found = lastSampled_.find(id); found != lastSampled_.end())
            elapsed = seconds(now - found->second);
        lastSampled_[id] = now;

        const SampleContext context{
            .elapsed = elapsed,
            .isFirstSample = elapsed == 0,
            .activity = SamplingActivity::panel,
            .didWakeFromSleep = false,
        };
        const Instant before = Monotonic::now();
        const MetricState<Output> state = source->collect(context);
        const double milliseconds = seconds(Monotonic::now() - before) * 1000;

        // The collection above still moves the source's baselines on when nothing is reported.
        if (!options_.verbose && !lastPass_) return;

        report_ += "\n[";
        report_ += rawValue(id);
        report_ += "]  " + ProbeText::fixedPoint(milliseconds, 2) + " ms\n";
        // Every line below may carry outside text (names, failure texts); each goes
        // out as one clean line, whatever the collector let through.
        if (const MetricFailure* failure = state.failure()) {
            report_ += "  UNAVAILABLE (";
            report_ += kindWord(failure->kind());
            report_ += "): " + utf8::displayText(failure->message()) + "\n";
            return;
        }
        for (const auto& text : describe(*state.value(), format_)) report_ += "  " + utf8::displayText(text) + "\n";
    }

private:
    const Options& options_;
    const MetricFormatter& format_;
    std::map<CollectorID, Instant> lastSampled_;
    bool lastPass_ = false;
    std::string report_;
};

// Calls `visit(id, source)` for each of the nine sources in declaration order.
template <typename Visit>
void forEachInDeclarationOrder(SamplingSources& s, Visit&& visit) {
    visit(CollectorID::cpu, s.cpu.get());
    visit(CollectorID::memory, s.memory.get());
    visit(CollectorID::gpu, s.gpu.get());
    visit(CollectorID::network, s.network.get());
    visit(CollectorID::disk, s.disk.get());
    visit(CollectorID::power, s.power.get());
    visit(CollectorID::thermal, s.thermal.get());
    visit(CollectorID::processes, s.processes.get());
    visit(CollectorID::system, s.system.get());
}

std::string header(const Options& options) {
    // CollectorID raw values sorted as text, which is not the declaration order.
    std::vector<std::string_view> names;
    for (CollectorID id : options.collectors) names.push_back(rawValue(id));
    std::sort(names.begin(), names.end());
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) joined += ", ";
        joined += names[i];
    }
    std::string text = "Rezavodi metric probe\n";
    text += "collectors: " + joined + "\n";
    text += "samples: " + std::to_string(options.repeatCount) + " every " +
            ProbeText::shortestDecimal(options.interval) + "s\n";
    text += kRule;
    text += "\n";
    return text;
}

}  // namespace

std::string_view rule() { return kRule; }

Options::Options(CollectorSet collectors, int64_t repeatCount, double interval, bool verbose)
    : collectors(std::move(collectors)),
      repeatCount(std::max<int64_t>(repeatCount, 1)),
      interval(std::isnan(interval) ? minimumInterval : std::clamp(interval, minimumInterval, maximumInterval)),
      verbose(verbose) {}

Environment Environment::system() {
    return Environment{
        .makeSources = makeSystemSources,
        .locale = userNumberLocale(),
        .sleep = sleepThread,
    };
}

std::string run(const Options& options, const Environment& environment) {
    SamplingSources sources = environment.makeSources ? environment.makeSources() : SamplingSources{};
    const MetricFormatter format = probeFormatter(environment.locale);

    forEachInDeclarationOrder(sources, [&](CollectorID id, auto* source) {
        if (source != nullptr && options.collectors.contains(id)) source->start();
    });

    ProbeRun probe(options, format);
    probe.report() = header(options);

    // A negative count, possible only through the field setter, makes no pass, as 0 does.
    for (int64_t pass = 0; pass < options.repeatCount; ++pass) {
        if (pass > 0) {
            const double pause = boundedPause(options.interval);
            if (environment.sleep) environment.sleep(pause);
        }
        probe.setLastPass(pass == options.repeatCount - 1);
        // The pass order differs from the declaration order on purpose: identity first.
        probe.sample(CollectorID::system, sources.system.get());
        probe.sample(CollectorID::cpu, sources.cpu.get());
        probe.sample(CollectorID::memory, sources.memory.get());
        probe.sample(CollectorID::gpu, sources.gpu.get());
        probe.sample(CollectorID::network, sources.network.get());
        probe.sample(CollectorID::disk, sources.disk.get());
        probe.sample(CollectorID::power, sources.power.get());
        probe.sample(CollectorID::thermal, sources.thermal.get());
        probe.sample(CollectorID::processes, sources.processes.get());
    }

    // All nine, chosen or not: a source that was never started must accept its stop.
    forEachInDeclarationOrder(sources, [](CollectorID, auto* source) {
        if (source != nullptr) source->stop();
    });

    std::string report = std::move(probe.report());
    report += "\n";
    report += kRule;
    report += "\n";
    return report;
}

std::string run(const Options& options) { return run(options, Environment::system()); }

}  // namespace corvane::MetricProbe
