#pragma once

#include <map>

#include "CorvaneKit/Platform/UserAccounts.h"

namespace corvane {

// Knows the accounts a test sets; counts the lookups.
class FakeUserAccounts final : public UserAccounts {
public:
    std::map<uint32_t, std::string> accounts;
    int lookups = 0;

    std::optional<std::string> name(uint32_t uid) override {
        ++lookups;
        if (auto it = accounts.find(uid); it != accounts.end()) return it->second;
        return std::nullopt;
    }
};

}  // namespace corvane
