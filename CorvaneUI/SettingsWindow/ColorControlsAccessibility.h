#pragma once

namespace corvane {

// How a screen reader sees the colour controls: the editor's square and hue slider
// are each one adjustable element with a name, a spoken value and increment and
// decrement actions; a colour chip is a button whose value is "Custom", "Default"
// or "Mixed"; a preset is a button that reads as selected while it is the current
// colour; a row's label is one element named by its title.
namespace ColorControlsAccessibility {

// Installs the factory once per process; every colour control installs it when made.
void install();

}  // namespace ColorControlsAccessibility

}  // namespace corvane
