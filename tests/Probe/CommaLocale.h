#pragma once

#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace corvane::testing {

// A locale whose decimal separator is a comma, to show that output does not
// follow the process's locale where it must not. Uses de_DE.UTF-8 when the system
// has it; otherwise compiles it once per build tree with localedef into
// <build>/test-locales and sets LOCPATH for this process (children inherit it).
//
// glibc keeps a small allocation of every locale lookup made under LOCPATH; leak
// checkers are told to ignore exactly that allocation (see leakSuppressions).
struct CommaLocale {
    std::string name;          // for LC_ALL
    std::string locPath;       // for LOCPATH; empty when the system has the locale
    std::string lsanOptions;   // for LSAN_OPTIONS of a child process; empty when not needed

    // The variables a child process needs to run in this locale.
    std::map<std::string, std::optional<std::string>> environment() const {
        std::map<std::string, std::optional<std::string>> variables{{"LC_ALL", name}};
        if (!locPath.empty()) variables["LOCPATH"] = locPath;
        if (!lsanOptions.empty()) variables["LSAN_OPTIONS"] = lsanOptions;
        return variables;
    }
};

// The one allocation glibc never frees when it parses LOCPATH.
// Matched as a substring: symbolizers name it with or without the underscores.
inline constexpr const char* leakSuppressions = "leak:argz_add_sep\n";

inline bool localeLoads(const char* name) {
    const locale_t loaded = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
    if (loaded == static_cast<locale_t>(nullptr)) return false;
    freelocale(loaded);
    return true;
}

inline std::optional<CommaLocale> commaLocale() {
    namespace fs = std::filesystem;
    const std::string name = "de_DE.UTF-8";
    if (getenv("LOCPATH") == nullptr && localeLoads(name.c_str())) return CommaLocale{name, ""};

    const fs::path directory = fs::path(CORVANE_BUILD_DIR) / "test-locales";
    const fs::path compiled = directory / name;
    std::error_code ignored;
    if (!fs::exists(compiled / "LC_NUMERIC")) {
        // Compile into a private folder, then move it into place in one step, so
        // test programs running side by side never see half a locale.
        fs::create_directories(directory, ignored);
        std::string scratch = (directory / "build-XXXXXX").string();
        if (mkdtemp(scratch.data()) == nullptr) return std::nullopt;
        const fs::path built = fs::path(scratch) / name;
        const std::string command = "localedef -i de_DE -f UTF-8 '" + built.string() + "' >/dev/null 2>&1";
        [[maybe_unused]] const int status = std::system(command.c_str());
        // When another program got there first, the rename fails and this copy goes.
        if (fs::exists(built / "LC_NUMERIC")) fs::rename(built, compiled, ignored);
        fs::remove_all(scratch, ignored);
    }
    if (!fs::exists(compiled / "LC_NUMERIC")) return std::nullopt;
    const fs::path suppressions = directory / "glibc-locpath.supp";
    {
        // Written every time (the folder outlives a build), and renamed into place
        // so a program reading it never sees half a file.
        const fs::path scratch = directory / ("supp-" + std::to_string(getpid()));
        std::ofstream(scratch) << leakSuppressions;
        fs::rename(scratch, suppressions, ignored);
    }
    setenv("LOCPATH", directory.c_str(), 1);
    if (!localeLoads(name.c_str())) return std::nullopt;
    return CommaLocale{name, directory.string(), "suppressions=" + suppressions.string() + ":print_suppressions=0"};
}

}  // namespace corvane::testing
