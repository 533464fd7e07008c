/*
 * Maps kernel memory figures to the levels 1, 2 and 4. Reader::level prefers the pressure-stall
 * text and falls back to the share of available memory. The two sources share one text_ buffer and
 * are read one after the other.
 */
#include "CorvaneKit/Platform/Linux/LinuxMemoryPressure.h"

#include <charconv>

#include "CorvaneKit/Platform/Linux/ProcFields.h"

namespace corvane::LinuxMemoryPressure {

namespace {

// The avg10 figure of the line that begins with `kind` ("some" or "full").
std::optional<double> average10(std::string_view psi, std::string_view kind) {
    size_t start = 0;
    while (start < psi.size()) {
        size_t end = psi.find('\n', start);
        if (end == std::string_view::npos) end = psi.size();
        const std::string_view line = psi.substr(start, end - start);
        start = end + 1;
        // The kind must be followed by a space, so "some" does not match a line beginning
        // "something".
        if (line.size() <= kind.size() || line.compare(0, kind.size(), kind) != 0 || line[kind.size()] != ' ')
            continue;
        constexpr std::string_view key = "avg10=";
        const size_t at = line.find(key);
        if (at == std::string_view::npos) return std::nullopt;
        const char* first = line.data() + at + key.size();
        double value = 0;
        // from_chars stops at the blank after the number, so "some avg10=12.50 avg60=3.00" gives
        // 12.5.
        if (std::from_chars(first, line.data() + line.size(), value).ec != std::errc()) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

}  // namespace

std::optional<int64_t> levelFromStall(std::string_view psi) {
    const auto some = average10(psi, "some");
    if (!some) return std::nullopt;
    // A missing "full" line counts as 0. Because "full" is checked first, a full stall of 10.0
    // gives critical whatever the "some" figure is.
    if (average10(psi, "full").value_or(0) >= criticalFullStall) return criticalLevel;
    if (*some >= warningSomeStall) return warningLevel;
    return normalLevel;
}

int64_t levelFromAvailability(std::string_view meminfo) {
    const auto total = ProcFields::value(meminfo, "MemTotal");
    const auto available = ProcFields::value(meminfo, "MemAvailable");
    if (!total || !available || *total == 0) return normalLevel;
    // For example, with 1000 total and 100 available the share is 0.10, a warning; with 40
    // available it is 0.04, critical.
    const double share = static_cast<double>(*available) / static_cast<double>(*total);
    if (share < criticalAvailable) return criticalLevel;
    if (share < warningAvailable) return warningLevel;
    return normalLevel;
}

Reader::Reader(const FileTree& tree)
    : psi_(tree, "/proc/pressure/memory", KernelFile::Text::whole),
      meminfo_(tree, "/proc/meminfo", KernelFile::Text::whole) {}

std::optional<int64_t> Reader::level() {
    // The file exists but cannot be read when the kernel was booted with psi=0.
    if (psi_.readInto(text_)) {
        // Stall text without a "some" line falls through to the meminfo judgement.
        if (auto stall = levelFromStall(text_)) return stall;
    }
    if (meminfo_.readInto(text_)) return levelFromAvailability(text_);
    return std::nullopt;
}

}  // namespace corvane::LinuxMemoryPressure
