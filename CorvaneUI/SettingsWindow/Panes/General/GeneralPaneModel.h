#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/Model/Monotonic.h"

namespace corvane {

// The words and rules of the General pane, apart from its widgets.
namespace GeneralPaneModel {

inline constexpr std::string_view startupHeader = "Startup";
inline constexpr std::string_view samplingHeader = "Sampling";
inline constexpr std::string_view unitsHeader = "Units";
inline constexpr std::string_view updatesHeader = "Updates";
inline constexpr std::string_view privacyHeader = "Privacy";

inline constexpr std::string_view launchAtLoginTitle = "Open Rezavodi at login";
inline constexpr std::string_view dockIconTitle = "Show the settings window in the taskbar";
inline constexpr std::string_view updateIntervalTitle = "Update interval";
inline constexpr std::string_view throttlesTitle = "Slow down when the status strip is hidden";
inline constexpr std::string_view pausesTitle = "Pause sampling in power-saver mode";
inline constexpr std::string_view temperatureTitle = "Temperature";
inline constexpr std::string_view networkRateTitle = "Network rate";
inline constexpr std::string_view storageTitle = "Storage sizes";
inline constexpr std::string_view percentSignTitle = "Show the percent sign";
inline constexpr std::string_view checkNowTitle = "Check Now…";
inline constexpr std::string_view checksAutomaticallyTitle = "Check for updates automatically";
inline constexpr std::string_view installsAutomaticallyTitle = "Install updates automatically";
inline constexpr std::string_view publicAddressTitle = "Look up my public IP address";
inline constexpr std::string_view privacyFootnote =
    "Left off, the Network module shows your local addresses only and Rezavodi contacts nothing.";

// What the Updates section says, in one line, when there is no feed to check.
inline constexpr std::string_view noFeedNote = "This build checks for no updates: it has no update feed.";
// "Check Now…"'s accessibility hint: "Asks " and the server of `feedAddress`,
// then " whether a newer version exists"; the note above when there is none.
std::string checkNowHint(std::string_view feedAddress);

// One row of the update-interval picker.
struct IntervalChoice {
    double seconds = 0;
    std::string label;

    bool operator==(const IntervalChoice&) const = default;
};

// The offered intervals in their order, each with its label ("500 ms", "1 second",
// "2 seconds").
std::vector<IntervalChoice> intervalChoices();
// The row showing `stored`; none for an interval the picker does not offer (one
// from an edited file), which stays stored as it is until the user picks a row.
std::optional<size_t> intervalRow(double stored);

// The caution under the login switch when the change to `enabled` could not be
// made, with the autostart writer's description of why ("cannot create the
// folder …").
std::string loginItemRefusal(bool enabled, std::string_view description);

// What the pane reads of the software updater, while there is one.
struct UpdaterFacts {
    bool hasFeed = true;  // false: nothing can ever be checked
    bool canCheck = false;
    bool checksAutomatically = true;
    bool installsAutomatically = false;
    std::optional<Date> lastCheck;
    std::optional<std::string> lastCheckFailure;

    bool operator==(const UpdaterFacts&) const = default;
};

// The "Updates" section: which controls are enabled, what the two switches show,
// and the footnotes in order.
struct UpdatesSection {
    bool checkNowEnabled = false;
    bool checksAutomaticallyEnabled = false;
    bool checksAutomatically = true;
    bool installsAutomaticallyEnabled = false;
    bool installsAutomatically = false;
    std::vector<std::string> footnotes;

    bool operator==(const UpdatesSection&) const = default;
};

// Without an updater every control is disabled and the switches show automatic
// checks on and automatic installs off. With one that has no feed every control
// is disabled, both switches show off and the first footnote says why.
UpdatesSection updatesSection(const std::optional<UpdaterFacts>& updater, Date now);

// "Last checked 3 minutes ago."; none without an updater or before its first check.
std::optional<std::string> lastCheckedNote(const std::optional<UpdaterFacts>& updater, Date now);

// `date` against `now` in whole words of its largest unit: "1 minute ago",
// "3 days ago", "in 2 hours"; "just now" within a second.
std::string relativeDescription(Date date, Date now);

}  // namespace GeneralPaneModel

}  // namespace corvane
