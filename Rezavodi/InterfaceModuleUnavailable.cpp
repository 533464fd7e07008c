// A build without the interface (the sanitizer build) has no module to load: it
// says what it can do instead.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Rezavodi/DiagnosticsCLI.h"
#include "Rezavodi/InterfaceModule.h"

namespace corvane::InterfaceModule {

int runApplication(int, char**) {
    std::fputs("Rezavodi: this build has no user interface; it runs only its commands.\n", stderr);
    const std::string& usage = DiagnosticsCLI::usage();
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    std::fputc('\n', stderr);
    return 2;
}

void runRender(const std::vector<std::string>&) {
    std::fputs("--render is not available in this build: it was built without the user interface\n", stderr);
    std::exit(2);
}

}  // namespace corvane::InterfaceModule
