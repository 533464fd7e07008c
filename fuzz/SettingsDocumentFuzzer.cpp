// Reads arbitrary bytes as a settings document. A document that reads, once
// repaired, must write without error and read back equal: otherwise a change the
// user made would be lost at the next save or come back different.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CorvaneKit/Settings/Settings.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "fuzz/FuzzSupport.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto decoded = Settings::decode(bytes);
    if (!decoded) return 0;

    const Settings repaired = SettingsStore::sanitize(decoded.value());
    FUZZ_CHECK(SettingsStore::sanitize(repaired) == repaired);

    const auto written = repaired.encode();
    FUZZ_CHECK(written);
    const auto reread = Settings::decode(written.value());
    FUZZ_CHECK(reread);
    FUZZ_CHECK(reread.value() == repaired);
    // Writing is deterministic: the same document gives the same bytes.
    const auto rewritten = reread.value().encode();
    FUZZ_CHECK(rewritten && rewritten.value() == written.value());
    return 0;
}
