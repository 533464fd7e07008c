#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/Model/Expected.h"

namespace corvane {

// The command line of a desktop entry's Exec key, written and read by the rules
// launchers follow, so a program path with spaces, quotes, "$", "%" or
// backslashes still names that program and nothing else.
namespace DesktopEntryExec {

// The Exec value (as it stands after "Exec=" in the file) that runs `program`
// with no arguments: the path in double quotes with " ` $ \ escaped inside them,
// "%" doubled (it starts a field code), and then every backslash doubled,
// newlines, tabs and carriage returns escaped, as a string value needs. A path
// that is empty, not UTF-8 or holds another control character cannot be written
// there, and is an error.
Expected<std::string> forProgram(std::string_view program);

// The arguments a launcher runs for `value`: the string value's escapes undone
// (\s \n \t \r \\), split at unquoted white space, quoted arguments unescaped,
// "%%" read as "%" and any other field code dropped (it stands for files or
// addresses, of which a login start has none). None for a value a launcher
// refuses: an unknown escape, an unterminated quote.
std::optional<std::vector<std::string>> arguments(std::string_view value);

}  // namespace DesktopEntryExec

}  // namespace corvane
