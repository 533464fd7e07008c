#include "Rezavodi/App/AppDelegate.h"

#include "Rezavodi/App/AppearanceFollower.h"

namespace corvane {

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
    // The follower reads the coordinator's store: it goes first.
    appearance_.reset();
    coordinator_.reset();
}

void AppDelegate::applicationDidFinishLaunching(AppCoordinator::Services services, DesktopAppearance& appearance) {
    coordinator_ = std::make_unique<AppCoordinator>(std::move(services));
    appearance_ = std::make_unique<AppearanceFollower>(coordinator_->settingsStore(), appearance);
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
