// The interface module's side of the entry points: the monitor and the render
// command, behind plain C functions.
#include "Rezavodi/InterfaceModuleEntry.h"

#include <string>
#include <vector>

#include "Rezavodi/App/ApplicationMain.h"
#include "Rezavodi/RenderCLI.h"

namespace entry = corvane::InterfaceModuleEntry;

REZAVODI_INTERFACE_ENTRY int rezavodi_interface_version() { return entry::version; }

REZAVODI_INTERFACE_ENTRY int rezavodi_interface_run_application(int argc, char** argv) {
    return corvane::ApplicationMain::run(argc, argv);
}

REZAVODI_INTERFACE_ENTRY void rezavodi_interface_run_render(const char* const* words, std::size_t count) {
    corvane::RenderCLI::run(std::vector<std::string>(words, words + count));
}
