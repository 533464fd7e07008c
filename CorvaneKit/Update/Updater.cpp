/*
 * Runs update cycles on the main thread. runCycle reads the feed, and onFeed ends the cycle at
 * once or passes the build to offer, download or the program's quiet reminder. download fetches
 * the archive under a deadline, verifies it and stages it, and install checks the staged file
 * again, then replaces the module and the program and relaunches. The cycle paths end in finish,
 * which clears busy_, tells the delegate and schedules the next check. Callbacks that can run
 * after the Updater is gone hold a weak pointer to lifetime_ and do nothing once it has expired.
 */
#include "CorvaneKit/Update/Updater.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "CorvaneKit/Settings/SettingsFiles.h"
#include "CorvaneKit/Update/BuildVersion.h"
#include "CorvaneKit/Update/ProgramFile.h"
#include "CorvaneKit/Update/UpdateArchive.h"

namespace corvane {

namespace {

// It is passed as the client's resource timeout for the feed request.
constexpr double feedTimeout = 30;  // seconds for the whole feed exchange
// The client's own limit on an archive transfer comes this much after the
// updater's deadline: the updater's, on the main thread, ends the cycle with its
// own words, and the client's then ends the transfer itself.
constexpr double clientGrace = 1;

// Whole seconds, rounded up: "1 second", "300 seconds".
std::string secondsText(double seconds) {
    // Example: 547.9 gives "548 seconds", 1.0 gives "1 second" and 0 gives "0 seconds".
    const auto whole = static_cast<uint64_t>(std::ceil(seconds));
    return std::to_string(whole) + (whole == 1 ? " second" : " seconds");
}

// Returns none when the file cannot be opened or a read error sets badbit.
std::optional<std::string> readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

}  // namespace

// With no delegate yet, canCheck depends only on whether the built-in address is empty.
Updater::Updater(Environment environment) : env_(std::move(environment)) { refreshCanCheck(); }

Updater::~Updater() {
    // Resetting lifetime_ first makes queued tasks, client replies and window callbacks that still
    // arrive see an expired pointer and return.
    lifetime_.reset();
    if (timer_) env_.queue->cancel(*timer_);
    if (deadline_) env_.queue->cancel(*deadline_);
}

// Captures a raw `this`, but calls `work` only after checking on the main thread that the weak
// pointer has not expired.
std::function<void()> Updater::weakly(std::function<void(Updater&)> work) {
    return [this, alive = std::weak_ptr<const int>(lifetime_), work = std::move(work)] {
        if (!alive.expired()) work(*this);
    };
}

void Updater::setDelegates(UpdaterDelegate* updater, UpdateInterfaceDelegate* interface) {
    delegate_ = updater;
    interface_ = interface;
    // The new delegate may supply a feed address, which changes canCheck.
    refreshCanCheck();
}

void Updater::start() {
    started_ = true;
    refreshCanCheck();
    // Until start runs, schedule returns without setting a timer, so no scheduled check runs
    // before it.
    schedule();
}

Date Updater::currentDate() const { return env_.now ? env_.now() : WallClock::now(); }

std::optional<Date> Updater::lastCheck() const {
    // The last check is stored as a Unix-seconds number, not a date.
    const auto seconds = env_.defaults->number(lastCheckKey);
    if (!seconds) return std::nullopt;
    return dateFromUnixSeconds(*seconds);
}

// Checking automatically defaults to on when the key was never set, while downloading
// automatically defaults to off.
bool Updater::checksAutomatically() const { return env_.defaults->boolean(checksKey).value_or(true); }

void Updater::setChecksAutomatically(bool on) {
    env_.defaults->set(checksKey, on);
    schedule();
}

bool Updater::downloadsAutomatically() const { return env_.defaults->boolean(downloadsKey).value_or(false); }

// Example: with automatic checks off, setting true stores false.
void Updater::setDownloadsAutomatically(bool on) {
    // Downloading on its own only means something while checks run on their own.
    env_.defaults->set(downloadsKey, on && checksAutomatically());
}

int Updater::compareVersions(std::string_view a, std::string_view b) const { return BuildVersion::compare(a, b); }

std::string Updater::currentFeedAddress() const {
    if (delegate_) {
        // An override that is present but empty falls back to the built-in address.
        if (auto address = delegate_->feedAddress(); address && !address->empty()) return *address;
    }
    return env_.feedAddress;
}

std::filesystem::path Updater::stagedFile() const { return env_.cacheFolder / stagedName; }

double Updater::archiveDeadline(uint64_t size) const {
    // Example with the defaults: 8123456 bytes gives 300 + 8123456/32768 ≈ 547.9 seconds.
    return env_.archiveAllowance + static_cast<double>(size) / env_.archiveFloorRate;
}

// A check is possible only while no cycle is running and there is an address to read.
void Updater::refreshCanCheck() { canCheck_.set(!busy_ && !currentFeedAddress().empty()); }

void Updater::schedule() {
    if (timer_) env_.queue->cancel(*timer_);
    timer_.reset();
    // Returning here, after the old timer is cancelled, stops scheduled checks when the switch is
    // off or no address exists.
    if (!started_ || !checksAutomatically() || currentFeedAddress().empty()) return;
    double delay = 0;
    if (const auto last = lastCheck()) {
        const double since = std::chrono::duration<double>(currentDate() - *last).count();
        // The clamp keeps the delay between 0 and a full interval, even if the clock moved
        // backwards. Example: a check 86000 s ago leaves 400 s.
        delay = std::clamp(env_.checkInterval - since, 0.0, env_.checkInterval);
    }
    if (lastAttempt_) {
        const double since = std::chrono::duration<double>(currentDate() - *lastAttempt_).count();
        // The wait is the longer of the two. Example: 400 s left on the check interval and an
        // attempt 100 s ago gives max(400, 3500) = 3500.
        delay = std::max(delay, std::clamp(env_.retryInterval - since, 0.0, env_.retryInterval));
    }
    timer_ = env_.queue->postAfter(delay, weakly([](Updater& u) {
        // The ID of the task that fired is cleared, so finish's schedule does not cancel a task
        // that already ran.
        u.timer_.reset();
        u.checkInBackground();
    }));
}

void Updater::checkForUpdates() { runCycle(CheckKind::userInitiated); }

void Updater::checkInBackground() { runCycle(CheckKind::scheduled); }

void Updater::runCycle(CheckKind kind) {
    // A request made while a cycle runs, including one from the user, is dropped without notice.
    if (busy_) return;
    const std::string address = currentFeedAddress();
    if (address.empty()) return;  // nothing to ask: canCheck says so
    busy_ = true;
    // The attempt time is recorded before any failure can occur, so a cycle that fails at once
    // still delays the next scheduled one by retryInterval.
    lastAttempt_ = currentDate();
    kind_ = kind;
    refreshCanCheck();
    if (kind == CheckKind::userInitiated && env_.windows) env_.windows->activate();
    if (!address.starts_with("https://")) {
        fail(UpdateError::feedFailed, "The update feed address " + address + " is not an https address.");
        return;
    }
    fetch(address, UpdateFeed::maxDocumentBytes, feedTimeout,
          [this](HTTPSReply reply) { onFeed(std::move(reply)); });
}

// The client answers on its own thread: the reply is sent through toMainThread, and the lifetime
// is checked there, on the thread where the Updater is destroyed.
void Updater::fetch(const std::string& url, size_t maxBytes, double resourceTimeout,
                    std::function<void(HTTPSReply)> then) {
    HTTPSRequest request;
    request.url = url;
    request.userAgent = "Rezavodi";
    // The request timeout stays fixed at 30 seconds, while the resource timeout covers the whole
    // exchange and differs for the feed and the archive.
    request.requestTimeout = 30;
    request.resourceTimeout = resourceTimeout;
    request.maxBodyBytes = maxBytes;
    env_.client->get(std::move(request), [alive = std::weak_ptr<const int>(lifetime_), toMain = env_.toMainThread,
                                          then = std::move(then)](HTTPSReply reply) {
        toMain([alive, then, reply = std::move(reply)]() mutable {
            if (!alive.expired()) then(std::move(reply));
        });
    });
}

void Updater::onFeed(HTTPSReply reply) {
    // The checks run in order: transport error, status, excess length, then parsing. Only a parsed
    // feed updates lastCheckKey, so a failed feed affects only the retry delay.
    if (reply.error) return fail(UpdateError::feedFailed, "The update feed could not be read: " + *reply.error);
    if (reply.statusCode.value_or(0) != 200)
        return fail(UpdateError::feedFailed,
                    "The update server answered " + std::to_string(reply.statusCode.value_or(0)) + " for the feed.");
    if (reply.bodyTooLarge)
        return fail(UpdateError::feedFailed, "The update feed is not a valid update document: it is too long.");
    // A missing body parses as empty text and fails as "not JSON".
    Expected<UpdateFeed> feed = UpdateFeed::parse(reply.body.value_or(""));
    if (!feed) return fail(UpdateError::feedFailed, feed.error().message);

    env_.defaults->set(lastCheckKey, static_cast<double>(unixSeconds(currentDate())));
    // Without a known running build, no feed build is ever newer.
    const bool newer = env_.runningBuild && BuildVersion::isNewer(feed->build, *env_.runningBuild);
    // A skipped build is passed over only on scheduled cycles; a check the user asks for still
    // offers it.
    const bool skipped = kind_ == CheckKind::scheduled && env_.defaults->string(skippedBuildKey) == feed->build;
    if (!newer || skipped) return noUpdate();

    const UpdateItem item{feed->version, feed->build, *feed};
    if (delegate_) delegate_->foundValidUpdate(item);
    // A find on a user check always goes to the window, whatever the download switch says.
    if (kind_ == CheckKind::userInitiated) return offer(item);
    if (downloadsAutomatically()) {
        // A build already staged is not downloaded again; installing it is left to the delegate
        // through stagedUpdate.
        if (staged_ && staged_->versionString == item.versionString) return finish(std::nullopt);
        return download(item, [this] { finish(std::nullopt); });
    }
    // A scheduled find: shown quietly by the program where it wants that, else in our window.
    if (interface_ && interface_->supportsQuietReminders() && !interface_->showsScheduledUpdateItself(item, false)) {
        interface_->willShowUpdate(false, item, stateOf(item));
        return finish(std::nullopt);
    }
    offer(item);
}

UserUpdateState Updater::stateOf(const UpdateItem& item) const {
    // Stage 1 means this very build is already staged; 0 means it is not.
    return {staged_ && staged_->versionString == item.versionString ? 1 : 0};
}

void Updater::noUpdate() {
    // The code is one of the benign ones, so finish shows no failure for it.
    const UpdateError error{std::string(UpdateError::frameworkDomain), UpdateError::noUpdateFound,
                            "You're up to date."};
    if (delegate_) delegate_->foundNoUpdate(error);
    if (kind_ == CheckKind::userInitiated && env_.windows)
        env_.windows->showUpToDate(env_.runningVersion.value_or(env_.runningBuild.value_or("")));
    finish(error);
}

void Updater::offer(const UpdateItem& item) {
    const UserUpdateState state = stateOf(item);
    // Without windows, the cycle ends with no choice made.
    if (!env_.windows) return finish(std::nullopt);
    if (interface_) interface_->willShowUpdate(true, item, state);
    // busy_ stays true until the user answers, so no other cycle starts while the window is open.
    env_.windows->offer(item, state, [this, alive = std::weak_ptr<const int>(lifetime_), item, state](UpdateChoice choice) {
        if (alive.expired()) return;
        if (interface_) interface_->userNoticedUpdate(item);
        onChoice(choice, item, state);
    });
}

void Updater::onChoice(UpdateChoice choice, const UpdateItem& item, UserUpdateState state) {
    if (delegate_) delegate_->userChose(choice, item, state);
    switch (choice) {
    case UpdateChoice::skip:
        // Storing the skipped build makes later scheduled cycles ignore it.
        env_.defaults->set(skippedBuildKey, item.versionString);
        return finish(std::nullopt);
    case UpdateChoice::dismiss:
        return finish(std::nullopt);
    case UpdateChoice::install:
        if (staged_ && staged_->versionString == item.versionString) {
            // The cycle finishes before install, so cycleFinished is reported and busy_ is cleared
            // before a relaunch can happen.
            finish(std::nullopt);
            return install(item);
        }
        return download(item, [this, item] {
            finish(std::nullopt);
            install(item);
        });
    }
}

void Updater::download(const UpdateItem& item, std::function<void()> whenStaged) {
    const uint64_t size = item.feed.size;
    const double deadline = archiveDeadline(size);
    // Each transfer gets its own number, so a reply can tell whether it belongs to the transfer
    // now under way.
    const uint64_t transfer = ++transfers_;
    // A server that trickles must not hold the cycle, and with it every later
    // check, for as long as it likes.
    deadline_ = env_.queue->postAfter(deadline, weakly([size, deadline](Updater& u) {
        u.deadline_.reset();  // the transfer's reply, should it still come, is dropped
        u.fail(UpdateError::downloadFailed, "The update could not be downloaded: its " + std::to_string(size) +
                                                " bytes did not arrive within " + secondsText(deadline) +
                                                "; nothing was installed.");
    }));
    // The body limit is the declared size, so one extra byte sets bodyTooLarge. The client's own
    // timeout ends clientGrace after the updater's deadline.
    fetch(item.feed.archiveURL, static_cast<size_t>(size), deadline + clientGrace,
          [this, item, size, transfer, whenStaged = std::move(whenStaged)](HTTPSReply reply) {
              // A reply that comes after the deadline, or from an earlier transfer, is ignored.
              if (transfer != transfers_ || !deadline_) return;  // the deadline passed first
              env_.queue->cancel(*deadline_);
              deadline_.reset();
              if (reply.error)
                  return fail(UpdateError::downloadFailed, "The update could not be downloaded: " + *reply.error);
              if (reply.statusCode.value_or(0) != 200)
                  return fail(UpdateError::downloadFailed, "The update server answered " +
                                                               std::to_string(reply.statusCode.value_or(0)) +
                                                               " for the update archive.");
              const std::string& bytes = *reply.body;
              if (reply.bodyTooLarge)
                  return fail(UpdateError::downloadFailed, "The update archive is longer than the feed says (" +
                                                               std::to_string(size) + " bytes); nothing was installed.");
              // The length must equal the declared size exactly; longer bodies were already caught
              // by bodyTooLarge.
              if (bytes.size() != size)
                  return fail(UpdateError::downloadFailed,
                              "The update archive is shorter than the feed says (" + std::to_string(bytes.size()) +
                                  " of " + std::to_string(size) + " bytes); nothing was installed.");
              // Checking length and signature first means only a signed archive is ever unpacked.
              if (!ArchiveSignature::verifyUpdate(item.feed.build, bytes, item.feed.signature, env_.publicKey))
                  return fail(UpdateError::verificationFailed,
                              "The update archive's signature is not valid for build " + item.feed.build +
                                  "; nothing was installed.");
              // downloadedUpdate fires after verification, but before the replaceability and
              // archive-layout checks that can still fail.
              if (delegate_) delegate_->downloadedUpdate(item);
              // The files are checked here so that nothing is staged that could not be installed;
              // installFiles repeats the check.
              if (auto why = ProgramFile::whyNotReplaceable(env_.programFile, env_.moduleFile))
                  return fail(UpdateError::installationFailed, *why + " Nothing was installed.");
              // Unpacking here only checks the archive's layout: the contents are discarded, and
              // install unpacks the staged file again.
              if (const Expected<UpdateArchive::Contents> contents = UpdateArchive::unpack(bytes); !contents)
                  return fail(UpdateError::installationFailed, contents.error().message + " Nothing was installed.");
              std::error_code error;
              // An error creating the folder is ignored here; the write that follows reports it.
              std::filesystem::create_directories(env_.cacheFolder, error);
              // Under a new name, then renamed: whatever stood at the staged
              // name in a folder others may write (a link above all) is
              // replaced, never written through.
              if (const std::error_code written = SettingsFiles::replaceName(stagedFile(), bytes, 0600); written)
                  return fail(UpdateError::downloadFailed, "The update could not be kept in " +
                                                               env_.cacheFolder.string() + ": " + written.message());
              // The delegate hears stagedUpdate before whenStaged ends the cycle.
              stage(item);
              whenStaged();
          });
}

void Updater::stage(const UpdateItem& item) {
    staged_ = item;
    // The delegate's answer is ignored here. The installNow it receives does nothing once the
    // Updater is gone.
    if (delegate_) delegate_->stagedUpdate(item, weakly([item](Updater& u) { u.install(item); }));
}

// install runs outside any cycle, so its failures are reported through installFailed and the
// window, not through finish. staged_ is cleared whether it succeeds or fails.
void Updater::install(const UpdateItem& item) {
    // The staged file is checked again: it sat in a folder others may write.
    const std::optional<std::string> bytes = readWhole(stagedFile());
    std::optional<std::string> failure;
    // The length and signature are checked again on the bytes read back from disk, because the
    // file could have changed since it was staged.
    if (!bytes || bytes->size() != item.feed.size) {
        failure = "The staged update is missing or damaged; nothing was installed.";
    } else if (!ArchiveSignature::verifyUpdate(item.feed.build, *bytes, item.feed.signature, env_.publicKey)) {
        failure = "The staged update's signature is not valid for build " + item.feed.build + "; nothing was installed.";
    } else {
        failure = installFiles(*bytes);
    }
    if (failure) {
        staged_.reset();
        const UpdateError error{std::string(UpdateError::frameworkDomain), UpdateError::installationFailed, *failure};
        if (delegate_) delegate_->installFailed(error);
        if (env_.windows) env_.windows->showFailure(*failure);
        return;
    }
    std::error_code error;
    // A failure to remove the staged file is ignored; the install has already happened.
    std::filesystem::remove(stagedFile(), error);
    staged_.reset();
    if (env_.relaunch) env_.relaunch();
}

std::optional<std::string> Updater::installFiles(std::string_view archive) {
    // The archive is unpacked again, because these bytes were read back from disk.
    const Expected<UpdateArchive::Contents> contents = UpdateArchive::unpack(archive);
    if (!contents) return contents.error().message + " Nothing was installed.";
    // Both must be replaceable before either is written.
    if (auto why = ProgramFile::whyNotReplaceable(env_.programFile, env_.moduleFile))
        return *why + " Nothing was installed.";
    // Each write is a rename over the old name, so this running process keeps
    // the module it mapped whole. The module first: the executable is only the
    // loader, and it checks the module's entry version before it calls into it.
    // Should the program's write fail after the module's, the old executable
    // beside the new module either runs the new application (the same entry
    // version) or refuses the module with a clear message; it never calls into
    // code it does not match. The write that could fail last is then the small
    // loader, not the application.
    if (const Status written = ProgramFile::replaceModule(env_.moduleFile, contents->module); !written)
        return written.error().message + " Nothing was installed.";
    if (const Status written = ProgramFile::replace(env_.programFile, contents->program); !written)
        return written.error().message + " The new interface module is already in place beside the old program.";
    return std::nullopt;
}

void Updater::fail(int64_t code, std::string description) {
    // Every failure carries the framework's domain, and none of these codes is benign, so a user
    // check shows it.
    finish(UpdateError{std::string(UpdateError::frameworkDomain), code, std::move(description)});
}

void Updater::finish(std::optional<UpdateError> error) {
    const CheckKind kind = kind_;
    // busy_ is cleared and canCheck refreshed before the delegate hears of the end, so both
    // already see the cycle as over.
    busy_ = false;
    refreshCanCheck();
    if (delegate_) delegate_->cycleFinished(kind, error);
    const bool benign = error && error->domain == UpdateError::frameworkDomain &&
                        (error->code == UpdateError::noUpdateFound || error->code == UpdateError::installationCanceled ||
                         error->code == UpdateError::installationDeferred);
    // Only real failures of a check the user asked for reach a window; scheduled failures reach
    // only the delegate.
    if (kind == CheckKind::userInitiated && error && !benign && env_.windows) env_.windows->showFailure(error->description);
    // Each cycle path ends here, so the next scheduled check is set from the updated last-check
    // and last-attempt times.
    schedule();
}

}  // namespace corvane
