#pragma once

#include <string>
#include <string_view>
#include <vector>

// The executable's command line: matches the first argument against the command
// words, parses the probe's words and holds the help text.
namespace corvane::DiagnosticsCLI {

// `arguments` are the process arguments, the executable's path first. Runs the
// command the first word after the path names ("--probe", "--render", "--help" or
// "-h", exact and case-sensitive) and returns true, after which the caller ends
// the process with status 0; returns false when no command was named. A probe with a word that
// is neither a flag nor a collector writes its message to standard error and ends
// the process with status 2 without returning; the render command ends the
// process itself on its own failures (RenderCLI).
bool runIfRequested(const std::vector<std::string>& arguments);

// The help text, without a final line feed. Built on first use.
const std::string& usage();

}  // namespace corvane::DiagnosticsCLI
