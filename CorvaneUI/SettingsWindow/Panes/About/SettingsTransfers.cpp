/*
 * Runs exports at once and imports in the background, keeping in one observable state the import
 * under way and the last sentence.
 */
#include "CorvaneUI/SettingsWindow/Panes/About/SettingsTransfers.h"

namespace corvane {

SettingsTransfers::SettingsTransfers(SettingsStore& store) : store_(store) {}

SettingsTransfers::~SettingsTransfers() = default;

void SettingsTransfers::exportTo(const std::filesystem::path& destination) {
    // Starting from the current state keeps `importing`, so an export leaves an import under way
    // still shown.
    State next = state();
    next.sentence = SettingsTransfer::exportSettings(store_, destination);
    state_.set(std::move(next));
}

bool SettingsTransfers::startImport(const std::filesystem::path& source) {
    if (isImporting()) return false;
    // A new import replaces the last sentence.
    state_.set(State{SettingsTransfer::shownName(source), std::nullopt});
    SettingsTransfer::importSettingsInBackground(
        store_, source, [this, alive = std::weak_ptr<const int>(lifetime_)](TransferResult result) {
            // The weak pointer expires when lifetime_ dies with this object, so a result arriving
            // later is dropped instead of reaching a destroyed state_.
            if (alive.expired()) return;
            state_.set(State{std::nullopt, std::move(result)});
        });
    return true;
}

}  // namespace corvane
