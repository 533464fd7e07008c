#pragma once

#include <memory>

#include "Rezavodi/App/AppCoordinator.h"

namespace corvane {

class AppearanceFollower;
class DesktopAppearance;

// The application's answers to its own life: launched, reopened, ending. It
// makes the one coordinator once launching has finished and keeps it for the
// life of the process. Closing a window never ends the application. Main thread only.
class AppDelegate {
public:
    AppDelegate();
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Builds the coordinator, gives the application the palette of the chosen
    // appearance before any window exists, then starts the coordinator.
    void applicationDidFinishLaunching(AppCoordinator::Services services, DesktopAppearance& appearance);
    // Shuts the coordinator down when there is one.
    void applicationWillTerminate();
    // A second launch: the coordinator, when there is one, hides the panel and
    // brings the settings forward. Always true.
    bool applicationShouldHandleReopen();

    AppCoordinator* coordinator() const { return coordinator_.get(); }

private:
    std::unique_ptr<AppCoordinator> coordinator_;
    std::unique_ptr<AppearanceFollower> appearance_;
};

}  // namespace corvane
