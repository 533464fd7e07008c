/*
 * Reads the pretty name from /etc/machine-info and the host name through gethostname().
 */
#include "CorvaneKit/Platform/Linux/LinuxHostNames.h"

#include <unistd.h>

#include <array>

#include "CorvaneKit/Platform/Linux/LinuxIdentityFiles.h"

namespace corvane {

LinuxHostNames::LinuxHostNames(FileTree tree) : tree_(std::move(tree)) {}

std::optional<std::string> LinuxHostNames::computerName() {
    const auto text = tree_.read("/etc/machine-info");
    if (!text) return std::nullopt;
    return LinuxIdentityFiles::shellValue(*text, "PRETTY_HOSTNAME");
}

std::string LinuxHostNames::processHostName() {
    std::array<char, 256> buffer{};
    // The zeroed last byte stays a terminator even if the name is cut short; failure gives an
    // empty string.
    if (::gethostname(buffer.data(), buffer.size() - 1) != 0) return {};
    return std::string(buffer.data());
}

}  // namespace corvane
