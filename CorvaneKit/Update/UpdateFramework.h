#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Update/UpdateFeed.h"

namespace corvane {

// The update framework as the software updater sees it: one updater that checks
// a feed, downloads, verifies, stages and installs, keeps its automatic-check and
// automatic-download switches across launches, shows its own windows for checks
// the user asked for, and reports through two delegates. `Updater` is the real
// one; tests drive a fake. Main thread only.

// An update the feed offers.
struct UpdateItem {
    std::string displayVersion;  // the version shown to the user
    std::string versionString;   // the build that identifies it
    UpdateFeed feed;

    bool operator==(const UpdateItem&) const = default;
};

// How far the framework has brought an update: 0 while it is not downloaded.
struct UserUpdateState {
    int stage = 0;
    bool operator==(const UserUpdateState&) const = default;
};

// What the user chose in the framework's update window.
enum class UpdateChoice { install, skip, dismiss };

// Whether a cycle was started by the schedule or by the user.
enum class CheckKind { scheduled, userInitiated };

// An outcome of a cycle that is not a plain success. Codes of the framework's own
// domain: noUpdateFound, installationCanceled and installationDeferred do not
// count as failures.
struct UpdateError {
    std::string domain;
    int64_t code = 0;
    std::string description;

    bool operator==(const UpdateError&) const = default;

    static constexpr std::string_view frameworkDomain = "com.corvane.update";
    static constexpr int64_t noUpdateFound = 1001;
    static constexpr int64_t installationCanceled = 4007;
    static constexpr int64_t installationDeferred = 4008;
    static constexpr int64_t feedFailed = 2001;
    static constexpr int64_t downloadFailed = 3001;
    static constexpr int64_t verificationFailed = 3002;
    static constexpr int64_t installationFailed = 4001;
};

// The updater's delegate. Every call arrives on the main thread.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    // An address that replaces the built-in feed address; none for no override.
    virtual std::optional<std::string> feedAddress() { return std::nullopt; }
    virtual void foundValidUpdate(const UpdateItem&) {}
    virtual void downloadedUpdate(const UpdateItem&) {}
    // The update is verified and staged; `installNow` installs it and relaunches.
    // Answering true takes charge of the staged install.
    virtual bool stagedUpdate(const UpdateItem&, std::function<void()> /*installNow*/) { return false; }
    virtual void userChose(UpdateChoice, const UpdateItem&, UserUpdateState) {}
    virtual void foundNoUpdate(const UpdateError&) {}
    virtual void cycleFinished(CheckKind, const std::optional<UpdateError>&) {}
    // Installing a staged update failed; nothing was installed.
    virtual void installFailed(const UpdateError&) {}
};

// The delegate of the framework's own windows.
class UpdateInterfaceDelegate {
public:
    virtual ~UpdateInterfaceDelegate() = default;
    // Whether a scheduled update may be left to the program to show quietly.
    virtual bool supportsQuietReminders() { return false; }
    // Whether the framework should show a scheduled update in its own window.
    virtual bool showsScheduledUpdateItself(const UpdateItem&, bool /*immediateFocus*/) { return true; }
    // The framework is about to show an update (`showsIt`) or leaves it to the program.
    virtual void willShowUpdate(bool /*showsIt*/, const UpdateItem&, UserUpdateState) {}
    // The user looked at the update in the framework's window.
    virtual void userNoticedUpdate(const UpdateItem&) {}
};

class UpdateFramework {
public:
    virtual ~UpdateFramework() = default;

    // Both delegates must outlive the framework or be replaced by null first.
    virtual void setDelegates(UpdaterDelegate* updater, UpdateInterfaceDelegate* interface) = 0;
    // Starts scheduled checks, which follow the automatic-check switch.
    virtual void start() = 0;
    // A check can start now; observed for changes.
    virtual const Observable<bool>& canCheck() const = 0;
    virtual std::optional<Date> lastCheck() const = 0;
    virtual bool checksAutomatically() const = 0;
    virtual void setChecksAutomatically(bool on) = 0;
    virtual bool downloadsAutomatically() const = 0;
    virtual void setDownloadsAutomatically(bool on) = 0;
    // A check the user asked for: the framework shows its own windows.
    virtual void checkForUpdates() = 0;
    // The framework's ordering of builds: positive when `a` is newer than `b`.
    virtual int compareVersions(std::string_view a, std::string_view b) const = 0;
    // The feed a check would read now; empty when there is none, and then
    // nothing is ever checked.
    virtual std::string currentFeedAddress() const = 0;
};

}  // namespace corvane
