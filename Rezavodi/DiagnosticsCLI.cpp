/*
 * Matches the first word after the executable's path against the command words and runs the probe,
 * the render command or the help text. Probe words go through parseProbeArguments: on a parse
 * failure the message goes to standard error and the process ends with status 2, and otherwise
 * MetricProbe::run's report goes to standard output. Render words go unparsed to
 * InterfaceModule::runRender.
 */
#include "Rezavodi/DiagnosticsCLI.h"

#include <cstdio>
#include <cstdlib>

#include "CorvaneKit/Model/CollectorID.h"
#include "CorvaneKit/Probe/MetricProbe.h"
#include "CorvaneKit/Probe/ProbeArguments.h"
#include "Rezavodi/InterfaceModule.h"

namespace corvane::DiagnosticsCLI {

namespace {

void write(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

void runProbe(const std::vector<std::string>& words) {
    const auto options = parseProbeArguments(words);
    if (!options) {
        write(stderr, options.error().message + "\n");
        std::exit(2);
    }
    write(stdout, MetricProbe::run(*options) + "\n");
}

}  // namespace

const std::string& usage() {
    // A lambda builds the text on the first call and reads the collector list from knownCollectors
    // at that moment. The static keeps the returned reference valid for the rest of the process.
    static const std::string text = [] {
        std::string s =
            "Rezavodi — system statistics\n"
            "\n"
            "  Rezavodi                                launch the monitor\n"
            "  Rezavodi --probe [collectors…] [flags]  sample collectors and print results\n"
            "  Rezavodi --render [surfaces…] [flags]   render UI surfaces to PNG (no screen needed)\n"
            "\n"
            "Probe collectors:\n"
            "  ";
        s += knownCollectors();
        s += "\n"
             "  (omit to probe everything)\n"
             "\n"
             "Probe flags:\n"
             "  --repeat N      number of samples (default 2; rate metrics need at least 2)\n"
             "  --interval S    seconds between samples (default 1)\n"
             "  --verbose       print every sample, not just the last\n"
             "\n"
             "Render surfaces:  menuBar, panel, desktopWidget, settings   (omit for all)\n"
             "Render flags:\n"
             "  --out DIR       output directory (default ./render)\n"
             "  --scenario S    nominal | underLoad | charging | degraded | pending  (omit for all)\n"
             "  --light / --dark   appearance (omit for both)\n"
             "  --scale N       backing scale, repeatable (omit for 1 and 2)\n"
             "  --tint C        metric colour as #RRGGBB or r,g,b; the panel stays monochrome\n"
             "\n"
             "Examples:\n"
             "  Rezavodi --probe cpu --repeat 5 --interval 1 --verbose\n"
             "  Rezavodi --probe network disk\n"
             "  Rezavodi --render panel --scenario nominal --dark --scale 2 --out /tmp/shots";
        return s;
    }();
    return text;
}

bool runIfRequested(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2) return false;  // nothing after the executable's path
    const std::string& command = arguments[1];
    // The words after the command word, passed on as they are. With only the executable's path and
    // a command word, this is empty.
    const std::vector<std::string> rest(arguments.begin() + 2, arguments.end());
    if (command == "--probe") {
        runProbe(rest);
        return true;
    }
    if (command == "--render") {
        InterfaceModule::runRender(rest);
        return true;
    }
    if (command == "--help" || command == "-h") {
        // The help text has no final line feed, so one is added here.
        write(stdout, usage() + "\n");
        return true;
    }
    // Any other first word, an unknown flag included, counts as no command.
    return false;
}

}  // namespace corvane::DiagnosticsCLI
