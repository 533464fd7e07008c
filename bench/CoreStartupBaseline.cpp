// The yardstick for the program's own start: a plain program linked only with
// the core library the headless commands use, which prints a line and ends.
// bench/application_cost.py times `Rezavodi --help` against it.
#include <cstdio>
#include <string>

#include "CorvaneKit/Probe/ProbeArguments.h"

int main() {
    const std::string line = corvane::knownCollectors();
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
