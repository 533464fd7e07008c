#include <cstdlib>
#include <string>
#include <vector>

#include "Rezavodi/DiagnosticsCLI.h"
#include "Rezavodi/InterfaceModule.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    if (corvane::DiagnosticsCLI::runIfRequested(arguments)) std::exit(0);  // exit flushes standard output
    // No command: the monitor itself.
    return corvane::InterfaceModule::runApplication(argc, argv);
}
