#pragma once

#include <optional>
#include <string>

namespace corvane {

// The names a user gives the machine.
class HostNames {
public:
    virtual ~HostNames() = default;

    // The user-facing computer name ("Anna's Laptop"); absent when none is set.
    virtual std::optional<std::string> computerName() = 0;
    // The host name as the running process sees it.
    virtual std::string processHostName() = 0;
};

}  // namespace corvane
