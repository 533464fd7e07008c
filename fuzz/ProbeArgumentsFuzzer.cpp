// The probe's argument rules on arbitrary words: never a crash, and either the
// options within their limits or the one error line for standard error (status 2).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CorvaneKit/Probe/ProbeArguments.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input is the words after "--probe", separated by NUL bytes.
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += static_cast<char>(data[i]);
    }
    if (size == 0) words.clear();

    const auto parsed = corvane::parseProbeArguments(words);
    if (!parsed) {
        const std::string& message = parsed.error().message;
        FUZZ_CHECK(message.rfind("unknown collector '", 0) == 0);
        FUZZ_CHECK(message.find("'. Known: cpu, memory, gpu, network, disk, power, thermal, processes, system") != std::string::npos);
        return 0;
    }
    const auto& options = *parsed;
    FUZZ_CHECK(!options.collectors.empty());
    FUZZ_CHECK(options.repeatCount >= 1);
    FUZZ_CHECK(std::isfinite(options.interval));
    FUZZ_CHECK(options.interval >= corvane::MetricProbe::minimumInterval);
    FUZZ_CHECK(options.interval <= corvane::MetricProbe::maximumInterval);
    return 0;
}
