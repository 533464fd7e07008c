/*
 * Builds the machine's identity from system controls, product properties, host names and graphics
 * devices, and keeps it between start and stop. resolveIdentity fails as a whole when the model,
 * memory size, logical or physical core count, or boot time is missing; other fields fall back to
 * empty text or stay unset. collect resolves the identity lazily when none is held. It returns a
 * copy with uptime recomputed from the boot time and clamped at zero. Every text field passes
 * through utf8::displayText before it is kept.
 */
#include "CorvaneKit/Collectors/SystemInfoCollector.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "CorvaneKit/Model/UTF8.h"
#include "CorvaneKit/Platform/Linux/LinuxGraphicsDevices.h"
#include "CorvaneKit/Platform/Linux/LinuxHostNames.h"
#include "CorvaneKit/Platform/Linux/LinuxProductInformation.h"
#include "CorvaneKit/Platform/Linux/LinuxSystemControls.h"

namespace corvane {

namespace {

// Maps a model identifier prefix to the family name that is used when no product name is found.
struct FamilyRow {
    std::string_view prefix;
    std::string_view family;
};

// Tried in order: longer prefixes come before the shorter ones they start with.
constexpr std::array<FamilyRow, 10> kModelFamilies{{
    {"MacBookPro", "MacBook Pro"},
    {"MacBookAir", "MacBook Air"},
    {"MacBook", "MacBook"},
    {"MacPro", "Mac Pro"},
    {"Macmini", "Mac mini"},
    {"MacStudio", "Mac Studio"},
    {"iMacPro", "iMac Pro"},
    {"iMac", "iMac"},
    {"VirtualMac", "Virtual Machine"},
    {"ADP", "Developer Transition Kit"},
}};

// rfind at position 0 can only match at the start, which makes this a starts-with test; no
// matching row gives nothing.
std::optional<std::string> familyName(std::string_view identifier) {
    for (const auto& row : kModelFamilies)
        if (identifier.rfind(row.prefix, 0) == 0) return std::string(row.family);
    return std::nullopt;
}

// Major and minor, and the patch number only when it is not 0: "14.0", "14.2.1".
std::string formatVersion(int64_t major, int64_t minor, int64_t patch) {
    std::string text = std::to_string(major) + "." + std::to_string(minor);
    if (patch != 0) text += "." + std::to_string(patch);
    return text;
}

// A dotted product version such as "14.2.1", written the way the system writes its
// own version; a text that is not one is kept as it is.
std::string normalizedVersion(const std::string& text) {
    // Missing trailing parts stay 0, so "14" becomes "14.0", "14." becomes "14.0" and "14.2.0"
    // becomes "14.2".
    std::array<int64_t, 3> parts{0, 0, 0};
    std::string_view rest = text;
    for (size_t i = 0; i < parts.size() && !rest.empty(); ++i) {
        const auto* end = rest.data() + rest.size();
        // A field that is not a number, such as the empty one in "14..2", returns the text
        // unchanged.
        auto [ptr, ec] = std::from_chars(rest.data(), end, parts[i]);
        if (ec != std::errc()) return text;
        rest = rest.substr(static_cast<size_t>(ptr - rest.data()));
        if (!rest.empty()) {
            // A separator other than '.' keeps the text as it is: "14.2b" stops at 'b'.
            if (rest.front() != '.') return text;
            rest.remove_prefix(1);
        }
    }
    if (!rest.empty()) return text;
    return formatVersion(parts[0], parts[1], parts[2]);
}

}  // namespace

SystemInfoCollector::SystemInfoCollector()
    : SystemInfoCollector(std::make_unique<LinuxSystemControls>(), std::make_unique<LinuxProductInformation>(),
                          std::make_unique<LinuxHostNames>(), std::make_unique<LinuxGraphicsDevices>()) {}

SystemInfoCollector::SystemInfoCollector(std::unique_ptr<SystemControls> controls,
                                         std::unique_ptr<ProductInformation> product,
                                         std::unique_ptr<HostNames> hostNames,
                                         std::unique_ptr<GraphicsDevices> graphics)
    : controls_(std::move(controls)),
      product_(std::move(product)),
      hostNames_(std::move(hostNames)),
      graphics_(std::move(graphics)) {}

SystemInfoCollector::~SystemInfoCollector() = default;

void SystemInfoCollector::start() { identity_ = resolveIdentity(); }

void SystemInfoCollector::stop() { identity_.reset(); }

MetricState<SystemInfoSnapshot> SystemInfoCollector::collect(const SampleContext&) {
    // A reading that failed at start is retried here at each collection; stop clears the cache, so
    // the next start reads everything afresh.
    if (!identity_) identity_ = resolveIdentity();
    if (!identity_) return MetricFailure::failed("machine identity unreadable (/proc, /sys)");
    SystemInfoSnapshot snapshot = *identity_;
    // The clamp keeps uptime at zero when the wall clock reads earlier than the boot time.
    snapshot.uptime = std::max(0.0, std::chrono::duration<double>(WallClock::now() - snapshot.bootTime).count());
    return snapshot;
}

std::optional<std::string> SystemInfoCollector::controlString(std::string_view name) const {
    auto text = controls_->text(name);
    // An empty text is treated like a missing one, so callers' fallbacks apply.
    if (!text || text->empty()) return std::nullopt;
    return text;
}

std::optional<uint64_t> SystemInfoCollector::controlInteger(std::string_view name) const {
    const auto value = controls_->integer(name);
    // Negative values are refused before the cast to unsigned.
    if (!value || *value < 0) return std::nullopt;
    return static_cast<uint64_t>(*value);
}

std::optional<Date> SystemInfoCollector::bootTime() const {
    const auto secondsSince1970 = controls_->integer("kern.boottime");
    // A boot time below 1 second after 1970 counts as unreadable.
    if (!secondsSince1970 || *secondsSince1970 < 1) return std::nullopt;
    return Date(std::chrono::seconds(*secondsSince1970));
}

std::optional<std::string> SystemInfoCollector::deviceTreeProductString(std::string_view name) {
    const auto property = product_->property(name);
    if (!property) return std::nullopt;
    // A string property is used as is. A byte property is cut at its first NUL and kept only if it
    // is valid UTF-8. Any other kind of property gives nothing.
    if (const auto* text = std::get_if<std::string>(&property->value)) return *text;
    if (const auto* data = std::get_if<std::vector<uint8_t>>(&property->value)) {
        const auto end = std::find(data->begin(), data->end(), uint8_t{0});
        std::string text(data->begin(), end);
        if (!utf8::isValid(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()))) return std::nullopt;
        return text;
    }
    return std::nullopt;
}

std::string SystemInfoCollector::marketingName(const std::string& fallbackIdentifier) {
    // The product name wins over the product description, then comes the family from the
    // identifier prefix, then the identifier itself; an empty text at any step falls through to
    // the next.
    for (const auto* key : {"product-name", "product-description"})
        if (auto name = deviceTreeProductString(key); name && !name->empty()) return *name;
    if (auto family = familyName(fallbackIdentifier); family && !family->empty()) return *family;
    return fallbackIdentifier;
}

std::optional<int64_t> SystemInfoCollector::gpuCoreCount() {
    const auto services = graphics_->servicesOfClass("AGXAccelerator");
    if (!services) return std::nullopt;
    std::optional<int64_t> count;
    for (const auto service : *services) {
        // The first service that reports a core count supplies it; later services are not asked
        // but are still released.
        if (!count) count = graphics_->integerProperty(service, "gpu-core-count");
        graphics_->release(service);
    }
    return count;
}

std::optional<SystemInfoSnapshot> SystemInfoCollector::resolveIdentity() {
    const auto model = controlString("hw.model");
    if (!model) return std::nullopt;
    const auto memory = controlInteger("hw.memsize");
    if (!memory) return std::nullopt;
    const auto logical = controlInteger("hw.logicalcpu");
    if (!logical) return std::nullopt;
    const auto physical = controlInteger("hw.physicalcpu");
    if (!physical) return std::nullopt;
    const auto boot = bootTime();
    if (!boot) return std::nullopt;

    SystemInfoSnapshot identity;
    // Performance and efficiency core counts are set only when both levels are readable; otherwise
    // both keep their defaults.
    const auto performance = controlInteger("hw.perflevel0.logicalcpu");
    const auto efficiency = controlInteger("hw.perflevel1.logicalcpu");
    if (performance && efficiency) {
        identity.performanceCores = static_cast<int64_t>(*performance);
        identity.efficiencyCores = static_cast<int64_t>(*efficiency);
    }

    // The operating system names itself: "macOS" is only right on a system whose
    // kernel is Darwin; elsewhere the distribution's own name and version apply,
    // with the kernel release as the build.
    const auto kernel = controlString("kern.ostype");
    if (kernel == "Darwin") {
        identity.osName = "macOS";
        identity.osVersion = normalizedVersion(controlString("kern.osproductversion").value_or(""));
        identity.osBuild = controlString("kern.osversion").value_or("");
    } else {
        // On other kernels the name falls back to the kernel type text, then to empty text.
        identity.osName = controlString("kern.osproductname").value_or(kernel.value_or(""));
        identity.osVersion = controlString("kern.osproductversion").value_or("");
        identity.osBuild = controlString("kern.osrelease").value_or("");
    }

    const auto hostName = controlString("kern.hostname");
    // A missing control host name is replaced by the process's host name. The computer name falls
    // back to the control host name, not to that replacement, so it can end up empty.
    identity.hostName = hostName ? *hostName : hostNames_->processHostName();
    auto computerName = hostNames_->computerName();
    identity.computerName = computerName ? *computerName : hostName.value_or("");
    identity.modelIdentifier = *model;
    // Comes from product properties, the family table or the identifier, as marketingName decides.
    identity.modelName = marketingName(*model);
    identity.chipName = controlString("machdep.cpu.brand_string").value_or("");
    identity.bootTime = *boot;
    identity.uptime = std::max(0.0, std::chrono::duration<double>(WallClock::now() - *boot).count());
    identity.physicalCores = static_cast<int64_t>(*physical);
    identity.logicalCores = static_cast<int64_t>(*logical);
    identity.totalMemoryBytes = *memory;
    // True only when the control reads exactly 1; a missing value or any other value gives false.
    identity.isAppleSilicon = controlInteger("hw.optional.arm64") == uint64_t{1};
    identity.gpuCoreCount = gpuCoreCount();
    // Host names and the os-release fields are anyone's text: fit them to be shown.
    for (std::string* text : {&identity.hostName, &identity.computerName, &identity.modelIdentifier,
                              &identity.modelName, &identity.chipName, &identity.osName, &identity.osVersion,
                              &identity.osBuild})
        *text = utf8::displayText(*text);
    return identity;
}

}  // namespace corvane
