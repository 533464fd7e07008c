/*
 * Keeps the program's update state in step with an update framework. The constructor points the
 * framework's delegates at its hooks and reminders. Their callbacks go through note() and merge()
 * into setPending(), which stores the pending record in the defaults and publishes it. A staged
 * update's install action is held together with its build, and runs from the panel row or, once
 * start() registers for display sleep and screen lock, without asking. Each callback checks a weak
 * reference to lifetime_, which the destructor resets first.
 */
#include "CorvaneUI/Services/SoftwareUpdater.h"

#include <algorithm>
#include <utility>

#include "CorvaneKit/Update/BuildVersion.h"
#include "CorvaneKit/Update/UserDefaults.h"
#include "CorvaneUI/Services/WindowLog.h"

namespace corvane {

SoftwareUpdater::SoftwareUpdater(UserDefaults& defaults, std::unique_ptr<UpdateFramework> framework,
                                 std::optional<std::string> runningBuild, SystemEvents* events)
    : defaults_(defaults), hooks_(defaults), framework_(std::move(framework)), events_(events) {
    framework_->setDelegates(&hooks_, &reminders_);
    checksAutomatically_.set(framework_->checksAutomatically());
    installsAutomatically_.set(framework_->downloadsAutomatically());

    // A stored record comes back at the available stage whatever it was saved at, since load()
    // reads only version and build. It is dropped unless BuildVersion calls it newer than the
    // running build.
    if (const std::optional<PendingUpdate> stored = load(defaults_);
        stored && shouldRestore(stored->build, runningBuild)) {
        setPending(*stored);
        WindowLog::log([&] { return "update restored version=" + stored->version + " build=" + stored->build; });
    }

    // Each hook holds lifetime_ only weakly: once the destructor resets it, a callback the
    // framework still delivers returns without touching members.
    hooks_.onFound = [this, alive = std::weak_ptr<const int>(lifetime_)](const UpdateItem& item) {
        if (!alive.expired()) note(item, PendingUpdate::Stage::available);
    };
    hooks_.onDownloaded = [this, alive = std::weak_ptr<const int>(lifetime_)](const UpdateItem& item) {
        if (!alive.expired()) note(item, PendingUpdate::Stage::downloaded);
    };
    hooks_.onStaged = [this, alive = std::weak_ptr<const int>(lifetime_)](const UpdateItem& item,
                                                                         std::function<void()> installNow) {
        if (alive.expired()) return;
        note(item, PendingUpdate::Stage::ready);
        // note() runs first, so setPending() drops an action held for a different build before
        // this one takes its place.
        installStaged_ = std::move(installNow);
        installStagedBuild_ = item.versionString;
    };
    hooks_.onChoice = [this, alive = std::weak_ptr<const int>(lifetime_)](UpdateChoice choice) {
        if (!alive.expired()) resolve(choice);
    };
    hooks_.onNothingFound = weakly([](SoftwareUpdater& u) { u.setPending(std::nullopt); });
    hooks_.onCycleFinished = [this, alive = std::weak_ptr<const int>(lifetime_)](const std::optional<std::string>& text) {
        if (alive.expired()) return;
        // A cycle with no failure text clears a failure shown from an earlier cycle; sync() then
        // picks up the new last-check time.
        lastCheckFailure_.set(text);
        sync();
    };
    // A failed install is shown where a failed check is: in the General pane.
    hooks_.onInstallFailed = [this, alive = std::weak_ptr<const int>(lifetime_)](const std::string& text) {
        if (alive.expired()) return;
        lastCheckFailure_.set(text);
        // A failure for a build other than the held one only updates the shown text and leaves the
        // pending row as it is.
        if (!pending_.value() || pending_.value()->build != installStagedBuild_) return;
        // The staged file is gone or bad: the row offers a fresh download again.
        installStaged_ = nullptr;
        // This calls setPending() directly because merge() keeps the greater of the two stages and
        // could not lower it. The build is unchanged, so setPending() would not have dropped the
        // action itself.
        setPending(PendingUpdate{pending_.value()->version, pending_.value()->build, PendingUpdate::Stage::available});
    };
    reminders_.onOffered = [this, alive = std::weak_ptr<const int>(lifetime_)](const UpdateItem& item,
                                                                              PendingUpdate::Stage stage) {
        if (!alive.expired()) note(item, stage);
    };
}

SoftwareUpdater::~SoftwareUpdater() {
    // Reset first so that callbacks run from the steps below, or queued after them, see an expired
    // lifetime and do nothing.
    lifetime_.reset();
    framework_->setDelegates(nullptr, nullptr);
    if (events_)
        for (const SystemEvents::Token token : unattendedObservers_) events_->remove(token);
}

std::function<void()> SoftwareUpdater::weakly(std::function<void(SoftwareUpdater&)> work) {
    return [this, alive = std::weak_ptr<const int>(lifetime_), work = std::move(work)] {
        if (!alive.expired()) work(*this);
    };
}

void SoftwareUpdater::start() {
    framework_->start();
    sync();
    // The token lives in observation_; each canCheck change re-reads every mirrored property, not
    // only canCheck_.
    observation_ = framework_->canCheck().subscribe(
        [this, alive = std::weak_ptr<const int>(lifetime_)](const bool&) {
            if (!alive.expired()) sync();
        });
    if (!framework_->canCheck().value())  // nothing runs yet, so only a missing feed address stops a check
        WindowLog::log([] { return std::string("update checks off: no feed address is set"); });
    observeUnattended();
}

void SoftwareUpdater::sync() {
    canCheck_.set(framework_->canCheck().value());
    lastCheck_.set(framework_->lastCheck());
    checksAutomatically_.set(framework_->checksAutomatically());
    installsAutomatically_.set(framework_->downloadsAutomatically());
}

void SoftwareUpdater::setChecksAutomatically(bool on) {
    framework_->setChecksAutomatically(on);
    // The observable takes what the framework reports back, not `on`, so it shows the framework's
    // own value.
    checksAutomatically_.set(framework_->checksAutomatically());
}

void SoftwareUpdater::setInstallsAutomatically(bool on) {
    framework_->setDownloadsAutomatically(on);
    installsAutomatically_.set(framework_->downloadsAutomatically());
}

void SoftwareUpdater::checkForUpdates() { framework_->checkForUpdates(); }

void SoftwareUpdater::installPending() {
    if (installStaged_) {
        WindowLog::log([] { return std::string("update install requested from the row"); });
        // Calling through the copy keeps the callable alive even if a hook it triggers clears
        // installStaged_.
        const auto action = installStaged_;  // the action may replace what it was held in
        action();
        return;
    }
    checkForUpdates();
}

// With nothing pending or a different build, incoming replaces current whole. For the same build
// the version comes from incoming and the stage is the greater of the two, so a lower-stage report
// cannot lower the record.
PendingUpdate SoftwareUpdater::merge(const std::optional<PendingUpdate>& current, const PendingUpdate& incoming) {
    if (!current || current->build != incoming.build) return incoming;
    PendingUpdate merged = incoming;
    merged.stage = std::max(current->stage, incoming.stage);
    return merged;
}

// An empty stored build or an unknown running build never restores; otherwise BuildVersion
// decides.
bool SoftwareUpdater::shouldRestore(const std::string& pendingBuild, const std::optional<std::string>& runningBuild) {
    if (pendingBuild.empty() || !runningBuild) return false;
    return BuildVersion::isNewer(pendingBuild, *runningBuild);
}

// A missing record, a non-object value, or a missing or non-string version or build yields
// nothing.
std::optional<PendingUpdate> SoftwareUpdater::load(const UserDefaults& defaults) {
    const nlohmann::json* record = defaults.object(pendingKey);
    if (!record || !record->is_object()) return std::nullopt;
    const auto version = record->find("version");
    const auto build = record->find("build");
    if (version == record->end() || !version->is_string() || build == record->end() || !build->is_string())
        return std::nullopt;
    return PendingUpdate{version->get<std::string>(), build->get<std::string>(), PendingUpdate::Stage::available};
}

// Only version and build are written; the stage is not kept, which is why load() always returns
// available.
void SoftwareUpdater::store(const std::optional<PendingUpdate>& update, UserDefaults& defaults) {
    if (!update) {
        defaults.remove(pendingKey);
        return;
    }
    defaults.set(pendingKey, nlohmann::json{{"version", update->version}, {"build", update->build}});
}

void SoftwareUpdater::setPending(std::optional<PendingUpdate> update) {
    // A held install belongs to one build: once that build no longer waits (the
    // user skipped it, none was found, or a newer one replaced it), a display
    // sleep must not install it.
    if (installStaged_ && (!update || update->build != installStagedBuild_)) {
        installStaged_ = nullptr;
        installStagedBuild_.clear();
        WindowLog::log([] { return std::string("update staged install dropped"); });
    }
    store(update, defaults_);
    pending_.set(std::move(update));
}

void SoftwareUpdater::note(const UpdateItem& item, PendingUpdate::Stage stage) {
    const PendingUpdate incoming{item.displayVersion, item.versionString, stage};
    setPending(merge(pending_.value(), incoming));
    WindowLog::log([&] {
        return "update pending version=" + item.displayVersion + " build=" + item.versionString +
               " stage=" + std::string(PendingUpdate::stageName(stage));
    });
}

// Only a skip changes state; installing or putting off leaves the record pending, so the row keeps
// offering it.
void SoftwareUpdater::resolve(UpdateChoice choice) {
    switch (choice) {
    case UpdateChoice::skip:
        WindowLog::log([] { return std::string("update skipped by the user"); });
        setPending(std::nullopt);
        return;
    case UpdateChoice::install:
        WindowLog::log([] { return std::string("update taken up by the user"); });
        return;
    case UpdateChoice::dismiss:
        WindowLog::log([] { return std::string("update put off by the user"); });
        return;
    }
}

// Both tokens are kept so the destructor can remove them; without events_ nothing registers and
// unattended installs never happen.
void SoftwareUpdater::observeUnattended() {
    if (!events_) return;
    unattendedObservers_.push_back(events_->observe(
        SystemEvents::Event::screensDidSleep, weakly([](SoftwareUpdater& u) { u.installIfUnattended("display slept"); })));
    unattendedObservers_.push_back(events_->observe(
        SystemEvents::Event::screenLocked, weakly([](SoftwareUpdater& u) { u.installIfUnattended("screen locked"); })));
}

void SoftwareUpdater::installIfUnattended(std::string_view reason) {
    // With no held action, a sleep or lock while the update is only available or downloaded
    // installs nothing.
    if (!installStaged_) return;
    WindowLog::log([&] { return "update installing unattended reason=" + std::string(reason); });
    const auto action = installStaged_;
    action();
}

}  // namespace corvane
