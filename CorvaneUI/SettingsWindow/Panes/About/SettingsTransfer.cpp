#include "CorvaneUI/SettingsWindow/Panes/About/SettingsTransfer.h"

#include "CorvaneKit/Model/UTF8.h"
#include "CorvaneKit/Settings/SettingsFiles.h"
#include "CorvaneKit/Settings/SettingsStore.h"

namespace corvane::SettingsTransfer {

namespace {

// Text from outside (a file's name, a system message naming a path) as the
// sentences show it: on their line, with no control character, and cleaned as
// a notification's text is, so a direction override or a line separator in it
// can neither turn the sentence's own words around nor break its line.
std::string shownText(std::string_view text) { return utf8::messageText(utf8::displayText(text)); }

}  // namespace

std::string shownName(const std::filesystem::path& file) { return shownText(file.filename().string()); }

std::string exportedSentence(std::string_view fileName) { return "Exported to " + std::string(fileName) + "."; }

std::string exportFailedSentence(std::string_view reason) { return "Could not export: " + std::string(reason); }

std::string importedSentence(std::string_view fileName) { return "Imported from " + std::string(fileName) + "."; }

std::string importedNotSavedSentence(std::string_view fileName, std::string_view reason) {
    return "Imported from " + std::string(fileName) + " and applied, but not saved. " + std::string(reason);
}

std::string importFailedSentence(std::string_view fileName) {
    return std::string(fileName) + " is not a settings file Rezavodi can read. Your settings are unchanged.";
}

std::string importingSentence(std::string_view fileName) { return "Importing " + std::string(fileName) + "…"; }

std::string tooManyReadoutsSentence(std::string_view fileName) {
    return std::string(fileName) + " holds more than " + std::to_string(MenuBarSettings::maximumItems) +
           " readouts, more than Rezavodi keeps. Your settings are unchanged.";
}

std::string tooLongSentence(std::string_view fileName) {
    return std::string(fileName) + " holds more than a settings file can hold once written out. Your settings are "
                                   "unchanged.";
}

std::string tooManyWidgetModulesSentence(std::string_view fileName) {
    return std::string(fileName) + " lists more than " + std::to_string(DesktopWidgetSettings::maximumModules) +
           " desktop widget modules, more than Rezavodi keeps. Your settings are unchanged.";
}

namespace {

TransferResult importResult(const SettingsStore::ImportResult& result, const std::string& name) {
    // Taken without some of it: said as a start says it, and shown as a caution.
    const std::string leftOut = result.status ? result.leftOutSentences(name) : std::string();
    const auto withLeftOut = [&](std::string sentence) {
        return leftOut.empty() ? std::move(sentence) : sentence + " " + leftOut;
    };
    // The reason may name the settings file's path, which may hold anything but a NUL.
    if (result.status && result.notSaved)
        return {withLeftOut(importedNotSavedSentence(name, shownText(*result.notSaved))), true};
    if (result.status) return {withLeftOut(importedSentence(name)), !leftOut.empty()};
    if (result.tooManyReadouts) return {tooManyReadoutsSentence(name), true};
    if (result.tooManyWidgetModules) return {tooManyWidgetModulesSentence(name), true};
    if (result.tooLong) return {tooLongSentence(name), true};
    return {importFailedSentence(name), true};
}

}  // namespace

TransferResult exportSettings(const SettingsStore& store, const std::filesystem::path& destination) {
    const auto document = store.exportJSON();
    if (!document) return {exportFailedSentence(document.error().message), true};
    const Status written = SettingsFiles::writeAtomically(destination, *document);
    // The reason names the path, which may hold anything but a NUL.
    if (!written) return {exportFailedSentence(shownText(written.error().message)), true};
    return {exportedSentence(shownName(destination)), false};
}

TransferResult importSettings(SettingsStore& store, const std::filesystem::path& source) {
    const std::string name = shownName(source);
    // The reader refuses anything but a plain file and stops at a length no
    // settings document reaches, so a device or a huge file is never read whole.
    const auto bytes = SettingsFiles::read(source);
    if (!bytes) return {importFailedSentence(name), true};
    return importResult(store.importDocument(*bytes), name);
}

void importSettingsInBackground(SettingsStore& store, const std::filesystem::path& source,
                                std::function<void(TransferResult)> done) {
    store.importInBackground([source] { return SettingsFiles::read(source); },
                             [name = shownName(source), done = std::move(done)](
                                 const SettingsStore::ImportResult& result) { done(importResult(result, name)); });
}

}  // namespace corvane::SettingsTransfer
