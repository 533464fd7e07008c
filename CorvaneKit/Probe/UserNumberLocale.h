#pragma once

#include "CorvaneKit/Settings/MetricFormatter.h"

namespace corvane {

// The separators of the user's numeric locale as the environment names it
// (LC_ALL, then LC_NUMERIC, then LANG), read without touching the process's own
// C locale. A locale that is not installed, or none at all, gives the defaults.
NumberLocale userNumberLocale();

}  // namespace corvane
