/*
 * Finds a named line in a procfs text and parses numbers from it in place. lineAfter locates the
 * line, column walks its blank-separated fields, and memInfoBytes adds a unit check and the
 * conversion from kibibytes.
 */
#include "CorvaneKit/Platform/Linux/ProcFields.h"

#include <charconv>
#include <limits>

namespace corvane::ProcFields {

namespace {

// The rest of the line that starts with `name` followed by ':' or a blank.
std::optional<std::string_view> lineAfter(std::string_view text, std::string_view name) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Requiring a separator right after the name keeps "Mem" from matching "MemTotal:"; a line
        // holding only the name never matches.
        if (line.size() > name.size() && line.compare(0, name.size(), name) == 0) {
            const char separator = line[name.size()];
            if (separator == ':' || separator == ' ' || separator == '\t') return line.substr(name.size() + 1);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<uint64_t> column(std::string_view text, std::string_view name, size_t index) {
    auto rest = lineAfter(text, name);
    if (!rest) return std::nullopt;
    std::string_view line = *rest;
    // Each pass skips blanks and then one field; running out of fields before reaching `index`
    // gives absent.
    for (size_t i = 0;; ++i) {
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) return std::nullopt;
        line.remove_prefix(first);
        const size_t last = std::min(line.find_first_of(" \t"), line.size());
        if (i == index) {
            uint64_t result = 0;
            const auto [ptr, ec] = std::from_chars(line.data(), line.data() + last, result);
            // A field with trailing non-digits, such as "8000kB", is rejected rather than read in
            // part.
            if (ec != std::errc() || ptr != line.data() + last) return std::nullopt;
            return result;
        }
        line.remove_prefix(last);
    }
}

std::optional<uint64_t> value(std::string_view text, std::string_view name) { return column(text, name, 0); }

std::optional<uint64_t> memInfoBytes(std::string_view text, std::string_view name) {
    const auto rest = lineAfter(text, name);
    if (!rest) return std::nullopt;
    const auto kib = column(text, name, 0);
    // The bound is checked before multiplying so the product cannot wrap.
    if (!kib || *kib > std::numeric_limits<uint64_t>::max() / 1024) return std::nullopt;
    // The number must be followed by its unit and nothing else.
    std::string_view line = *rest;
    // "MemTotal:  8000 kB" gives 8000 * 1024 = 8192000 bytes; only blanks or a "\r" may follow the
    // unit.
    const size_t unit = line.rfind(" kB");
    if (unit == std::string_view::npos) return std::nullopt;
    line.remove_prefix(unit + 3);
    if (line.find_first_not_of(" \t\r") != std::string_view::npos) return std::nullopt;
    return *kib * 1024;
}

}  // namespace corvane::ProcFields
