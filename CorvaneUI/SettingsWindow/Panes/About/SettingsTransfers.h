#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneUI/SettingsWindow/Panes/About/SettingsTransfer.h"

namespace corvane {

class SettingsStore;

// The exports and imports of the settings document, and what the last of them
// said, apart from any pane: the settings window's controller keeps one for the
// life of the program, so an import still being read when its pane goes
// (another pane is chosen, the window closes) is still under way for every
// About pane built after it, and each of them shows how it ended. One import
// runs at a time. Main thread only.
class SettingsTransfers {
public:
    struct State {
        // The shown name of the file being imported, while one is.
        std::optional<std::string> importing;
        // The sentence on the last export or import that ended; none until one
        // did, and none again once a new import starts.
        std::optional<TransferResult> sentence;

        bool operator==(const State&) const = default;
    };

    // `store` must outlive it. An import still under way when it goes is still
    // applied by the store; only its sentence is lost.
    explicit SettingsTransfers(SettingsStore& store);
    ~SettingsTransfers();
    SettingsTransfers(const SettingsTransfers&) = delete;
    SettingsTransfers& operator=(const SettingsTransfers&) = delete;

    const State& state() const { return state_.value(); }
    const Observable<State>& observableState() const { return state_; }
    bool isImporting() const { return state().importing.has_value(); }

    // Writes the current document to `destination` and says how that went; an
    // import under way goes on.
    void exportTo(const std::filesystem::path& destination);
    // Starts the import of `source`, read and checked off the main thread:
    // false, and nothing happens, while another import is under way.
    bool startImport(const std::filesystem::path& source);

private:
    SettingsStore& store_;
    Observable<State> state_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

}  // namespace corvane
