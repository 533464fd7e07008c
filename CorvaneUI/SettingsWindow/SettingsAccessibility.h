#pragma once

namespace corvane {

// How a screen reader sees the settings window's own widgets: a sidebar row is a
// button with its label and hint, selected while its tab is shown, and pressing
// it shows the tab; the rules and the sidebar's header are decoration and hidden.
namespace SettingsAccessibility {

// Installs the factory once per process.
void install();

}  // namespace SettingsAccessibility

}  // namespace corvane
