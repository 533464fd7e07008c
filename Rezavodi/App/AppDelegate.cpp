#include "Rezavodi/App/AppDelegate.h"

#include "Rezavodi/App/AppearanceFollower.h"

namespace corvane {

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
    // The follower reads the coordinator's store: it goes first, and the
    // settings window lets go of it before.
    if (coordinator_) coordinator_->settingsWindow().applyAppearance = nullptr;
    appearance_.reset();
    coordinator_.reset();
}

void AppDelegate::applicationDidFinishLaunching(AppCoordinator::Services services, DesktopAppearance& appearance) {
    coordinator_ = std::make_unique<AppCoordinator>(std::move(services));
    appearance_ = std::make_unique<AppearanceFollower>(coordinator_->settingsStore(), appearance);
    // The settings window applies the appearance at every show: the follower's.
    coordinator_->settingsWindow().applyAppearance = [follower = appearance_.get()] { follower->apply(); };
    coordinator_->start();
}

void AppDelegate::applicationWillTerminate() {
    if (coordinator_) coordinator_->shutdown();
}

bool AppDelegate::applicationShouldHandleReopen() {
    if (coordinator_) coordinator_->reopen();
    return true;
}

}  // namespace corvane
