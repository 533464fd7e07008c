// A build without the interface (the sanitizer build) has no application to
// start: it says what it can do instead.
#include <cstdio>
#include <string>

#include "Rezavodi/App/ApplicationMain.h"
#include "Rezavodi/DiagnosticsCLI.h"

namespace corvane::ApplicationMain {

int run(int, char**) {
    std::fputs("Rezavodi: this build has no user interface; it runs only its commands.\n", stderr);
    const std::string& usage = DiagnosticsCLI::usage();
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    std::fputc('\n', stderr);
    return 2;
}

}  // namespace corvane::ApplicationMain
