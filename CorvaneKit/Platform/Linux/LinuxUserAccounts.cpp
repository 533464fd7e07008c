/*
 * Looks up an account's login name by user id through the reentrant password-database call. It
 * grows the scratch buffer until the entry fits, and reads an unknown id, a failed lookup or an
 * empty name as absent.
 */
#include "CorvaneKit/Platform/Linux/LinuxUserAccounts.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace corvane {

std::optional<std::string> LinuxUserAccounts::name(uint32_t uid) {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 1024);
    passwd entry{};
    passwd* result = nullptr;
    for (;;) {
        const int error = ::getpwuid_r(static_cast<uid_t>(uid), &entry, buffer.data(), buffer.size(), &result);
        // Doubling stops once the buffer reaches 1 MiB; after that ERANGE falls through to the
        // failure check and reads as absent.
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || result == nullptr || result->pw_name == nullptr || result->pw_name[0] == '\0')
            return std::nullopt;
        return std::string(result->pw_name);
    }
}

}  // namespace corvane
