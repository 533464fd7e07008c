#pragma once

#include <optional>
#include <string>

#include "CorvaneKit/Update/BuildVersion.h"
#include "CorvaneKit/Update/UpdateFramework.h"

namespace corvane::testing {

// An update framework the test drives: it records what the updater asks and
// hands the test its delegates, so the test plays the framework's callbacks.
class FakeUpdateFramework final : public UpdateFramework {
public:
    UpdaterDelegate* delegate = nullptr;
    UpdateInterfaceDelegate* interface = nullptr;
    Observable<bool> canCheckFlag{false};
    std::optional<Date> lastCheckDate;
    bool checks = true;
    bool downloads = false;
    bool keepsChecksOff = false;  // refuses to switch automatic checks on
    std::string feed = "https://updates.test/rezavodi/feed.json";  // empty: nothing to check
    int starts = 0;
    int userChecks = 0;

    void setDelegates(UpdaterDelegate* updater, UpdateInterfaceDelegate* ui) override {
        delegate = updater;
        interface = ui;
    }
    void start() override { ++starts; }
    const Observable<bool>& canCheck() const override { return canCheckFlag; }
    std::optional<Date> lastCheck() const override { return lastCheckDate; }
    bool checksAutomatically() const override { return checks; }
    void setChecksAutomatically(bool on) override { checks = on && !keepsChecksOff; }
    bool downloadsAutomatically() const override { return downloads; }
    void setDownloadsAutomatically(bool on) override { downloads = on; }
    void checkForUpdates() override { ++userChecks; }
    int compareVersions(std::string_view a, std::string_view b) const override { return BuildVersion::compare(a, b); }
    std::string currentFeedAddress() const override { return feed; }
};

inline UpdateItem item(const std::string& version, const std::string& build) { return UpdateItem{version, build, {}}; }

}  // namespace corvane::testing
