/*
 * Builds one power snapshot per collect call from two platform views: keyed power-source
 * descriptions, and properties of a battery registry service. For charge and plug state, the
 * description is used first and the registry is the fallback. collect looks the service up once,
 * finds the internal-battery description, then applies the adapter and accessories, and, only when
 * a battery exists, charge, electrical and health readings in turn. Accessory descriptions become
 * Entry values, are grouped per device and are folded into one AccessoryBattery each; that list is
 * cached for 60 seconds. stop releases the service and clears the cache and the design capacity,
 * so the next collect looks everything up again.
 */
#include "CorvaneKit/Collectors/PowerCollector.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "CorvaneKit/Model/UTF8.h"
#include "CorvaneKit/Platform/Linux/LinuxBatteryRegistry.h"
#include "CorvaneKit/Platform/Linux/LinuxLowPowerMode.h"
#include "CorvaneKit/Platform/Linux/LinuxPowerSources.h"

namespace corvane {

namespace {

// Age in seconds below which currentAccessories hands back the stored list without asking the
// platform again.
constexpr double kAccessoryCacheSeconds = 60.0;

// A description's key with the expected type. A missing or empty description has no keys.
const PowerProperty* find(const PowerDescription* source, std::string_view key) {
    if (!source || source->empty()) return nullptr;
    const auto it = source->find(key);
    return it == source->end() ? nullptr : &it->second;
}
// Each typed reader yields nothing when the description or the key is absent; otherwise it passes
// on the property's own conversion result.
std::optional<double> numberOf(const PowerDescription* source, std::string_view key) {
    const auto* p = find(source, key);
    return p ? p->number() : std::nullopt;
}
std::optional<bool> booleanOf(const PowerDescription* source, std::string_view key) {
    const auto* p = find(source, key);
    return p ? p->boolean() : std::nullopt;
}
const std::string* textOf(const PowerDescription* source, std::string_view key) {
    const auto* p = find(source, key);
    return p ? p->text() : nullptr;
}

// Multiplying first keeps whole-number ratios exact (55 of 100 is 55, not 55.000000000000007).
double percentOf(double current, double maximum) { return std::clamp(current * 100.0 / maximum, 0.0, 100.0); }

// Each byte passes through unsigned char, so bytes above 127 reach tolower as the non-negative
// values it requires.
std::string lowercased(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result;
}

// One accessory source description, before folding.
struct Entry {
    std::string name;
    double percent = 0;
    bool isCharging = false;
    // Taken from Accessory Identifier, else the serial number, else the display name; it forms
    // part of the grouping key when there is no group.
    std::string identifier;
    // The value "Combined" marks a whole-device reading in fold; any other value names a
    // separately powered part.
    std::optional<std::string> part;
    // Entries with the same group identifier are folded into one accessory.
    std::optional<std::string> group;
    std::optional<std::string> category;
};

// Copies the text, so the Entry does not depend on the description it came from.
std::optional<std::string> optionalText(const PowerDescription& d, std::string_view key) {
    if (const auto* t = textOf(&d, key)) return *t;
    return std::nullopt;
}

// Drops the internal battery, UPS units, empty or nameless descriptions and those without Current
// Capacity, so none of these reach grouping.
std::optional<Entry> entryOf(const PowerDescription& d) {
    if (const auto* type = textOf(&d, "Type"); type && (*type == "InternalBattery" || *type == "UPS"))
        return std::nullopt;
    if (d.empty()) return std::nullopt;
    const auto* name = textOf(&d, "Name");
    if (!name || name->empty()) return std::nullopt;
    // rfind from position 0 can only match at the start, so this is a prefix test on the name.
    if (name->rfind("InternalBattery", 0) == 0) return std::nullopt;
    const auto current = numberOf(&d, "Current Capacity");
    if (!current) return std::nullopt;

    Entry entry;
    entry.name = utf8::displayText(*name);  // named by whoever owns the accessory
    // For example, 40 of 80 gives 50, and 90 of 80 is clamped to 100.
    if (const auto maximum = numberOf(&d, "Max Capacity")) {
        // A maximum of 0 or below: the current value is kept as it is.
        entry.percent = *maximum > 0 ? percentOf(*current, *maximum) : *current;
    } else {
        // Without a maximum the current value is already a percentage.
        entry.percent = std::clamp(*current, 0.0, 100.0);
    }
    // An explicit Is Charging wins; without it, being on AC power counts as charging.
    if (const auto charging = booleanOf(&d, "Is Charging"))
        entry.isCharging = *charging;
    else if (const auto* state = textOf(&d, "Power Source State"))
        entry.isCharging = *state == "AC Power";
    if (const auto* id = textOf(&d, "Accessory Identifier"))
        entry.identifier = *id;
    else if (const auto* serial = textOf(&d, "Hardware Serial Number"))
        entry.identifier = *serial;
    else
        entry.identifier = entry.name;
    entry.part = optionalText(d, "Part Identifier");
    entry.group = optionalText(d, "Group Identifier");
    entry.category = optionalText(d, "Accessory Category");
    return entry;
}

// Expects at least one entry, since front() is read. A single ungrouped entry becomes an accessory
// with no parts.
AccessoryBattery fold(const std::vector<Entry>& entries) {
    const Entry& first = entries.front();
    if (entries.size() == 1 && !first.group)
        return AccessoryBattery{first.identifier, first.name, first.category, first.percent, first.isCharging, {}};

    const Entry* combined = nullptr;
    std::vector<AccessoryBattery::Part> parts;
    for (const auto& entry : entries) {
        // Only the first Combined entry supplies the headline; later ones are skipped, and
        // Combined entries never become parts.
        if (entry.part == "Combined") {
            if (!combined) combined = &entry;
            continue;
        }
        // A part without a part identifier is listed under its display name.
        parts.push_back({entry.part.value_or(entry.name), entry.percent, entry.isCharging});
    }
    if (combined)
        return AccessoryBattery{combined->identifier, combined->name,       combined->category,
                                combined->percent,    combined->isCharging, std::move(parts)};

    // The head names the accessory: the first entry that is not a charging case.
    const Entry* head = &first;
    // When every entry's category contains "case", the head stays the first entry.
    for (const auto& entry : entries) {
        if (lowercased(entry.category.value_or("")).find("case") == std::string::npos) {
            head = &entry;
            break;
        }
    }
    // The headline charge is the weakest part, leaving the case out unless it is all there is.
    std::optional<double> lowest;
    // The test is on the part name, not the category. For example, parts Left 80, Right 60 and
    // Case 30 give 60; a lone part named Case at 30 gives 30 through the second loop.
    for (const auto& part : parts)
        if (lowercased(part.name) != "case") lowest = std::min(lowest.value_or(part.percent), part.percent);
    if (!lowest)
        for (const auto& part : parts) lowest = std::min(lowest.value_or(part.percent), part.percent);
    // The accessory counts as charging when any one part is charging.
    const bool charging = std::any_of(parts.begin(), parts.end(), [](const auto& p) { return p.isCharging; });
    return AccessoryBattery{head->identifier, head->name, head->category, lowest.value_or(0), charging, std::move(parts)};
}

}  // namespace

// Wires the Linux implementations of the three platform interfaces.
PowerCollector::PowerCollector()
    : PowerCollector(std::make_unique<LinuxPowerSources>(), std::make_unique<LinuxBatteryRegistry>(),
                     std::make_unique<LinuxLowPowerMode>()) {}

PowerCollector::PowerCollector(std::unique_ptr<PowerSources> sources, std::unique_ptr<BatteryRegistry> registry,
                               std::unique_ptr<LowPowerMode> lowPowerMode)
    : sources_(std::move(sources)), registry_(std::move(registry)), lowPowerMode_(std::move(lowPowerMode)) {}

// Calls stop so that a still-held registry service is released.
PowerCollector::~PowerCollector() { stop(); }

void PowerCollector::start() { openBattery(); }

// Clearing didLookUpBattery_ makes the next collect open the battery again.
void PowerCollector::stop() {
    if (battery_ != 0) {
        registry_->release(battery_);
        battery_ = 0;
    }
    didLookUpBattery_ = false;
    designCapacity_.reset();
    accessories_.clear();
    accessoriesReadAt_.reset();
}

// Any held service is released first, so that calling this twice does not hold two. A zero service
// makes every registry reader return nothing. The design capacity is read here once, and
// applyHealth tries again while it is absent.
void PowerCollector::openBattery() {
    if (battery_ != 0) {
        registry_->release(battery_);
        battery_ = 0;
    }
    didLookUpBattery_ = true;
    battery_ = registry_->matchingService();
    designCapacity_ = integer("DesignCapacity");
}

// number, integer and boolean share this shape: nothing without a service, otherwise the
// property's own conversion.
std::optional<double> PowerCollector::number(std::string_view name) const {
    if (battery_ == 0) return std::nullopt;
    const auto value = registry_->property(battery_, name);
    return value ? value->number() : std::nullopt;
}

std::optional<int64_t> PowerCollector::integer(std::string_view name) const {
    if (battery_ == 0) return std::nullopt;
    const auto value = registry_->property(battery_, name);
    return value ? value->integer() : std::nullopt;
}

std::optional<bool> PowerCollector::boolean(std::string_view name) const {
    if (battery_ == 0) return std::nullopt;
    const auto value = registry_->property(battery_, name);
    return value ? value->boolean() : std::nullopt;
}

MetricState<PowerSnapshot> PowerCollector::collect(const SampleContext&) {
    if (!didLookUpBattery_) openBattery();

    const auto info = sources_->powerSourcesInfo();
    // A missing source list and a list that could not be enumerated are reported as different
    // failures.
    if (!info) return MetricFailure::failed("/sys/class/power_supply is missing");
    if (!info->sources) return MetricFailure::failed("the power supplies could not be listed");

    const PowerDescription* battery = nullptr;
    for (const auto& description : *info->sources) {
        // Null descriptions are skipped. The first description whose Type is InternalBattery
        // becomes the battery.
        if (!description) continue;
        if (const auto* type = textOf(&*description, "Type"); type && *type == "InternalBattery") {
            battery = &*description;
            break;
        }
    }

    PowerSnapshot snapshot;
    // Starts unplugged; applyCharge overwrites this, or the no-battery branch sets it.
    snapshot.isPluggedIn = false;
    snapshot.isLowPowerMode = lowPowerMode_->isEnabled();
    // The registry flag can report a battery even when no description has Type InternalBattery.
    snapshot.hasBattery = battery != nullptr || flag("BatteryInstalled");
    // The adapter and the accessories are read whether or not there is a battery.
    applyAdapter(snapshot);
    snapshot.accessories = currentAccessories();
    if (snapshot.hasBattery) {
        applyCharge(snapshot, battery);
        applyElectrical(snapshot);
        applyHealth(snapshot, battery);
    } else {
        // A machine without a battery runs on external power.
        snapshot.isPluggedIn = true;
    }
    return snapshot;
}

// The description's ratio is preferred, and the registry's raw capacities are the fallback. When
// neither has a usable maximum above 0, the percentage is left unset. For example, 45 of 90 gives
// 50.
void PowerCollector::applyCharge(PowerSnapshot& snapshot, const PowerDescription* source) const {
    const auto current = numberOf(source, "Current Capacity");
    const auto maximum = numberOf(source, "Max Capacity");
    if (current && maximum && *maximum > 0) {
        snapshot.percentage = percentOf(*current, *maximum);
    } else {
        const auto rawCurrent = number("AppleRawCurrentCapacity");
        const auto rawMaximum = number("AppleRawMaxCapacity");
        if (rawCurrent && rawMaximum && *rawMaximum > 0) snapshot.percentage = percentOf(*rawCurrent, *rawMaximum);
    }

    if (const auto charging = booleanOf(source, "Is Charging"))
        snapshot.isCharging = *charging;
    else
        snapshot.isCharging = flag("IsCharging");
    if (const auto* state = textOf(source, "Power Source State"))
        snapshot.isPluggedIn = *state == "AC Power";
    else
        snapshot.isPluggedIn = flag("ExternalConnected");
    if (const auto charged = booleanOf(source, "Is Charged"))
        snapshot.isFullyCharged = *charged;
    else
        snapshot.isFullyCharged = flag("FullyCharged");

    // The times are in minutes; -1 means the system is still estimating.
    if (const auto minutes = numberOf(source, "Time to Empty"); minutes && *minutes > 0)
        snapshot.timeToEmpty = *minutes * 60.0;
    // A time to full is kept only while the battery is charging.
    if (const auto minutes = numberOf(source, "Time to Full Charge"); minutes && *minutes > 0 && snapshot.isCharging)
        snapshot.timeToFull = *minutes * 60.0;

    // On external power, yet neither charging nor full: charging is being held back.
    snapshot.isOptimizedChargingPaused = snapshot.isPluggedIn && !snapshot.isCharging && !snapshot.isFullyCharged;
}

// Voltage arrives in millivolts, and amperage is used as an integer count of milliamperes. Watts
// are mA × V / 1000, so 1,500 mA at 12.6 V gives 18.9 W.
void PowerCollector::applyElectrical(PowerSnapshot& snapshot) const {
    if (const auto millivolts = number("Voltage"); millivolts && *millivolts > 0) snapshot.voltage = *millivolts / 1000.0;
    if (const auto milliamperes = integer("Amperage")) snapshot.amperage = static_cast<double>(*milliamperes);
    if (snapshot.amperage && snapshot.voltage) snapshot.batteryWatts = *snapshot.amperage * *snapshot.voltage / 1000.0;
    // For example, 3,050 becomes 30.5 °C; readings at -40 °C or below, or at 100 °C or above, are
    // dropped.
    if (const auto hundredths = number("Temperature")) {
        const double celsius = *hundredths / 100.0;
        if (celsius > -40.0 && celsius < 100.0) snapshot.temperatureCelsius = celsius;
    }
}

// Once the design capacity is known, it is kept until stop. For example, a raw maximum of 4,500
// against a design of 5,000 gives 90; a raw maximum of 5,200 gives 104.
void PowerCollector::applyHealth(PowerSnapshot& snapshot, const PowerDescription* source) {
    if (!designCapacity_) designCapacity_ = integer("DesignCapacity");
    const auto design = designCapacity_;
    if (design && *design > 0) snapshot.designCapacitymAh = *design;

    const auto rawMaximum = integer("AppleRawMaxCapacity");
    snapshot.maxCapacitymAh = rawMaximum;
    snapshot.currentCapacitymAh = integer("AppleRawCurrentCapacity");
    snapshot.cycleCount = integer("CycleCount");

    // Not limited to 100: a new battery can hold more than its design capacity.
    if (design && *design > 0 && rawMaximum && *rawMaximum >= 1)
        snapshot.healthPercent = static_cast<double>(*rawMaximum) * 100.0 / static_cast<double>(*design);

    snapshot.condition = condition(source);
}

// Precedence: explicit condition text, then a non-zero permanent failure status, then the
// BatteryHealth mapping. Any other BatteryHealth value yields nothing.
std::optional<std::string> PowerCollector::condition(const PowerDescription* source) const {
    if (const auto* text = textOf(source, "BatteryHealthCondition"); text && !text->empty())
        return utf8::displayText(*text);
    if (const auto status = number("PermanentFailureStatus"); status && *status != 0)
        return std::string("Permanent Battery Failure");
    if (const auto* health = textOf(source, "BatteryHealth")) {
        if (*health == "Good") return std::string("Normal");
        if (*health == "Fair" || *health == "Poor") return std::string("Service Recommended");
    }
    return std::nullopt;
}

// Without adapter details the snapshot keeps no adapter fields. A Watts value that is not a
// number, or is below 1, leaves adapterWatts unset.
void PowerCollector::applyAdapter(PowerSnapshot& snapshot) const {
    const auto details = sources_->externalPowerAdapterDetails();
    if (!details) return;
    if (const auto* watts = find(&*details, "Watts"); watts && watts->number() && *watts->number() >= 1)
        snapshot.adapterWatts = watts->integer();
    // Takes the first non-empty text among Name, Description and Manufacturer, in that order.
    for (const std::string_view key : {"Name", "Description", "Manufacturer"}) {
        if (const auto* text = textOf(&*details, key); text && !text->empty()) {
            snapshot.adapterName = utf8::displayText(*text);
            break;
        }
    }
}

// The first call always reads, because no read time exists yet. The reference returned points at
// the member, so it changes with the next refresh.
const std::vector<AccessoryBattery>& PowerCollector::currentAccessories() {
    if (accessoriesReadAt_ && Monotonic::seconds(*accessoriesReadAt_) < kAccessoryCacheSeconds) return accessories_;
    accessoriesReadAt_ = Monotonic::now();
    accessories_ = readAccessories(*sources_);
    return accessories_;
}

// Static and stateless. No source info or no list gives an empty result. Null descriptions are
// skipped, and the rest are copied before folding.
std::vector<AccessoryBattery> PowerCollector::readAccessories(PowerSources& sources) {
    const auto info = sources.powerSourcesByType(PowerSources::kAccessorySourceType);
    if (!info || !info->sources) return {};
    std::vector<PowerDescription> descriptions;
    for (const auto& description : *info->sources)
        if (description) descriptions.push_back(*description);
    return accessories(descriptions);
}

// The order vector keeps first-seen order, because the map would sort the keys. Without a group,
// an identifier "A1" and a name "Pods" are keyed "A1|Pods".
std::vector<AccessoryBattery> PowerCollector::accessories(const std::vector<PowerDescription>& descriptions) {
    std::vector<std::string> order;
    std::map<std::string, std::vector<Entry>> groups;
    for (const auto& description : descriptions) {
        auto entry = entryOf(description);
        if (!entry) continue;
        const std::string key = entry->group.value_or(entry->identifier + "|" + entry->name);
        auto [it, inserted] = groups.try_emplace(key);
        if (inserted) order.push_back(key);
        it->second.push_back(std::move(*entry));
    }
    std::vector<AccessoryBattery> result;
    result.reserve(order.size());
    // Each key in order received at least one entry, so fold's front() is valid.
    for (const auto& key : order) result.push_back(fold(groups.at(key)));
    return result;
}

}  // namespace corvane
