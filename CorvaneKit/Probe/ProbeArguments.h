#pragma once

#include <string>
#include <vector>

#include "CorvaneKit/Model/Expected.h"
#include "CorvaneKit/Probe/MetricProbe.h"

namespace corvane {

// The probe's words after "--probe": collector names, "--repeat N", "--interval S"
// and "--verbose". A flag's value that does not read is ignored (the default
// stays); a word that is neither a flag nor a collector is an error whose message
// is the exact line for standard error, without its line feed. With no collector
// named, every collector is probed.
// The collector names as the help text and the error line list them: "cpu, memory, …".
std::string knownCollectors();

Expected<MetricProbe::Options> parseProbeArguments(const std::vector<std::string>& words);

}  // namespace corvane
