#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "CorvaneKit/Model/Expected.h"

namespace corvane {

// The program file an update replaces: checked before an update is staged, and
// replaced atomically (a new file beside it, renamed over it, with its
// permission bits), so it is always either the old program or the whole new one.
namespace ProgramFile {

// Why the user cannot replace `program` (its folder must be writable and the
// file a plain file); none when they can.
std::optional<std::string> whyNotReplaceable(const std::filesystem::path& program);

// Replaces the program file (the file a symbolic link leads to) with `bytes`.
Status replace(const std::filesystem::path& program, std::string_view bytes);

}  // namespace ProgramFile

}  // namespace corvane
