#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "CorvaneKit/Model/Expected.h"

namespace corvane {

// The files an update replaces, the program and the interface module it loads:
// checked before an update is staged, and each replaced atomically (a new file
// beside it, renamed over it, with its permission bits), so each is always
// either the old file or the whole new one.
namespace ProgramFile {

// Why the user cannot replace `program` (its folder must be writable and the
// file a plain file); none when they can.
std::optional<std::string> whyNotReplaceable(const std::filesystem::path& program);

// Why the user cannot replace both the program and its interface module: either
// cannot be replaced, or both paths lead to the same file; none when they can.
std::optional<std::string> whyNotReplaceable(const std::filesystem::path& program,
                                             const std::filesystem::path& module);

// Replaces the program file (the file a symbolic link leads to) with `bytes`.
Status replace(const std::filesystem::path& program, std::string_view bytes);

// Replaces the interface module (the file a symbolic link leads to) with `bytes`.
Status replaceModule(const std::filesystem::path& module, std::string_view bytes);

}  // namespace ProgramFile

}  // namespace corvane
