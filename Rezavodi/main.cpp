#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Rezavodi/DiagnosticsCLI.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    if (corvane::DiagnosticsCLI::runIfRequested(arguments)) std::exit(0);  // exit flushes standard output

    // This build has no menu-bar application to start: say what it can do instead.
    const std::string& usage = corvane::DiagnosticsCLI::usage();
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    std::fputc('\n', stderr);
    return 2;
}
