#pragma once

#include "CorvaneKit/Platform/UserAccounts.h"

namespace corvane {

// The system's account database through the C library (files, LDAP and
// whatever else the name service is configured with).
class LinuxUserAccounts final : public UserAccounts {
public:
    std::optional<std::string> name(uint32_t uid) override;
};

}  // namespace corvane
