#include <cstdlib>
#include <string>
#include <vector>

#include "Rezavodi/App/ApplicationMain.h"
#include "Rezavodi/DiagnosticsCLI.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    if (corvane::DiagnosticsCLI::runIfRequested(arguments)) std::exit(0);  // exit flushes standard output
    // No command: the monitor itself.
    return corvane::ApplicationMain::run(argc, argv);
}
