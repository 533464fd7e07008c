#include "Rezavodi/DiagnosticsCLI.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <stdlib.h>

#include "CorvaneKit/Model/CollectorID.h"
#include "CorvaneKit/Probe/MetricProbe.h"

namespace corvane::DiagnosticsCLI {

namespace {

std::string knownCollectors() {
    std::string joined;
    for (CollectorID id : allCases<CollectorID>()) {
        if (!joined.empty()) joined += ", ";
        joined += rawValue(id);
    }
    return joined;
}

void write(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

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

void runProbe(const std::vector<std::string>& words) {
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
                if (const auto seconds = parseSeconds(value)) interval = *seconds;
            }
        } else if (word == "--verbose") {
            verbose = true;
        } else if (const auto id = fromRawValue<CollectorID>(word)) {
            collectors.insert(*id);
        } else {
            write(stderr, "unknown collector '" + word + "'. Known: " + knownCollectors() + "\n");
            std::exit(2);
        }
    }
    if (collectors.empty()) collectors = allCollectors();

    const MetricProbe::Options options(std::move(collectors), repeatCount, interval, verbose);
    write(stdout, MetricProbe::run(options) + "\n");
}

}  // namespace

const std::string& usage() {
    static const std::string text = [] {
        std::string s =
            "Rezavodi — macOS system statistics\n"
            "\n"
            "  Rezavodi                                launch the menu bar app\n"
            "  Rezavodi --probe [collectors…] [flags]  sample collectors and print results\n"
            "  Rezavodi --render [surfaces…] [flags]   render UI surfaces to PNG (no screen needed)\n"
            "\n"
            "Probe collectors:\n"
            "  ";
        s += knownCollectors();
        s += "\n"
             "  (omit to probe everything)\n"
             "\n"
             "Probe flags:\n"
             "  --repeat N      number of samples (default 2; rate metrics need at least 2)\n"
             "  --interval S    seconds between samples (default 1)\n"
             "  --verbose       print every sample, not just the last\n"
             "\n"
             "Render surfaces:  menuBar, panel, desktopWidget, settings   (omit for all)\n"
             "Render flags:\n"
             "  --out DIR       output directory (default ./render)\n"
             "  --scenario S    nominal | underLoad | charging | degraded | pending  (omit for all)\n"
             "  --light / --dark   appearance (omit for both)\n"
             "  --scale N       backing scale, repeatable (omit for 1 and 2)\n"
             "  --tint C        metric colour as #RRGGBB or r,g,b; the panel stays monochrome\n"
             "\n"
             "Examples:\n"
             "  Rezavodi --probe cpu --repeat 5 --interval 1 --verbose\n"
             "  Rezavodi --probe network disk\n"
             "  Rezavodi --render panel --scenario nominal --dark --scale 2 --out /tmp/shots";
        return s;
    }();
    return text;
}

bool runIfRequested(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2) return false;  // nothing after the executable's path
    const std::string& command = arguments[1];
    const std::vector<std::string> rest(arguments.begin() + 2, arguments.end());
    if (command == "--probe") {
        runProbe(rest);
        return true;
    }
    if (command == "--help" || command == "-h") {
        write(stdout, usage() + "\n");
        return true;
    }
    return false;
}

}  // namespace corvane::DiagnosticsCLI
