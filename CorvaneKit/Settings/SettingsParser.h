#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "CorvaneKit/Model/Expected.h"
#include "CorvaneKit/Settings/NotificationSettings.h"
#include "CorvaneKit/Settings/ThemeSettings.h"

namespace corvane {

// Turns the bytes of a settings document into the JSON its sections read, and
// nothing more: a file of many megabytes must never grow into millions of
// values, nor cost more than a little time in proportion to its length.
//
// While parsing, a value is kept only where a section reader looks. A member of
// the document that no section has is dropped; an array or object where a
// section reads a single value, or inside a readout, a rule or a colour (whose
// fields are all single values), is kept empty, which reads exactly as the full
// one would (as unreadable). Lists are counted as they arrive, before any of
// their entries is kept:
// - readouts and widget module entries beyond their bounds are not kept, and
//   the result says so;
// - more threshold rules or colours than a settings file could hold written out
//   make the data no document at all;
// - threshold rules and colours are read into their records as each ends, and
//   measured as they will be written out: no tree of them is built, and past
//   what a settings file can hold they are not kept (a load) or the data is
//   refused at once (an import), so filling in what a record leaves out never
//   costs more than a file's worth;
// - a colour under a name longer than a name may be is not kept;
// - any other array or object of a section with more entries than any section
//   or record has members is unreadable, as a value of the wrong type is;
// - of the shortcuts section only the bindings are kept, pair by pair: the
//   last readable shortcut of each action, and the bindings of actions this
//   build does not know as many and as large as the section's reader keeps;
//   a pair whose shortcut holds more values than any binding worth keeping, or
//   whose characters are longer than a key's may be, is not kept beyond that
//   and is dropped. Each pair dropped is noted.
namespace SettingsParser {

// How long the lists may be.
struct Limits {
    std::size_t readouts = 0;
    std::size_t widgetModules = 0;
    std::size_t rules = 0;
    std::size_t colours = 0;
    // How many bytes the rules and the colours may take written out compactly.
    std::size_t writtenBytes = 0;
    // Past `writtenBytes`, a load keeps no more rules (or colours) and counts
    // what it leaves; an import is refused at once.
    bool keepsWhatFits = false;
};

// The fewest bytes one threshold rule and one colour (with its key) take in a
// document written out compactly, with the comma that follows them.
inline constexpr std::size_t minimumRuleBytes = 128;
inline constexpr std::size_t minimumColourBytes = 32;

// More members than any section or record of the document has (the widget's,
// the longest, has fifteen), and more values than one shortcut of a binding
// holds (it takes four, and one of an action a newer build knows, kept only up
// to a kilobyte written out, cannot hold more than this).
inline constexpr std::size_t maximumMembers = 64;
inline constexpr std::size_t maximumPairValues = 512;
// How many dropped bindings are named one by one.
inline constexpr std::size_t maximumNotes = 16;

// Readouts and widget modules at their bounds, and as many rules and colours as
// a file of `maximumFileBytes` could hold.
Limits limitsFor(std::size_t maximumFileBytes, bool keepsWhatFits = false);

struct Parsed {
    // The document; where it holds its threshold rules and colours, an empty
    // array and object stand in for them (the lists below).
    Expected<nlohmann::json> document = Error{};
    bool tooLong = false;  // the rules or colours take more than a file could hold
    bool cutReadouts = false;
    bool cutWidgetModules = false;
    // The rules and colours, read: none where the document has no readable list
    // of them, so that the section's own fallback stands.
    std::optional<std::vector<ThresholdRule>> rules;
    std::optional<std::map<std::string, ThemeColor>> colours;
    // What a load left out of them for their length, and the colours under
    // names too long to keep.
    std::size_t droppedRules = 0;
    std::size_t droppedColours = 0;
    std::size_t droppedColourNames = 0;
    // Shortcut bindings dropped for their size or number.
    std::size_t droppedBindings = 0;
    // What was dropped without a trace in the document: one sentence each.
    std::vector<std::string> notes;
};

// The top level need not be an object here; anything after the document but
// white space (a NUL byte included) and nesting deeper than
// SettingsCoding::maximumDepth make the data no document.
Parsed parse(std::string_view bytes, const Limits& limits);

}  // namespace SettingsParser
}  // namespace corvane
