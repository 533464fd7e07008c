#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CorvaneKit/Dispatch/MainQueue.h"
#include "CorvaneKit/Platform/HTTPSClient.h"
#include "CorvaneKit/Update/ArchiveSignature.h"
#include "CorvaneKit/Update/UpdateFramework.h"
#include "CorvaneKit/Update/UpdateWindows.h"
#include "CorvaneKit/Update/UserDefaults.h"

namespace corvane {

// The update framework: one cycle at a time reads the feed over HTTPS, compares
// its build with the running one, and then, as the switches and the user say,
// downloads the archive into the cache folder (within a deadline that grows
// with the declared size), checks its length against the feed and its Ed25519
// signature of the build and the archive against the public key, makes sure the program
// file and the interface module can be replaced and that the archive holds
// exactly those two files (UpdateArchive), stages it, and installs it by
// replacing the module and then the program, each atomically, then relaunches.
// Nothing is staged or installed that failed a check.
// Scheduled checks follow the automatic-check switch, once per check interval.
//
// The trust store (the HTTPS client's certificates) and the public key are
// parameters: the application passes the system's store and the built-in key,
// tests their own. Main thread only; replies from the client's thread are handed
// back through `toMainThread`.
class Updater final : public UpdateFramework {
public:
    struct Environment {
        HTTPSClient* client = nullptr;  // required; it verifies certificates against its trust store
        // Runs a task on the main thread; called from the client's thread.
        std::function<void(std::function<void()>)> toMainThread;  // required
        MainQueue* queue = nullptr;        // required: the schedule
        UserDefaults* defaults = nullptr;  // required: switches, last check, skipped build
        std::string feedAddress;           // the built-in address; empty: no checks
        std::optional<std::string> runningBuild;
        std::optional<std::string> runningVersion;
        ArchiveSignature::PublicKey publicKey{};
        std::filesystem::path cacheFolder;  // where the archive is staged
        std::filesystem::path programFile;  // what an update replaces: the program
        std::filesystem::path moduleFile;   // and the interface module it loads
        UpdateWindows* windows = nullptr;   // none: checks the user asks for are shown nowhere
        std::function<void()> relaunch;     // after a successful install
        std::function<Date()> now;          // the wall clock when none
        double checkInterval = 86400;       // seconds between scheduled checks
        // Seconds before a scheduled check follows any cycle that began, failed
        // ones included: a feed that fails at once is not asked again at once.
        double retryInterval = 3600;
        // The whole archive transfer must end within archiveAllowance seconds
        // plus one second for every archiveFloorRate bytes the feed declares;
        // past that the cycle fails. 512 MiB may take 4 h 39 min.
        double archiveAllowance = 300;
        double archiveFloorRate = 32 * 1024;
    };

    // The defaults keys of the framework's own state.
    static constexpr std::string_view checksKey = "UpdaterChecksAutomatically";
    static constexpr std::string_view downloadsKey = "UpdaterDownloadsAutomatically";
    static constexpr std::string_view lastCheckKey = "UpdaterLastCheck";
    static constexpr std::string_view skippedBuildKey = "UpdaterSkippedBuild";
    // The staged archive's name in the cache folder.
    static constexpr std::string_view stagedName = "Rezavodi.update";

    explicit Updater(Environment environment);
    ~Updater() override;
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    void setDelegates(UpdaterDelegate* updater, UpdateInterfaceDelegate* interface) override;
    void start() override;
    const Observable<bool>& canCheck() const override { return canCheck_; }
    std::optional<Date> lastCheck() const override;
    bool checksAutomatically() const override;
    void setChecksAutomatically(bool on) override;
    bool downloadsAutomatically() const override;
    void setDownloadsAutomatically(bool on) override;
    void checkForUpdates() override;
    int compareVersions(std::string_view a, std::string_view b) const override;
    // The address a cycle would read now: the delegate's override or the built-in one.
    std::string currentFeedAddress() const override;

    // A scheduled cycle now (what the schedule runs).
    void checkInBackground();
    std::filesystem::path stagedFile() const;
    // Seconds the archive of `size` bytes may take to arrive, from the request on.
    double archiveDeadline(uint64_t size) const;

private:
    void runCycle(CheckKind kind);
    void onFeed(HTTPSReply reply);
    void noUpdate();
    void offer(const UpdateItem& item);
    void onChoice(UpdateChoice choice, const UpdateItem& item, UserUpdateState state);
    void download(const UpdateItem& item, std::function<void()> whenStaged);
    void stage(const UpdateItem& item);
    void install(const UpdateItem& item);
    // Writes the archive's two files over the installed ones; why not, when it failed.
    std::optional<std::string> installFiles(std::string_view archive);
    void fail(int64_t code, std::string description);
    void finish(std::optional<UpdateError> error);
    void fetch(const std::string& url, size_t maxBytes, double resourceTimeout, std::function<void(HTTPSReply)> then);
    void refreshCanCheck();
    void schedule();
    UserUpdateState stateOf(const UpdateItem& item) const;
    Date currentDate() const;
    std::function<void()> weakly(std::function<void(Updater&)> work);

    Environment env_;
    UpdaterDelegate* delegate_ = nullptr;
    UpdateInterfaceDelegate* interface_ = nullptr;
    Observable<bool> canCheck_{false};
    bool started_ = false;
    bool busy_ = false;
    std::optional<Date> lastAttempt_;  // when the last cycle began, whatever its end
    CheckKind kind_ = CheckKind::scheduled;
    std::optional<UpdateItem> staged_;
    std::optional<MainQueue::TaskID> timer_;
    std::optional<MainQueue::TaskID> deadline_;  // the archive transfer under way must end by then
    uint64_t transfers_ = 0;                     // archive transfers started; a reply names its own
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

}  // namespace corvane
