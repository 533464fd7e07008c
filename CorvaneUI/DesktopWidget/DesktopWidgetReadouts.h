#pragma once

#include <vector>

#include <QColor>

#include "CorvaneKit/History/MinuteHistory.h"
#include "CorvaneKit/Model/MetricState.h"
#include "CorvaneKit/Model/SystemSnapshot.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneKit/Settings/PanelSettings.h"
#include "CorvaneKit/Settings/ThemeSettings.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetReadout.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// How each module of the desktop widget turns the engine's reading into a
// readout, and the rules that size a module: how many lines it shows, how many
// it keeps free while its first reading is collected, and whether its 24-hour
// silhouette is drawn. Every number goes through the formatter.
namespace DesktopWidgetReadouts {

// The busiest processes the process module lists.
inline constexpr size_t shownProcessCount = 4;
// The silhouette waits for an hour of the module's primary series.
inline constexpr double historyMinimumSpan = 3600;  // seconds

// The module's colour: the user's theme colour of the module's source, else the
// built-in colour of that source in the appearance.
QColor tint(PanelModule module, Appearance appearance, const ThemeSettings& theme);

// One readout per family, from a reading of it.
DesktopWidgetReadout cpu(const CPUSnapshot& cpu, const MetricFormatter& formatter, QColor tint);
DesktopWidgetReadout memory(const MemorySnapshot& memory, const MetricFormatter& formatter, QColor tint);
DesktopWidgetReadout gpu(const GPUSnapshot& gpu, const MetricFormatter& formatter, QColor tint);
DesktopWidgetReadout network(const NetworkSnapshot& network, const MetricFormatter& formatter, QColor tint);
DesktopWidgetReadout disk(const DiskSnapshot& disk, const MetricFormatter& formatter, QColor tint);
DesktopWidgetReadout battery(const PowerSnapshot& power, const MetricFormatter& formatter, QColor tint);
DesktopWidgetReadout thermal(const ThermalSnapshot& thermal, const MetricFormatter& formatter, QColor tint);
DesktopWidgetReadout processes(const ProcessSnapshot& processes, const MetricFormatter& formatter, QColor tint);
DesktopWidgetReadout system(const SystemInfoSnapshot& system, const MetricFormatter& formatter, QColor tint);

// The module's readout from the family it reads in `snapshot` (the battery module
// reads power); a failure of that family passes through unchanged.
MetricState<DesktopWidgetReadout> readout(PanelModule module, const SystemSnapshot& snapshot,
                                          const MetricFormatter& formatter, QColor tint);

// The battery's status, the first that applies: fully charged; charging, with the
// time to full when known; the time left when known; plugged in or on battery.
std::string batteryCaption(const PowerSnapshot& power, const MetricFormatter& formatter);

// The lines shown for a readout: only the first one in compact mode.
std::vector<DesktopWidgetDetail> details(const DesktopWidgetReadout& readout, bool isCompact);

// The lines a module usually shows, kept free while its first reading is collected.
int reservedLineCount(PanelModule module);
// What the pending module keeps free: one line in compact mode, else the above.
int pendingLineCount(PanelModule module, bool isCompact);

// The snapshot's processes by CPU share, highest first, rows of equal share in
// their snapshot order, at most `shownProcessCount` of them.
std::vector<ProcessRow> busiestProcesses(const ProcessSnapshot& processes);

// Whether the module's silhouette is drawn: the setting is on, the module has a
// history, and the day history holds at least an hour of its primary series.
bool showsHistory(PanelModule module, bool showsHistorySetting, const MinuteHistory& day);

}  // namespace DesktopWidgetReadouts

}  // namespace corvane
