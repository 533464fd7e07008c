/*
 * Checks that the program file and the interface module can be replaced, then writes each through
 * SettingsFiles::writeAtomically. whyNot resolves a path to the file its links lead to and returns
 * a reason the user can read. write runs the same check again just before writing.
 */
#include "CorvaneKit/Update/ProgramFile.h"

#include <unistd.h>

#include "CorvaneKit/Settings/SettingsFiles.h"

namespace corvane::ProgramFile {

namespace {

// `what` names the file in the texts: "program file" or "interface module".
std::optional<std::string> whyNot(const std::filesystem::path& file, std::string_view what) {
    const std::filesystem::path target = SettingsFiles::finalTarget(file);
    std::error_code error;
    // Any filesystem error reads as "not a plain file", since the error code keeps the check from
    // throwing.
    if (!std::filesystem::is_regular_file(target, error))
        return "The " + std::string(what) + " " + target.string() + " is not a plain file, so the update cannot replace it.";
    // A bare file name has no parent, so its folder is the current one.
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    // Write and search permission on the folder are needed because the new file is made beside the
    // old one and renamed over it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "You cannot replace the " + std::string(what) + " " + target.string() + ": its folder is not writable.";
    return std::nullopt;
}

Status write(const std::filesystem::path& file, std::string_view what, std::string_view bytes) {
    if (auto why = whyNot(file, what)) return Error{*why};
    Status written = SettingsFiles::writeAtomically(file, bytes);
    if (!written) return Error{"The new " + std::string(what) + " could not be written: " + written.error().message};
    return Ok{};
}

constexpr std::string_view programNoun = "program file";
constexpr std::string_view moduleNoun = "interface module";

}  // namespace

std::optional<std::string> whyNotReplaceable(const std::filesystem::path& program) { return whyNot(program, programNoun); }

std::optional<std::string> whyNotReplaceable(const std::filesystem::path& program,
                                             const std::filesystem::path& module) {
    if (auto why = whyNot(program, programNoun)) return why;
    if (auto why = whyNot(module, moduleNoun)) return why;
    std::error_code error;
    // An error while comparing the paths counts as different files; a shared file would be
    // overwritten by whichever one is written second.
    if (std::filesystem::equivalent(program, module, error))
        return "The program file and the interface module are the same file, " +
               SettingsFiles::finalTarget(program).string() + ", so the update cannot replace both.";
    return std::nullopt;
}

Status replace(const std::filesystem::path& program, std::string_view bytes) { return write(program, programNoun, bytes); }

Status replaceModule(const std::filesystem::path& module, std::string_view bytes) {
    return write(module, moduleNoun, bytes);
}

}  // namespace corvane::ProgramFile
