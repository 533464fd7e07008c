#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Update/PendingUpdate.h"
#include "CorvaneKit/Update/UpdateFramework.h"
#include "CorvaneUI/Desktop/SystemEvents.h"
#include "CorvaneUI/Services/UpdaterHooks.h"

namespace corvane {

class UserDefaults;

// The program's one view of software updates. It owns the update framework,
// answers its delegates and turns what they report into observable properties:
// the update that waits for the user (`pending`, kept in the defaults across
// launches, shown by the panel's update row and announced), and the state the
// General pane shows and sets. A staged update is installed without asking when
// the display sleeps or the screen locks. Main thread only.
class SoftwareUpdater {
public:
    static constexpr std::string_view pendingKey = "RezavodiPendingUpdate";
    static constexpr std::string_view feedKey = "RezavodiFeedURL";

    // `defaults` and `events` (optional: no unattended installs) must outlive the
    // updater. The framework is not started.
    SoftwareUpdater(UserDefaults& defaults, std::unique_ptr<UpdateFramework> framework,
                    std::optional<std::string> runningBuild, SystemEvents* events);
    ~SoftwareUpdater();
    SoftwareUpdater(const SoftwareUpdater&) = delete;
    SoftwareUpdater& operator=(const SoftwareUpdater&) = delete;

    // Starts the framework and follows it. Called once.
    void start();

    const Observable<bool>& canCheck() const { return canCheck_; }
    const Observable<std::optional<Date>>& lastCheck() const { return lastCheck_; }
    const Observable<std::optional<std::string>>& lastCheckFailure() const { return lastCheckFailure_; }
    const Observable<bool>& checksAutomatically() const { return checksAutomatically_; }
    const Observable<bool>& installsAutomatically() const { return installsAutomatically_; }
    const Observable<std::optional<PendingUpdate>>& pending() const { return pending_; }

    // Write the framework's switch, then show what it kept.
    void setChecksAutomatically(bool on);
    void setInstallsAutomatically(bool on);
    // A check the user asked for: the framework comes forward with its windows.
    void checkForUpdates();
    // The panel's update row: the staged update now, else a check.
    void installPending();
    // The feed a check would read; empty when this build has none to read.
    std::string feedAddress() const { return framework_->currentFeedAddress(); }
    // An install action is held for the pending update.
    bool hasStagedInstall() const { return static_cast<bool>(installStaged_); }

    // The incoming record, at the higher of the two stages when `current` is the same build.
    static PendingUpdate merge(const std::optional<PendingUpdate>& current, const PendingUpdate& incoming);
    // Only a newer build than the running one is brought back after a relaunch.
    static bool shouldRestore(const std::string& pendingBuild, const std::optional<std::string>& runningBuild);
    static std::optional<PendingUpdate> load(const UserDefaults& defaults);
    static void store(const std::optional<PendingUpdate>& update, UserDefaults& defaults);

private:
    void sync();
    void note(const UpdateItem& item, PendingUpdate::Stage stage);
    void resolve(UpdateChoice choice);
    void setPending(std::optional<PendingUpdate> update);
    void observeUnattended();
    void installIfUnattended(std::string_view reason);
    std::function<void()> weakly(std::function<void(SoftwareUpdater&)> work);

    Observable<bool> canCheck_{false};
    Observable<std::optional<Date>> lastCheck_{std::nullopt};
    Observable<std::optional<std::string>> lastCheckFailure_{std::nullopt};
    Observable<bool> checksAutomatically_{false};
    Observable<bool> installsAutomatically_{false};
    Observable<std::optional<PendingUpdate>> pending_{std::nullopt};
    UserDefaults& defaults_;
    UpdaterHooks hooks_;
    GentleReminders reminders_;
    std::unique_ptr<UpdateFramework> framework_;
    SystemEvents* events_;
    std::optional<ObservationToken> observation_;
    std::vector<SystemEvents::Token> unattendedObservers_;
    std::function<void()> installStaged_;
    std::string installStagedBuild_;  // the build the held action installs
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

}  // namespace corvane
