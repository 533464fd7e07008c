#pragma once

#include <functional>
#include <string>

#include "CorvaneKit/Update/UpdateFramework.h"

namespace corvane {

// The update framework's own windows for a check the user asked for. The Qt
// implementation shows message boxes with plain text; tests answer for the user.
class UpdateWindows {
public:
    virtual ~UpdateWindows() = default;
    // Brings the application forward for a check the user asked for.
    virtual void activate() = 0;
    // Offers the update; `choose` runs once with the user's choice.
    virtual void offer(const UpdateItem& item, UserUpdateState state, std::function<void(UpdateChoice)> choose) = 0;
    // "You're up to date."
    virtual void showUpToDate(const std::string& runningVersion) = 0;
    // A failed check or installation, in the framework's words.
    virtual void showFailure(const std::string& text) = 0;
};

}  // namespace corvane
