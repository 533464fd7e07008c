/*
 * Turns the updater facts and the interval setting into the text and enabled states the General
 * pane shows, without touching any widget. updatesSection builds the Updates section from one
 * snapshot of UpdaterFacts and adds its footnotes in a fixed order: the no-feed note, then the
 * "Last checked" line that lastCheckedNote gets from relativeDescription, then the last failure.
 * The interval helpers map between GeneralSettings::allowedIntervals and picker rows by position,
 * so the two agree only while both read that same list.
 */
#include "CorvaneUI/SettingsWindow/Panes/General/GeneralPaneModel.h"

#include <array>
#include <cmath>

#include <QString>
#include <QUrl>

#include "CorvaneKit/Settings/GeneralSettings.h"
#include "CorvaneUI/SettingsWindow/SettingsLabels.h"

namespace corvane::GeneralPaneModel {

// QUrl finds the server part, and an address without one yields an empty host. An empty feed
// address, or one that is only a path, therefore gets noFeedNote instead of an "Asks …" hint
// naming no server.
std::string checkNowHint(std::string_view feedAddress) {
    const QString host = QUrl(QString::fromUtf8(feedAddress.data(), static_cast<qsizetype>(feedAddress.size()))).host();
    if (host.isEmpty()) return std::string(noFeedNote);
    return "Asks " + host.toStdString() + " whether a newer version exists";
}

// Labels come from SettingsLabels::interval and keep the order of allowedIntervals, so a choice's
// index here is the row that intervalRow returns for its seconds.
std::vector<IntervalChoice> intervalChoices() {
    std::vector<IntervalChoice> choices;
    for (double seconds : GeneralSettings::allowedIntervals)
        choices.push_back({seconds, SettingsLabels::interval(seconds)});
    return choices;
}

// Compares doubles exactly, so a stored value that only approximates an offered interval finds no
// row and yields none.
std::optional<size_t> intervalRow(double stored) {
    const auto& intervals = GeneralSettings::allowedIntervals;
    for (size_t row = 0; row < intervals.size(); ++row)
        if (intervals[row] == stored) return row;
    return std::nullopt;
}

// For example, enabled true with description "denied" gives "The login item could not be
// registered: denied".
std::string loginItemRefusal(bool enabled, std::string_view description) {
    return std::string("The login item could not be ") + (enabled ? "registered" : "removed") + ": " +
           std::string(description);
}

UpdatesSection updatesSection(const std::optional<UpdaterFacts>& updater, Date now) {
    UpdatesSection section;
    // Without an updater the default section is returned: every control disabled, automatic checks
    // shown on, automatic installs off, and no footnotes.
    if (!updater) return section;
    if (updater->hasFeed) {
        section.checkNowEnabled = updater->canCheck;
        section.checksAutomaticallyEnabled = true;
        section.checksAutomatically = updater->checksAutomatically;
        // Installing on its own only means something while the updater checks on its own.
        section.installsAutomaticallyEnabled = updater->checksAutomatically;
        section.installsAutomatically = updater->installsAutomatically;
    } else {
        // Nothing can ever be checked: no switch may look on, and the first note says why.
        section.checksAutomatically = false;
        section.footnotes.push_back(std::string(noFeedNote));
    }
    if (auto note = lastCheckedNote(updater, now)) section.footnotes.push_back(std::move(*note));
    if (updater->lastCheckFailure) section.footnotes.push_back("The last check failed: " + *updater->lastCheckFailure);
    return section;
}

std::optional<std::string> lastCheckedNote(const std::optional<UpdaterFacts>& updater, Date now) {
    if (!updater || !updater->lastCheck) return std::nullopt;
    return "Last checked " + relativeDescription(*updater->lastCheck, now) + ".";
}

std::string relativeDescription(Date date, Date now) {
    struct Unit {
        int64_t seconds;
        const char* singular;
        const char* plural;
    };
    static constexpr std::array<Unit, 7> units{{
        {365 * 86400, "year", "years"},
        {30 * 86400, "month", "months"},
        {7 * 86400, "week", "weeks"},
        {86400, "day", "days"},
        {3600, "hour", "hours"},
        {60, "minute", "minutes"},
        {1, "second", "seconds"},
    }};
    // The difference in seconds is positive when `date` lies before `now`, which is what picks
    // "ago" over "in".
    const double difference = std::chrono::duration<double>(now - date).count();
    const double magnitude = std::abs(difference);
    // Comparisons with NaN are false, so the negated test also sends a NaN difference to "just
    // now".
    if (!(magnitude >= 1)) return "just now";  // also a difference that is not a number
    for (const Unit& unit : units) {
        // The count is truncated toward zero, and the largest unit whose count is at least one
        // wins. For example, 7199 seconds gives a count of zero for every unit from years down to
        // days, then 1 for hours, so the result is "1 hour ago". A difference of -90 seconds gives
        // "in 1 minute".
        const auto count = static_cast<int64_t>(magnitude / static_cast<double>(unit.seconds));
        if (count < 1) continue;
        const std::string amount = std::to_string(count) + " " + (count == 1 ? unit.singular : unit.plural);
        return difference > 0 ? amount + " ago" : "in " + amount;
    }
    return "just now";
}

}  // namespace corvane::GeneralPaneModel
