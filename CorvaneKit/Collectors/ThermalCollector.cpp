/*
 * Reads temperatures, fan speeds and the system's thermal pressure. start opens the controller
 * connection and, when it opens, picks sensor keys by category and finds the fans; collect then
 * reads only those picked keys. Discovery walks every key index and keeps four-character keys that
 * start with 'T' and map to a category. It sorts each category's keys and keeps an evenly spaced
 * subset up to that category's cap. Pressure is reported regardless of the sensors, and the CPU
 * and GPU figures are means of the in-range readings.
 */
#include "CorvaneKit/Collectors/ThermalCollector.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "CorvaneKit/Model/UTF8.h"
#include "CorvaneKit/Platform/Linux/LinuxSMCUserClient.h"
#include "CorvaneKit/Platform/Linux/LinuxThermalPressureSource.h"

namespace corvane {

namespace {

// The base label for a sensor; discoverSensors appends a number when a category keeps two or more
// keys.
std::string_view displayName(SensorCategory category) {
    switch (category) {
    case SensorCategory::cpu: return "CPU die";
    case SensorCategory::gpu: return "GPU die";
    case SensorCategory::memory: return "Memory";
    case SensorCategory::storage: return "Storage";
    case SensorCategory::battery: return "Battery";
    case SensorCategory::ambient: return "Enclosure";
    case SensorCategory::power: return "Power";
    case SensorCategory::other: return "Sensor";
    }
    return "Sensor";
}

// How many keys of a category are read each sample; categories without a cap are not read.
std::optional<int> cap(SensorCategory category) {
    switch (category) {
    case SensorCategory::cpu: return 7;
    case SensorCategory::gpu: return 2;
    case SensorCategory::ambient: return 2;
    case SensorCategory::memory: return 2;
    case SensorCategory::battery: return 1;
    case SensorCategory::storage: return 1;
    case SensorCategory::power:
    case SensorCategory::other: return std::nullopt;
    }
    return std::nullopt;
}

// The category of a temperature key: the exact names first, then the prefixes in order.
std::optional<SensorCategory> categoryOf(std::string_view key) {
    struct Exact {
        std::string_view key;
        SensorCategory category;
    };
    // A key found in neither table has no category, and discovery skips it.
    static constexpr Exact exact[] = {
        {"TC0P", SensorCategory::cpu},     {"TC0D", SensorCategory::cpu},     {"TC0E", SensorCategory::cpu},
        {"TC0F", SensorCategory::cpu},     {"TG0P", SensorCategory::gpu},     {"TG0D", SensorCategory::gpu},
        {"TA0P", SensorCategory::ambient}, {"TA1P", SensorCategory::ambient}, {"TM0P", SensorCategory::memory},
        {"TM0S", SensorCategory::memory},
    };
    for (const auto& row : exact)
        if (row.key == key) return row.category;
    static constexpr Exact prefixes[] = {
        {"Tp", SensorCategory::cpu},     {"Te", SensorCategory::cpu},     {"Tg", SensorCategory::gpu},
        {"Ts", SensorCategory::ambient}, {"TB", SensorCategory::battery}, {"TH", SensorCategory::storage},
    };
    // A prefix matches on the key's first characters; substr clamps for keys shorter than the
    // prefix.
    for (const auto& row : prefixes)
        if (key.substr(0, row.key.size()) == row.key) return row.category;
    return std::nullopt;
}

}  // namespace

ThermalCollector::ThermalCollector()
    : ThermalCollector(std::make_unique<LinuxSMCUserClient>(), std::make_unique<LinuxThermalPressureSource>()) {}

ThermalCollector::ThermalCollector(std::unique_ptr<SMCUserClient> smc, std::unique_ptr<ThermalPressureSource> pressure)
    : smc_(std::move(smc)), pressure_(std::move(pressure)) {}

// Destruction closes the connection and drops the discovered keys through stop.
ThermalCollector::~ThermalCollector() { stop(); }

void ThermalCollector::start() {
    // Stopping first makes start repeatable: the old connection is closed and earlier sensors and
    // fans are cleared before discovering again.
    stop();
    // open returns the failure text or nothing, and the result is kept for collect to report.
    setupFailure_ = smc_.open();
    if (smc_.isOpen()) {
        discoverSensors();
        discoverFans();
    }
}

void ThermalCollector::stop() {
    smc_.close();
    setupFailure_.reset();
    sensors_.clear();
    fans_.clear();
}

// Picks cap entries spaced evenly from first to last. Five texts with cap 3 give step 2 and
// indices 0, 2, 4. Seven texts with cap 2 give indices 0 and 6. Cap 1 takes the middle entry,
// index 3 of 7.
std::vector<std::string> ThermalCollector::evenlySampled(const std::vector<std::string>& texts, int cap) {
    const auto count = static_cast<int>(texts.size());
    if (cap < 1) return {};
    if (cap >= count) return texts;
    if (cap == 1) return {texts[static_cast<size_t>(count / 2)]};
    std::vector<std::string> kept;
    const double step = static_cast<double>(count - 1) / static_cast<double>(cap - 1);
    // Rounding makes the last pick land on index count − 1 even when step times i is slightly off.
    for (int i = 0; i < cap; ++i) kept.push_back(texts[static_cast<size_t>(std::round(step * i))]);
    return kept;
}

void ThermalCollector::discoverSensors() {
    const auto count = smc_.keyCount();
    // Without a key count nothing is discovered, and this reason replaces the open result, which
    // was empty.
    if (!count) {
        setupFailure_ = "hwmon sensor list unreadable";
        return;
    }
    std::map<SensorCategory, std::vector<std::string>> byCategory;
    for (uint32_t index = 0; index < *count; ++index) {
        const auto key = smc_.keyAtIndex(index);
        // A key that cannot be read at its index is skipped rather than ending the walk.
        if (!key) continue;
        const auto text = SMCAccess::text(*key);
        if (text.empty() || text.front() != 'T') continue;
        if (const auto category = categoryOf(text)) byCategory[*category].push_back(text);
    }

    for (auto& [category, texts] : byCategory) {
        const auto limit = cap(category);
        // Categories without a cap are dropped.
        if (!limit) continue;
        // Character-code order: "TC0P" before "Te…" and "Tp…".
        std::sort(texts.begin(), texts.end());
        const auto kept = evenlySampled(texts, *limit);
        int n = 0;
        for (const auto& text : kept) {
            ++n;  // a skipped key still uses up its number
            const auto code = SMCAccess::fourCharCode(text);
            if (!code) continue;
            const auto info = smc_.keyInfo(*code);
            // A key whose info fails, or whose size decode cannot handle, is left out, so collect
            // only reads keys of a size decode accepts.
            if (!info || !SMCAccess::isDecodableSize(info->dataSize)) continue;
            std::string name(displayName(category));
            // Names are numbered only when two or more keys were kept, counted before any were
            // skipped.
            if (kept.size() >= 2) name += " " + std::to_string(n);
            sensors_.push_back(Sensor{*code, text, std::move(name), category, info->dataSize, info->dataType});
        }
    }

    // Sensors are grouped by the category's raw value and ordered by key text within a category.
    std::stable_sort(sensors_.begin(), sensors_.end(), [](const Sensor& a, const Sensor& b) {
        const auto ra = rawValue(a.category);
        const auto rb = rawValue(b.category);
        if (ra != rb) return ra < rb;
        return a.id < b.id;
    });
}

std::optional<double> ThermalCollector::fanLimit(const std::string& key) {
    const auto code = SMCAccess::fourCharCode(key);
    if (!code) return std::nullopt;
    const auto info = smc_.keyInfo(*code);
    if (!info) return std::nullopt;
    const auto value = smc_.read(*code, info->dataSize, info->dataType);
    // Only values strictly between 0 and 60000 count as a limit; anything else leaves that limit
    // unset.
    if (!value || !(*value > 0 && *value < 60000)) return std::nullopt;
    return value;
}

void ThermalCollector::discoverFans() {
    const auto countCode = SMCAccess::fourCharCode("FNum");
    if (!countCode) return;
    const auto countInfo = smc_.keyInfo(*countCode);
    if (!countInfo) return;
    const auto countValue = smc_.read(*countCode, countInfo->dataSize, countInfo->dataType);
    if (!countValue) return;
    // The count is truncated to a whole number: 2.7 gives 2 fans, zero or less means no fans, and
    // more than 16 is capped at 16.
    const double whole = std::trunc(*countValue);
    if (whole <= 0) return;
    const int count = whole > 16 ? 16 : static_cast<int>(whole);

    for (int i = 0; i < count; ++i) {
        // Each fan's key texts are "F", its index, and a two-letter suffix.
        const std::string prefix = "F" + std::to_string(i);
        const auto code = SMCAccess::fourCharCode(prefix + "Ac");
        if (!code) continue;
        const auto info = smc_.keyInfo(*code);
        if (!info) continue;
        // A fan is kept whenever its speed key has info; limits that cannot be read stay unset.
        Fan fan{i, *code, info->dataSize, info->dataType, std::nullopt, std::nullopt};
        fan.minRPM = fanLimit(prefix + "Mn");
        fan.maxRPM = fanLimit(prefix + "Mx");
        fans_.push_back(fan);
    }
}

MetricState<ThermalSnapshot> ThermalCollector::collect(const SampleContext&) {
    ThermalSnapshot snapshot;
    // Pressure is read first and on its own: an unknown raw value maps to nominal, and a missing
    // reading records its reason.
    if (const auto state = pressure_->thermalState()) {
        snapshot.pressure = thermalPressureFromRawValue(*state).value_or(ThermalPressure::nominal);
    } else {
        snapshot.pressure.reset();
        snapshot.pressureUnavailableReason = "no readable thermal zone under /sys/class/thermal";
    }

    if (!smc_.isOpen()) {
        // With the connection closed, the snapshot carries only pressure and the setup failure, or
        // a generic reason.
        snapshot.sensorsUnavailableReason = setupFailure_.value_or("sensors not open");
        return snapshot;
    }

    int readFailures = 0;
    double cpuSum = 0, gpuSum = 0;
    int cpuCount = 0, gpuCount = 0;
    for (const auto& sensor : sensors_) {
        const auto value = smc_.read(sensor.key, sensor.dataSize, sensor.dataType);
        // Failed reads are counted so the final reason can tell sensors that stopped answering
        // from readings that were out of range.
        if (!value) {
            ++readFailures;
            continue;
        }
        // Outside 1...130 °C the domain is powered down or the reading is junk.
        if (*value < 1.0 || *value > 130.0) continue;
        // Only in-range readings are shown and averaged, and ids and names pass through
        // displayText.
        snapshot.sensors.push_back(
            TemperatureSensor{utf8::displayText(sensor.id), utf8::displayText(sensor.name), sensor.category, *value});
        if (sensor.category == SensorCategory::cpu) {
            cpuSum += *value;
            ++cpuCount;
        } else if (sensor.category == SensorCategory::gpu) {
            gpuSum += *value;
            ++gpuCount;
        }
    }

    for (const auto& fan : fans_) {
        const auto rpm = smc_.read(fan.key, fan.dataSize, fan.dataType);
        // A speed must lie in 0...60000 with 60000 excluded. A fan whose read fails or falls
        // outside that range is left out of this sample only.
        if (!rpm || !(*rpm >= 0 && *rpm < 60000)) continue;
        // Labels count from 1, so fan index 0 is "Fan 1".
        snapshot.fans.push_back(FanInfo{fan.id, "Fan " + std::to_string(fan.id + 1), *rpm, fan.minRPM, fan.maxRPM});
    }

    // Means cover in-range readings only: CPU readings of 50 and 60 give 55, and with no CPU
    // reading the figure stays unset.
    if (cpuCount > 0) snapshot.cpuCelsius = cpuSum / cpuCount;
    if (gpuCount > 0) snapshot.gpuCelsius = gpuSum / gpuCount;

    // An empty sensor list reports the setup failure when there was one. A list whose readings all
    // failed or fell out of range gets its own reason, and read failures take precedence.
    if (sensors_.empty())
        snapshot.sensorsUnavailableReason =
            setupFailure_.value_or("no recognised temperature sensors under /sys/class/hwmon");
    else if (snapshot.sensors.empty())
        snapshot.sensorsUnavailableReason =
            readFailures > 0 ? "the hwmon sensors stopped answering reads"
                             : "every sensor reads outside 1–130 °C";
    return snapshot;
}

}  // namespace corvane
