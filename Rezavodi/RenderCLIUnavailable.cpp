#include "Rezavodi/RenderCLI.h"

#include <cstdio>
#include <cstdlib>

// The build without the user interface (the sanitizer build) has nothing to draw with.
namespace corvane::RenderCLI {

void run(const std::vector<std::string>&) {
    std::fputs("--render is not available in this build: it was built without the user interface\n", stderr);
    std::exit(2);
}

}  // namespace corvane::RenderCLI
