#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/Model/SystemInfoSnapshot.h"
#include "CorvaneKit/Settings/MetricFormatter.h"

namespace corvane {

// The words and rules of the About pane, apart from its widgets.
namespace AboutPaneModel {

inline constexpr std::string_view applicationName = "Rezavodi";
inline constexpr std::string_view machineHeader = "This Computer";
inline constexpr std::string_view settingsFileHeader = "Settings File";
inline constexpr std::string_view resetHeader = "Reset";

inline constexpr std::string_view exportTitle = "Export…";
inline constexpr std::string_view exportHint = "Writes your settings to a JSON file";
inline constexpr std::string_view importTitle = "Import…";
inline constexpr std::string_view importHint = "Replaces your settings from a JSON file";
inline constexpr std::string_view locationTitle = "Location";
inline constexpr std::string_view revealTitle = "Show in File Manager";
inline constexpr std::string_view resetTitle = "Restore All Settings…";

inline constexpr std::string_view resetQuestion = "Restore every setting to its defaults?";
inline constexpr std::string_view resetExplanation =
    "Your status strip readouts, desktop widget, colours, notification rules and shortcuts all go back to how "
    "Rezavodi shipped.";
inline constexpr std::string_view resetAction = "Restore All Settings";

// "Version 1.2" for a program built with a version, else "Development build"
// (empty is none).
std::string versionText(const std::optional<std::string>& shortVersion);
// What a screen reader says for the identity row: "Rezavodi, " and the version text.
std::string identityAccessibleLabel(std::string_view versionText);

// "10 (4 performance, 6 efficiency) · 10 GPU": the logical cores, the kinds of
// core where the machine has them, and the graphics cores where they are known.
std::string coreText(const SystemInfoSnapshot& system);

// One row of "This Computer".
struct MachineRow {
    std::string title;
    std::string value;

    bool operator==(const MachineRow&) const = default;
};

// Computer, Model, Chip, Cores, Memory, System and Uptime, in that order. A fact
// the machine did not tell (an empty name, no cores, no memory) reads "—"; the
// system line leaves out the parts it lacks.
std::vector<MachineRow> machineRows(const SystemInfoSnapshot& system, const MetricFormatter& formatter);

// "Debian GNU/Linux 12 (6.1.0-13-amd64)": name, version and, in parentheses, build.
std::string systemText(const SystemInfoSnapshot& system);

}  // namespace AboutPaneModel

}  // namespace corvane
