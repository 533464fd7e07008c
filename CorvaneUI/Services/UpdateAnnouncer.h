#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "CorvaneKit/Dispatch/MainQueue.h"
#include "CorvaneKit/Dispatch/ObservedChanges.h"

namespace corvane {

class NotificationAuthority;
class SoftwareUpdater;
class UserDefaults;

// Tells the user once per new version, with a notification, that an update
// waits: while the updater holds a pending update of a version not announced
// before, installs are not automatic and notifications are allowed. A click on
// the notification starts a check the user asked for; it never installs. Main
// thread only.
class UpdateAnnouncer {
public:
    static constexpr std::string_view announcedKey = "RezavodiAnnouncedVersion";
    static constexpr std::string_view identifier = "update.available";

    // Everything given must outlive the announcer. `runningVersion` is the
    // version the body names; none reads "an older version".
    UpdateAnnouncer(SoftwareUpdater& updates, NotificationAuthority& authority, UserDefaults& defaults,
                    MainQueue& mainQueue, std::optional<std::string> runningVersion);
    ~UpdateAnnouncer();
    UpdateAnnouncer(const UpdateAnnouncer&) = delete;
    UpdateAnnouncer& operator=(const UpdateAnnouncer&) = delete;

    bool isRunning() const { return loop_.has_value(); }
    // Registers the click handler, follows the updater and the permission, and
    // announces at once. Nothing when already running.
    void start();
    // Removes the click handler and ends the following.
    void stop();

    static bool shouldAnnounce(const std::optional<std::string>& pending, const std::optional<std::string>& announced,
                               bool installsAutomatically);
    static std::string title(const std::string& version);
    static std::string body(const std::optional<std::string>& runningVersion);

private:
    void announceIfNeeded();

    SoftwareUpdater& updates_;
    NotificationAuthority& authority_;
    UserDefaults& defaults_;
    MainQueue& mainQueue_;
    std::optional<std::string> runningVersion_;
    std::optional<ObservedChanges> changes_;
    std::optional<ChangeLoop> loop_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

}  // namespace corvane
