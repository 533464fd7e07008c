/*
 * Finds the folder for the user's state. An absolute $XDG_CONFIG_HOME is used first. Otherwise the
 * home folder comes from $HOME, then from the effective user's password entry, then from the
 * temporary directory.
 */
#include "CorvaneKit/Model/ApplicationDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace corvane {

std::filesystem::path applicationDirectory() {
    // A relative or empty value is ignored because xdg[0] must be '/'.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "Rezavodi";
    std::filesystem::path home;
    if (const char* h = std::getenv("HOME"); h && h[0] != '\0') {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        home = std::filesystem::temp_directory_path();
    }
    return home / ".config" / "Rezavodi";
}

}  // namespace corvane
