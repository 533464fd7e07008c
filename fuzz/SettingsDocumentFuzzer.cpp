// Reads arbitrary bytes as a settings document. A document that reads, once
// repaired, must write without error and read back equal: otherwise a change the
// user made would be lost at the next save or come back different.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CorvaneKit/Settings/Settings.h"
#include "CorvaneKit/Settings/SettingsCoding.h"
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
    // The document is written section by section and record by record, and a
    // save indents that text rather than writing it twice: both must come to
    // the bytes the writer makes of the whole tree.
    const auto compact = repaired.encodeCompact();
    FUZZ_CHECK(compact);
    FUZZ_CHECK(compact.value() == SettingsCoding::serializeCompact(repaired.toJSON()).value());
    FUZZ_CHECK(written.value() == SettingsCoding::serialize(repaired.toJSON()).value());
    FUZZ_CHECK(SettingsCoding::indented(compact.value()) == written.value());
    FUZZ_CHECK(SettingsCoding::indentedLength(compact.value()) == written.value().size());
    // Rules and colours are measured without being written, to cut a document
    // to what a file holds: the measure must be what the writer writes.
    for (const auto& rule : repaired.notifications.rules)
        FUZZ_CHECK(rule.compactLength() == SettingsCoding::serializeCompact(rule.toJSON())->size());
    for (const auto& [key, colour] : repaired.theme.metrics) {
        FUZZ_CHECK(colour.compactLength() == SettingsCoding::serializeCompact(colour.toJSON())->size());
        FUZZ_CHECK(SettingsCoding::compactLength(key) == SettingsCoding::serializeCompact(nlohmann::json(key))->size());
    }
    return 0;
}
