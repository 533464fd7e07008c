#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace corvane {

class SettingsStore;

// The sentence that reports the last export or import, and whether it tells of a
// failure (shown as a caution then, else as a footnote).
struct TransferResult {
    std::string sentence;
    bool failed = false;

    bool operator==(const TransferResult&) const = default;
};

// Copying the whole settings document to a file the user chose, and back.
namespace SettingsTransfer {

inline constexpr std::string_view exportFileName = "Rezavodi Settings.json";

// Writes the current document to `destination` through a temporary file renamed
// over it, so a failed export leaves nothing half-written (and an existing file
// as it was). The failure sentence carries the system's reason.
TransferResult exportSettings(const SettingsStore& store, const std::filesystem::path& destination);

// Replaces the settings with the document in `source`. Anything that keeps it
// from being read (missing, a folder, unreadable, too long) or from being a
// settings document (not JSON, not an object) leaves the settings and their
// files untouched, and gets the same sentence: what the file held is not shown.
// A document with more readouts or widget modules than any settings may hold
// is refused with a sentence that says so. One taken but not written to the
// settings file (see SettingsStore::ImportResult::notSaved) is reported as a
// failure that says so, and why. One taken without entries a settings file
// does not keep (a colour under too long a name, a shortcut binding too large)
// says what it left out, in the words a start uses, as a caution.
TransferResult importSettings(SettingsStore& store, const std::filesystem::path& source);

// The same, with the file read and checked on the store's save queue while the
// window goes on answering; the settings are replaced, and `done` hears the
// sentence, on the main thread.
void importSettingsInBackground(SettingsStore& store, const std::filesystem::path& source,
                                std::function<void(TransferResult)> done);

// A file's name as the sentences show it: a name may hold any byte but "/", and
// one that is no UTF-8 or holds a line feed or another control character, a
// direction control or a line separator is shown with U+FFFD in their place.
std::string shownName(const std::filesystem::path& file);

// The sentences, by the file's name.
std::string exportedSentence(std::string_view fileName);
std::string exportFailedSentence(std::string_view reason);
std::string importedSentence(std::string_view fileName);
// Taken, but not written to the settings file: the store's reason follows.
std::string importedNotSavedSentence(std::string_view fileName, std::string_view reason);
std::string importFailedSentence(std::string_view fileName);
std::string importingSentence(std::string_view fileName);
std::string tooManyReadoutsSentence(std::string_view fileName);
// A document that, written out even compactly, would be longer than a settings
// file may be.
std::string tooLongSentence(std::string_view fileName);
std::string tooManyWidgetModulesSentence(std::string_view fileName);

}  // namespace SettingsTransfer

}  // namespace corvane
