#pragma once

#include <optional>
#include <string>

namespace corvane {

// The desktop's record that starts this program when the user logs in, as the
// login item uses it: its status, and registering or removing it. A refusal is
// the desktop's own description of why, a sentence for the user. Main thread only.
class LoginItemService {
public:
    // Only `enabled` means the program starts at login.
    enum class Status {
        notRegistered = 0,     // no record at all
        enabled = 1,           // a record that starts this program
        requiresApproval = 2,  // a record the desktop was told to skip: the user switched it off
        notFound = 3,          // a record that does not start this program
    };

    virtual ~LoginItemService() = default;

    virtual Status status() const = 0;
    // None on success, else why it was refused.
    virtual std::optional<std::string> registerItem() = 0;
    virtual std::optional<std::string> unregisterItem() = 0;
};

}  // namespace corvane
