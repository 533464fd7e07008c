#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "CorvaneKit/Model/CollectorID.h"
#include "CorvaneKit/Model/Expected.h"
#include "CorvaneKit/Settings/ChartSettings.h"
#include "CorvaneKit/Settings/DesktopWidgetSettings.h"
#include "CorvaneKit/Settings/GeneralSettings.h"
#include "CorvaneKit/Settings/MenuBarSettings.h"
#include "CorvaneKit/Settings/NotificationSettings.h"
#include "CorvaneKit/Settings/PanelSettings.h"
#include "CorvaneKit/Settings/SettingsFiles.h"
#include "CorvaneKit/Settings/ShortcutSettings.h"
#include "CorvaneKit/Settings/ThemeSettings.h"

namespace corvane {

struct SettingsReading;

// The user's whole configuration: a schema version and eight sections. A
// default-constructed value is the default document.
struct Settings {
    int64_t schemaVersion = currentSchemaVersion;  // written back as read; nothing migrates documents
    GeneralSettings general;
    MenuBarSettings menuBar;
    PanelSettings panel;
    ChartSettings charts;
    DesktopWidgetSettings desktopWidget;  // stored under "overlay"
    NotificationSettings notifications;
    ShortcutSettings shortcuts;
    ThemeSettings theme;

    static constexpr int64_t currentSchemaVersion = 1;

    // Samples the short history keeps per series: the chart duration over the
    // update interval (at least 0.5 s), truncated, plus 2, within 30...4096.
    int64_t historyCapacity() const;

    // The sources that must keep sampling: those of the enabled menu-bar readouts,
    // all nine while the panel is visible, those of the widget's modules while the
    // widget is visible, those of the enabled rules while notifications are on,
    // and always the system source.
    CollectorSet requiredSources(bool panelVisible, bool desktopWidgetVisible) const;

    // Whether reading keeps the threshold rules and colours that fit in a
    // settings file written out and leaves the rest (a start, which keeps the
    // file aside first), or fails at once on more (an import).
    enum class Surplus { refused, leftOut };

    // Reads a document tolerantly. Fails, with the parser's message, only when the
    // data is not JSON (bytes after it, a NUL included, or nesting deeper than any
    // document's count as such), its top level is not an object or a list in it
    // is longer than a settings file of `maximumFileBytes` holds written out; any
    // other defect falls back member by member. The cost stays in proportion to
    // the data, and small: only what the sections read is kept while parsing, so
    // members nobody reads are never built up, each list is counted against its
    // bound before any entry of it is repaired or filled in, and rules and colours
    // are measured as they will be written out as each is read.
    static SettingsReading read(std::string_view data, std::size_t maximumFileBytes = SettingsFiles::maximumReadBytes,
                                Surplus surplus = Surplus::refused);
    // A document as `read` gives it, and an error for one whose lists were cut:
    // such a document cannot be taken as it is.
    static Expected<Settings> decode(std::string_view data,
                                     std::size_t maximumFileBytes = SettingsFiles::maximumReadBytes);
    static Expected<Settings> fromJSON(const nlohmann::json& document);

    // The document as pretty-printed JSON with sorted keys, every section complete.
    // Fails when the writer fails (a number that is not finite, text that is not UTF-8).
    Expected<std::string> encode() const;
    // The same document with no white space at all, far shorter when it holds
    // many small records; the reader takes either.
    Expected<std::string> encodeCompact() const;
    nlohmann::json toJSON() const;

    bool operator==(const Settings&) const = default;
};

// What reading a settings document came to.
struct SettingsReading {
    // The document; lists longer than a document may hold cut to their bound.
    Expected<Settings> document = Error{};
    // The data holds more threshold rules or colours than a settings file of
    // `maximumFileBytes` could hold written out: no document is made of it.
    bool tooLong = false;
    // More readouts than MenuBarSettings::maximumItems, or more widget module
    // entries than DesktopWidgetSettings::maximumModules: those after the
    // bound are not in `document`.
    bool cutReadouts = false;
    bool cutWidgetModules = false;
    // Left out of `document` (Surplus::leftOut): the rules and colours beyond
    // what a settings file can hold written out, colours under names longer
    // than ThemeSettings::maximumNameBytes, and shortcut bindings too large or
    // too many to keep.
    std::size_t droppedRules = 0;
    std::size_t droppedColours = 0;
    std::size_t droppedColourNames = 0;
    std::size_t droppedBindings = 0;
    // What the reading dropped that the document shows no trace of (a shortcut
    // binding too large to keep, say), one sentence each.
    std::vector<std::string> notes;

    bool isCut() const { return cutReadouts || cutWidgetModules; }
    // Whether anything the data held is not in the document for its size or
    // number, rather than for being unreadable: the data is then more than the
    // document, and worth keeping whole.
    bool leftSomethingOut() const {
        return isCut() || droppedRules || droppedColours || droppedColourNames || droppedBindings;
    }
    // Why a document whose lists were cut cannot be taken as it is.
    Error surplusError() const;
};

}  // namespace corvane
