/*
 * Passes the update framework's delegate callbacks on to optional std::function fields, and skips
 * any field that is not set. Failures are logged through WindowLog. failure() turns the
 * framework's no-update, cancelled and deferred codes into "no failure", so onCycleFinished
 * receives text only for real errors. GentleReminders turns quiet offers into a PendingUpdate
 * stage for onOffered.
 */
#include "CorvaneUI/Services/UpdaterHooks.h"

#include "CorvaneKit/Update/UserDefaults.h"
#include "CorvaneUI/Services/WindowLog.h"

namespace corvane {

std::optional<std::string> UpdaterHooks::failure(const std::optional<UpdateError>& error) {
    if (!error) return std::nullopt;
    // For example, noUpdateFound in the framework domain gives nullopt, while the same code from
    // another domain returns its description.
    if (error->domain == UpdateError::frameworkDomain &&
        (error->code == UpdateError::noUpdateFound || error->code == UpdateError::installationCanceled ||
         error->code == UpdateError::installationDeferred))
        return std::nullopt;
    return error->description;
}

// Without that default set, this returns nullopt.
std::optional<std::string> UpdaterHooks::feedAddress() { return defaults_.string("RezavodiFeedURL"); }

void UpdaterHooks::foundValidUpdate(const UpdateItem& item) {
    if (onFound) onFound(item);
}

void UpdaterHooks::downloadedUpdate(const UpdateItem& item) {
    if (onDownloaded) onDownloaded(item);
}

bool UpdaterHooks::stagedUpdate(const UpdateItem& item, std::function<void()> installNow) {
    if (onStaged) onStaged(item, std::move(installNow));
    // Reports true to the framework whether or not onStaged is set.
    return true;
}

void UpdaterHooks::userChose(UpdateChoice choice, const UpdateItem&, UserUpdateState) {
    if (onChoice) onChoice(choice);
}

void UpdaterHooks::foundNoUpdate(const UpdateError&) {
    if (onNothingFound) onNothingFound();
}

void UpdaterHooks::cycleFinished(CheckKind, const std::optional<UpdateError>& error) {
    // Success and the filtered non-failures both reach onCycleFinished as nullopt, and nothing is
    // logged for them.
    const std::optional<std::string> text = failure(error);
    if (text) WindowLog::log([&] { return "update check failed: " + *text; });
    if (onCycleFinished) onCycleFinished(text);
}

void UpdaterHooks::installFailed(const UpdateError& error) {
    WindowLog::log([&] { return "update install failed: " + error.description; });
    if (onInstallFailed) onInstallFailed(error.description);
}

void GentleReminders::willShowUpdate(bool showsIt, const UpdateItem& item, UserUpdateState state) {
    // Updates that the framework shows itself are neither logged nor forwarded.
    if (showsIt) return;
    // Stage 0 maps to available, and every other value maps to downloaded.
    const PendingUpdate::Stage stage = state.stage == 0 ? PendingUpdate::Stage::available : PendingUpdate::Stage::downloaded;
    WindowLog::log([&] {
        return "update offered quietly version=" + item.displayVersion + " stage=" +
               std::string(PendingUpdate::stageName(stage));
    });
    if (onOffered) onOffered(item, stage);
}

void GentleReminders::userNoticedUpdate(const UpdateItem&) {
    WindowLog::log([] { return std::string("update shown to the user"); });
}

}  // namespace corvane
