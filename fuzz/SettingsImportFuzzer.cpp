// Imports fuzzed bytes into a store whose folder holds a saved document and a
// backup. Bytes are imported when they read as a document that, repaired and
// written out (compactly when the indented text is too long), fits a settings
// file. A rejected import changes nothing: not the
// document, not the revision, not a byte of either file, and no file appears. An
// accepted one is the repaired document, saved at once, with the previous file
// as the backup.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Settings/Settings.h"
#include "CorvaneKit/Settings/SettingsFiles.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SettingsSupport.h"

using namespace corvane;

namespace {

const fuzz::ScratchFolder& folder() {
    static const fuzz::ScratchFolder scratch;
    return scratch;
}

// A saved document that differs from the defaults, so an import that silently
// fell back to them would show.
const std::string& savedDocument() {
    static const std::string bytes = [] {
        Settings settings;
        settings.general.updateInterval = 2.5;
        settings.charts.historyDuration = 300;
        settings.desktopWidget.opacity = 0.8;
        return SettingsStore::sanitize(settings).encode().value();
    }();
    return bytes;
}

const std::string& backupDocument() {
    static const std::string bytes = Settings{}.encode().value();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto& scratch = folder();
    scratch.reset();
    const auto file = scratch.path() / "settings.json";
    const auto backup = scratch.path() / "settings.backup.json";
    fuzz::writeFile(file, savedDocument());
    fuzz::writeFile(backup, backupDocument());
    const std::string listing = scratch.listing();

    VirtualTime time;
    auto mainQueue = time.makeMainQueue();
    auto saveQueue = time.makeExecutor();
    SettingsStore store(*mainQueue, *saveQueue, scratch.path(), 0.1);
    FUZZ_CHECK(!store.loadDiagnostic());
    const Settings before = store.settings();
    const uint64_t revisionBefore = store.revision();

    const auto expected = Settings::decode(bytes);
    // Taken only when the store can read it back once written.
    bool acceptable = static_cast<bool>(expected);
    if (acceptable) {
        const Settings repaired = SettingsStore::sanitize(expected.value());
        const auto fits = [](const Expected<std::string>& written) {
            return written && written->size() <= SettingsFiles::maximumReadBytes;
        };
        acceptable = fits(repaired.encode()) || fits(repaired.encodeCompact());
    }
    const Status result = store.importJSON(bytes);
    time.runUntilIdle();
    FUZZ_CHECK(static_cast<bool>(result) == acceptable);

    if (!result) {
        FUZZ_CHECK(!result.error().message.empty());
        FUZZ_CHECK(store.settings() == before);
        FUZZ_CHECK(store.revision() == revisionBefore);
        FUZZ_CHECK(fuzz::readFile(file) == savedDocument());
        FUZZ_CHECK(fuzz::readFile(backup) == backupDocument());
        FUZZ_CHECK(scratch.listing() == listing);
        return 0;
    }

    const Settings imported = SettingsStore::sanitize(expected.value());
    FUZZ_CHECK(fuzz::withNumberedIDs(store.settings()) == fuzz::withNumberedIDs(imported));
    FUZZ_CHECK(store.revision() == revisionBefore + (store.settings() == before ? 0 : 1));
    const auto saved = fuzz::readFile(file);
    FUZZ_CHECK(saved);
    const auto reread = Settings::decode(*saved);
    FUZZ_CHECK(reread && reread.value() == store.settings());
    FUZZ_CHECK(fuzz::readFile(backup) == savedDocument());
    return 0;
}
