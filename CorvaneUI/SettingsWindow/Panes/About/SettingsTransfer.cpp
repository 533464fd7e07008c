#include "CorvaneUI/SettingsWindow/Panes/About/SettingsTransfer.h"

#include "CorvaneKit/Settings/SettingsFiles.h"
#include "CorvaneKit/Settings/SettingsStore.h"

namespace corvane::SettingsTransfer {

std::string exportedSentence(std::string_view fileName) { return "Exported to " + std::string(fileName) + "."; }

std::string exportFailedSentence(std::string_view reason) { return "Could not export: " + std::string(reason); }

std::string importedSentence(std::string_view fileName) { return "Imported from " + std::string(fileName) + "."; }

std::string importFailedSentence(std::string_view fileName) {
    return std::string(fileName) + " is not a settings file Rezavodi can read. Your settings are unchanged.";
}

TransferResult exportSettings(const SettingsStore& store, const std::filesystem::path& destination) {
    const auto document = store.exportJSON();
    if (!document) return {exportFailedSentence(document.error().message), true};
    const Status written = SettingsFiles::writeAtomically(destination, *document);
    if (!written) return {exportFailedSentence(written.error().message), true};
    return {exportedSentence(destination.filename().string()), false};
}

TransferResult importSettings(SettingsStore& store, const std::filesystem::path& source) {
    const std::string name = source.filename().string();
    // The reader refuses anything but a plain file and stops at a length no
    // settings document reaches, so a device or a huge file is never read whole.
    const auto bytes = SettingsFiles::read(source);
    if (!bytes) return {importFailedSentence(name), true};
    if (!store.importJSON(*bytes)) return {importFailedSentence(name), true};
    return {importedSentence(name), false};
}

}  // namespace corvane::SettingsTransfer
