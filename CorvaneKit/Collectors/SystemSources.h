#pragma once

#include "CorvaneKit/Sampling/CollectorServices.h"

namespace corvane {

// The nine collectors of this machine, each with its default backends. Creating
// them opens nothing; each acquires what it needs when started.
SamplingSources makeSystemSources();

}  // namespace corvane
