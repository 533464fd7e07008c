#pragma once

#include <functional>
#include <optional>
#include <string>

#include "CorvaneKit/Update/PendingUpdate.h"
#include "CorvaneKit/Update/UpdateFramework.h"

namespace corvane {

class UserDefaults;

// The update framework's delegate for the software updater: each answer is one
// callback field (skipped while absent), and the feed address comes from the
// defaults' "RezavodiFeedURL" when it is set.
class UpdaterHooks final : public UpdaterDelegate {
public:
    explicit UpdaterHooks(const UserDefaults& defaults) : defaults_(defaults) {}

    std::function<void(const UpdateItem&)> onFound;
    std::function<void(const UpdateItem&)> onDownloaded;
    std::function<void(const UpdateItem&, std::function<void()> installNow)> onStaged;
    std::function<void(UpdateChoice)> onChoice;
    std::function<void()> onNothingFound;
    std::function<void(const std::optional<std::string>&)> onCycleFinished;
    std::function<void(const std::string&)> onInstallFailed;

    // No error, or one of the framework's codes that are no failure: none.
    // Otherwise the error's description.
    static std::optional<std::string> failure(const std::optional<UpdateError>& error);

    std::optional<std::string> feedAddress() override;
    void foundValidUpdate(const UpdateItem& item) override;
    void downloadedUpdate(const UpdateItem& item) override;
    bool stagedUpdate(const UpdateItem& item, std::function<void()> installNow) override;
    void userChose(UpdateChoice choice, const UpdateItem& item, UserUpdateState state) override;
    void foundNoUpdate(const UpdateError& error) override;
    void cycleFinished(CheckKind kind, const std::optional<UpdateError>& error) override;
    void installFailed(const UpdateError& error) override;

private:
    const UserDefaults& defaults_;
};

// The delegate of the framework's windows: scheduled updates are not shown in a
// window of the framework but reported quietly, to the panel and the announcer.
class GentleReminders final : public UpdateInterfaceDelegate {
public:
    std::function<void(const UpdateItem&, PendingUpdate::Stage)> onOffered;

    bool supportsQuietReminders() override { return true; }
    bool showsScheduledUpdateItself(const UpdateItem&, bool) override { return false; }
    void willShowUpdate(bool showsIt, const UpdateItem& item, UserUpdateState state) override;
    void userNoticedUpdate(const UpdateItem& item) override;
};

}  // namespace corvane
