#pragma once

#include <filesystem>

namespace corvane {

// The folder that holds the user's state: "Rezavodi" under $XDG_CONFIG_HOME, or
// under ~/.config when that is unset or not absolute. Settings, their backup and
// the history file live here. The folder is not created.
std::filesystem::path applicationDirectory();

}  // namespace corvane
