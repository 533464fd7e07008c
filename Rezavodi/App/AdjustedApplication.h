#pragma once

#include <functional>

#include "Rezavodi/App/AppCoordinator.h"

namespace corvane::ApplicationMain {

// Runs the monitor as run() does, with the application's services adjusted just
// before the coordinator is built. Only test builds call it (a build that trusts
// a certificate and an update key of the test's own); the shipped program runs
// run(), which adjusts nothing.
int runAdjusted(int argc, char** argv, const std::function<void(AppCoordinator::Services&)>& adjust);

}  // namespace corvane::ApplicationMain
