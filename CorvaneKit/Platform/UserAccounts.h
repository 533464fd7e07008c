#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

// The account database (getpwuid).
class UserAccounts {
public:
    virtual ~UserAccounts() = default;
    // The account name of a user id; absent when the database has no entry.
    virtual std::optional<std::string> name(uint32_t uid) = 0;
};

}  // namespace corvane
