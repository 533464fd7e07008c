// Loads a settings folder whose settings file and backup hold fuzzed bytes.
//
// Input layout: one byte of flags (bit 0: the settings file exists, bit 1: the
// backup exists), a little-endian 16-bit length, that many bytes of settings file
// (fewer when the input ends first), then the backup's bytes.
//
// Loading never crashes, and the user's file is never lost without a diagnostic:
// a file that reads is used and left alone; one that reads only without the
// readouts or widget modules beyond their bounds is used so, and one that does
// not read at all is replaced by its backup or the defaults; either of the last
// two is kept, byte for byte, under the name the diagnostic gives (or, where it
// could not be set aside, still in place), and the document used instead is
// written in its place at once. A save after loading keeps a file that read as
// the backup.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Settings/Settings.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SettingsSupport.h"

using namespace corvane;

namespace {

const fuzz::ScratchFolder& folder() {
    static const fuzz::ScratchFolder scratch;
    return scratch;
}

// The file name the diagnostic says the file was kept under ("The old file was
// kept at …", "The unreadable file was kept at …").
std::optional<std::string> keptName(const std::string& diagnostic) {
    constexpr std::string_view lead = " was kept at ";
    constexpr std::string_view end = ".json.";
    const auto at = diagnostic.find(lead);
    if (at == std::string::npos) return std::nullopt;
    const auto start = at + lead.size();
    const auto stop = diagnostic.find(end, start);
    if (stop == std::string::npos) return std::nullopt;
    return diagnostic.substr(start, stop + end.size() - 1 - start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const bool hasFile = data[0] & 1;
    const bool hasBackup = data[0] & 2;
    const size_t fileLength = std::min<size_t>(data[1] | (size_t{data[2]} << 8), size - 3);
    const std::string fileBytes(reinterpret_cast<const char*>(data) + 3, fileLength);
    const std::string backupBytes(reinterpret_cast<const char*>(data) + 3 + fileLength, size - 3 - fileLength);

    const auto& scratch = folder();
    scratch.reset();
    const auto file = scratch.path() / "settings.json";
    const auto backup = scratch.path() / "settings.backup.json";
    if (hasFile) fuzz::writeFile(file, fileBytes);
    if (hasBackup) fuzz::writeFile(backup, backupBytes);

    // Read as a start reads: whatever is more than a document keeps is left out.
    const auto startsWith = [](const std::string& bytes) {
        return Settings::read(bytes, SettingsFiles::maximumReadBytes, Settings::Surplus::leftOut);
    };
    const SettingsReading fileReading = hasFile ? startsWith(fileBytes) : SettingsReading{};
    const bool usedAsItIs = fileReading.document && !fileReading.leftSomethingOut();
    const auto backupDocument = hasBackup ? startsWith(backupBytes).document : Expected<Settings>(Error{"absent"});

    VirtualTime time;
    auto mainQueue = time.makeMainQueue();
    auto saveQueue = time.makeExecutor();
    SettingsStore store(*mainQueue, *saveQueue, scratch.path(), 0.1);
    const auto& diagnostic = store.loadDiagnostic();

    // Whatever was loaded is a repaired document that can be saved.
    FUZZ_CHECK(SettingsStore::sanitize(store.settings()) == store.settings());
    FUZZ_CHECK(store.settings().encode());
    // Loading never touches the backup.
    FUZZ_CHECK(fuzz::readFile(backup) == (hasBackup ? std::optional(backupBytes) : std::nullopt));
    // A file kept aside is replaced by the document in use before the start goes
    // on, when that document can be written.
    if (diagnostic && keptName(*diagnostic) && store.exportJSON()) {
        const auto written = fuzz::readFile(file);
        FUZZ_CHECK(written);
        const auto writtenDocument = Settings::decode(*written);
        FUZZ_CHECK(writtenDocument && writtenDocument.value() == store.settings());
    }

    if (!hasFile) {
        FUZZ_CHECK(!diagnostic);
        FUZZ_CHECK(fuzz::withNumberedIDs(store.settings()) == fuzz::withNumberedIDs(Settings{}));
        FUZZ_CHECK(!fuzz::readFile(file));
    } else if (usedAsItIs) {
        FUZZ_CHECK(!diagnostic);
        FUZZ_CHECK(fuzz::withNumberedIDs(store.settings()) ==
                   fuzz::withNumberedIDs(SettingsStore::sanitize(fileReading.document.value())));
        FUZZ_CHECK(fuzz::readFile(file) == fileBytes);
    } else if (fileReading.document) {
        FUZZ_CHECK(diagnostic);
        FUZZ_CHECK(fuzz::withNumberedIDs(store.settings()) ==
                   fuzz::withNumberedIDs(SettingsStore::sanitize(fileReading.document.value())));
        if (const auto name = keptName(*diagnostic)) {
            FUZZ_CHECK(fuzz::readFile(scratch.path() / *name) == fileBytes);
        } else {
            FUZZ_CHECK(fuzz::readFile(file) == fileBytes);
        }
    } else {
        FUZZ_CHECK(diagnostic);
        if (backupDocument) {
            FUZZ_CHECK(fuzz::withNumberedIDs(store.settings()) ==
                       fuzz::withNumberedIDs(SettingsStore::sanitize(backupDocument.value())));
            // Kept aside before the backup's document is saved over it.
            if (const auto name = keptName(*diagnostic)) {
                FUZZ_CHECK(fuzz::readFile(scratch.path() / *name) == fileBytes);
            } else {
                FUZZ_CHECK(fuzz::readFile(file) == fileBytes);
            }
        } else {
            FUZZ_CHECK(fuzz::withNumberedIDs(store.settings()) == fuzz::withNumberedIDs(Settings{}));
            if (const auto name = keptName(*diagnostic)) {
                FUZZ_CHECK(fuzz::readFile(scratch.path() / *name) == fileBytes);
            } else {
                FUZZ_CHECK(fuzz::readFile(file) == fileBytes);  // not kept elsewhere, so left in place
            }
        }
    }

    // A save after loading: the settings file reads back as the store's document,
    // and a file that read before is now the backup.
    store.flush();
    const auto saved = fuzz::readFile(file);
    FUZZ_CHECK(saved);
    const auto savedDocument = Settings::decode(*saved);
    FUZZ_CHECK(savedDocument && savedDocument.value() == store.settings());
    if (hasFile && usedAsItIs) FUZZ_CHECK(fuzz::readFile(backup) == fileBytes);
    return 0;
}
