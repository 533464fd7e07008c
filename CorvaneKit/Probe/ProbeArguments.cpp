#include "CorvaneKit/Probe/ProbeArguments.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <optional>

#include "CorvaneKit/Model/CollectorID.h"
#include "CorvaneKit/Model/UTF8.h"

namespace corvane {

std::string knownCollectors() {
    std::string joined;
    for (CollectorID id : allCases<CollectorID>()) {
        if (!joined.empty()) joined += ", ";
        joined += rawValue(id);
    }
    return joined;
}

namespace {

// A decimal integer: an optional sign, then one or more ASCII digits, fitting 64 bits.
std::optional<int64_t> parseInteger(std::string_view word) {
    std::string_view digits = word;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    const std::string text = (negative ? "-" : "") + std::string(digits);
    int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// strtod in the "C" locale, whatever the user's locale: a full stop as separator.
// The whole word must be consumed, and leading white space is refused.
std::optional<double> parseSeconds(const std::string& word) {
    if (word.empty()) return std::nullopt;
    switch (word.front()) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r': return std::nullopt;
    default: break;
    }
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char* end = nullptr;
    const double value = strtod_l(word.c_str(), &end, cLocale);
    if (end != word.c_str() + word.size()) return std::nullopt;
    return value;
}

}  // namespace

Expected<MetricProbe::Options> parseProbeArguments(const std::vector<std::string>& words) {
    CollectorSet collectors;
    int64_t repeatCount = 2;
    double interval = 1.0;
    bool verbose = false;

    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--repeat" || word == "--interval") {
            // The next word is the value, consumed whether or not it reads.
            const std::string value = i + 1 < words.size() ? words[i + 1] : std::string();
            ++i;
            if (word == "--repeat") {
                if (const auto count = parseInteger(value)) repeatCount = *count;
            } else {
                if (const auto secs = parseSeconds(value)) interval = *secs;
            }
        } else if (word == "--verbose") {
            verbose = true;
        } else if (const auto id = fromRawValue<CollectorID>(word)) {
            collectors.insert(*id);
        } else {
            // The word is echoed to the terminal: no escape sequence of it gets through.
            return Error{"unknown collector '" + utf8::displayText(word) + "'. Known: " + knownCollectors()};
        }
    }
    if (collectors.empty()) collectors = allCollectors();
    return MetricProbe::Options(std::move(collectors), repeatCount, interval, verbose);
}

}  // namespace corvane
