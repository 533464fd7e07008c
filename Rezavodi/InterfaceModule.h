#pragma once

#include <string>
#include <vector>

// The interface (Qt, its widgets and the X11 libraries) is a module of its own
// that the program loads only to start the monitor or to render, so the
// headless commands (--help, --probe) start without loading any of it.
namespace corvane::InterfaceModule {

// Starts the monitor on the desktop (ApplicationMain::run in the module); the
// process's exit status. Without the module: a line on standard error that says
// what is missing and what works without it, and status 2.
int runApplication(int argc, char** argv);

// The render command (RenderCLI::run in the module) with the words after
// "--render"; returns when it succeeded, the command ends the process on its
// failures. Without the module: a line on standard error and exit status 2.
void runRender(const std::vector<std::string>& words);

}  // namespace corvane::InterfaceModule
