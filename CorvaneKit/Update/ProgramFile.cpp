#include "CorvaneKit/Update/ProgramFile.h"

#include <unistd.h>

#include "CorvaneKit/Settings/SettingsFiles.h"

namespace corvane::ProgramFile {

std::optional<std::string> whyNotReplaceable(const std::filesystem::path& program) {
    const std::filesystem::path target = SettingsFiles::finalTarget(program);
    std::error_code error;
    if (!std::filesystem::is_regular_file(target, error))
        return "The program file " + target.string() + " is not a plain file, so the update cannot replace it.";
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "You cannot replace the program file " + target.string() + ": its folder is not writable.";
    return std::nullopt;
}

Status replace(const std::filesystem::path& program, std::string_view bytes) {
    if (auto why = whyNotReplaceable(program)) return Error{*why};
    Status written = SettingsFiles::writeAtomically(program, bytes);
    if (!written) return Error{"The new program could not be written: " + written.error().message};
    return Ok{};
}

}  // namespace corvane::ProgramFile
