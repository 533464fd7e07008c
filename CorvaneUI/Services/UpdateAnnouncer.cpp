/*
 * Posts one notification per new pending update version and records that version in the defaults
 * under announcedKey, so the same version is not announced again. start() builds a change tracker
 * over the pending update, the automatic-install switch and the notification permission, registers
 * the click handler, starts a loop that re-runs announceIfNeeded on each change, and announces
 * once at once. stop() and the destructor remove the click handler. The lifetime_ token lets the
 * loop's callback detect that the announcer is being destroyed.
 */
#include "CorvaneUI/Services/UpdateAnnouncer.h"

#include "CorvaneKit/Update/UserDefaults.h"
#include "CorvaneUI/Services/NotificationAuthority.h"
#include "CorvaneUI/Services/SoftwareUpdater.h"
#include "CorvaneUI/Services/WindowLog.h"

namespace corvane {

UpdateAnnouncer::UpdateAnnouncer(SoftwareUpdater& updates, NotificationAuthority& authority, UserDefaults& defaults,
                                 MainQueue& mainQueue, std::optional<std::string> runningVersion)
    : updates_(updates),
      authority_(authority),
      defaults_(defaults),
      mainQueue_(mainQueue),
      runningVersion_(std::move(runningVersion)) {}

UpdateAnnouncer::~UpdateAnnouncer() {
    // Expiring the token first means any loop callback run after this point sees alive.expired()
    // and returns without touching members that are being destroyed.
    lifetime_.reset();
    // Only a running announcer still owns the click handler, because stop() already cleared it and
    // left loop_ empty.
    if (isRunning()) authority_.onOpen(std::string(identifier), nullptr);
}

bool UpdateAnnouncer::shouldAnnounce(const std::optional<std::string>& pending,
                                     const std::optional<std::string>& announced, bool installsAutomatically) {
    // For example, pending "2.1" with announced "2.0" and manual installs gives true, announced
    // "2.1" gives false, and an empty pending string gives false.
    if (!pending || pending->empty() || installsAutomatically) return false;
    return !announced || *announced != *pending;
}

std::string UpdateAnnouncer::title(const std::string& version) { return "Rezavodi " + version + " is available"; }

std::string UpdateAnnouncer::body(const std::optional<std::string>& runningVersion) {
    return "You are running " + runningVersion.value_or("an older version") + ". Click to install it.";
}

void UpdateAnnouncer::start() {
    if (isRunning()) return;
    changes_.emplace(mainQueue_, [this](ChangeTracker& tracker) {
        // These three reads choose what the loop follows, so a change in permission also re-runs
        // announceIfNeeded and can post a version that was held back earlier.
        tracker.read(updates_.pending());
        tracker.read(updates_.installsAutomatically());
        tracker.read(authority_.observableState());
    });
    // The click asks for a check the user started, which brings the application
    // forward with the updater's window; it never installs directly.
    SoftwareUpdater* updates = &updates_;
    // The handler captures the updater and not this, so it does not depend on the announcer, which
    // relies on the updater outliving it.
    authority_.onOpen(std::string(identifier), [updates] { updates->checkForUpdates(); });
    loop_ = changes_->forEach([this, alive = std::weak_ptr<const int>(lifetime_)] {
        if (!alive.expired()) announceIfNeeded();
    });
    // The loop reacts to changes, so this call covers an update that is already pending when
    // start() runs.
    announceIfNeeded();
}

void UpdateAnnouncer::stop() {
    // The handler is removed before the loop and tracker are torn down.
    authority_.onOpen(std::string(identifier), nullptr);
    loop_.reset();
    changes_.reset();
}

void UpdateAnnouncer::announceIfNeeded() {
    const std::optional<PendingUpdate>& pending = updates_.pending().value();
    if (!pending) return;
    const std::optional<std::string> announced = defaults_.string(announcedKey);
    if (!shouldAnnounce(pending->version, announced, updates_.installsAutomatically().value())) return;
    // When the request is refused, nothing is posted or recorded, so the version stays unannounced
    // until the permission changes.
    if (!authority_.request(std::string("an available update"))) return;
    const std::string version = pending->version;  // posting may change what `pending` refers to
    authority_.post(std::string(identifier), title(version), body(runningVersion_));
    // The version is recorded only after it is posted, which keeps a refused or skipped post from
    // hiding a later attempt.
    defaults_.set(announcedKey, version);
    WindowLog::log([&] { return "update notification posted version=" + version; });
}

}  // namespace corvane
