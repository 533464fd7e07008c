#include "CorvaneKit/Settings/SettingsParser.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CorvaneKit/Model/CollectorID.h"
#include "CorvaneKit/Settings/DesktopWidgetSettings.h"
#include "CorvaneKit/Settings/MenuBarSettings.h"
#include "CorvaneKit/Settings/SettingsCoding.h"
#include "CorvaneKit/Settings/ShortcutSettings.h"

namespace corvane::SettingsParser {

namespace {

using Json = nlohmann::json;

// Where a value sits, as far as the section readers go.
enum class Place : uint8_t {
    document,       // the top-level object
    fields,         // a section or record read field by field: single values only
    menuBar,        // sections with a list, otherwise read field by field
    desktopWidget,
    panel,
    notifications,
    theme,
    readouts,       // the lists and the colour map
    widgetModules,
    collapsedModules,
    rules,
    colours,
    rule,           // a rule or a colour: only the members its reader reads,
    colour,         // of the JSON type each takes
    shortcuts,      // the section: only its bindings are kept
    bindings,       // the pairs of an action and its shortcut, each judged as it ends
    shortcut,       // the second of a pair, and everything inside it, counted
    shortcutInner,
    empty,          // an array or object nobody reads inside: kept empty
    dropped,        // not kept at all
};

// What happens to a container's entries beyond its bound.
enum class Beyond : uint8_t { unbounded, cut, unreadable, refused };

// The place of a section, by its key in the document.
Place sectionPlace(const std::string& key) {
    if (key == "general" || key == "charts") return Place::fields;
    if (key == "menuBar") return Place::menuBar;
    if (key == "overlay") return Place::desktopWidget;
    if (key == "panel") return Place::panel;
    if (key == "notifications") return Place::notifications;
    if (key == "theme") return Place::theme;
    if (key == "shortcuts") return Place::shortcuts;
    return Place::dropped;
}

// The members a threshold rule and a colour are read from, with the JSON type
// each must have to be read at all. Anything else in them reads as absent, and a
// rule or colour with none of them holds nothing to fill in.
enum class Kind : uint8_t { string, number, boolean };
struct Member {
    std::string_view key;
    Kind kind;
};
constexpr Member ruleMembers[] = {
    {"id", Kind::string},        {"metric", Kind::string},       {"threshold", Kind::number},
    {"isEnabled", Kind::boolean}, {"sustainedFor", Kind::number}, {"cooldown", Kind::number},
};
constexpr Member colourMembers[] = {{"red", Kind::number}, {"green", Kind::number}, {"blue", Kind::number}};

template <std::size_t N>
bool readsAs(const Member (&members)[N], const std::string& key, const Json& value) {
    for (const Member& member : members) {
        if (member.key != key) continue;
        switch (member.kind) {
        case Kind::string: return value.is_string();
        case Kind::number: return value.is_number();
        case Kind::boolean: return value.is_boolean();
        }
    }
    return false;
}

class DocumentBuilder {
public:
    DocumentBuilder(Json& root, const Limits& limits, Parsed& outcome) : root_(root), limits_(limits), outcome_(outcome) {}

    // Said last, when more pairs went than are named one by one.
    void finishNotes() {
        if (unnotedPairs_)
            outcome_.notes.push_back(std::to_string(unnotedPairs_) + " more shortcut bindings dropped.");
    }

    // The parser calls these by name.
    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&) { return add(Json(value)); }
    bool string(std::string& value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool key(std::string& key) {
        frames_.back().key = std::move(key);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        message_ = error.what();
        return false;
    }

    const std::string& message() const { return message_; }

private:
    struct Frame {
        Json* value;  // where its entries go; none when they are not kept
        Place place;
        std::size_t entries = 0;
        std::string key;  // the member being read, in an object
    };

    // The place of a new entry of `parent`.
    static Place childPlace(const Frame& parent, const Json& value) {
        const bool object = value.is_object();
        const bool array = value.is_array();
        const bool container = object || array;
        switch (parent.place) {
        case Place::document:
            if (parent.key == "schemaVersion") return container ? Place::empty : Place::fields;
            return sectionPlace(parent.key);
        case Place::menuBar:
            if (parent.key == "items" && array) return Place::readouts;
            break;
        case Place::desktopWidget:
            if (parent.key == "modules" && array) return Place::widgetModules;
            break;
        case Place::panel:
            if (parent.key == "collapsedModules" && array) return Place::collapsedModules;
            break;
        case Place::notifications:
            if (parent.key == "rules" && array) return Place::rules;
            break;
        case Place::theme:
            if (parent.key == "metrics" && object) return Place::colours;
            break;
        case Place::readouts:
            if (object) return Place::fields;  // a readout
            break;
        case Place::rules:
            if (object) return Place::rule;
            break;
        case Place::colours:
            if (object) return Place::colour;
            break;
        case Place::rule: return readsAs(ruleMembers, parent.key, value) ? Place::fields : Place::dropped;
        case Place::colour: return readsAs(colourMembers, parent.key, value) ? Place::fields : Place::dropped;
        case Place::shortcuts:
            if (parent.key != "bindings") return Place::dropped;
            if (array) return Place::bindings;
            break;
        case Place::bindings:
            // A pair is an action, then its shortcut; whatever stands where an
            // action should is skipped with its partner, so nothing inside it is kept.
            if (parent.value && parent.value->size() % 2 == 1) return container ? Place::shortcut : Place::fields;
            return container ? Place::empty : Place::fields;
        case Place::shortcut:
        case Place::shortcutInner: return container ? Place::shortcutInner : Place::fields;
        case Place::empty:
        case Place::dropped: return Place::dropped;
        case Place::fields:
        case Place::widgetModules:
        case Place::collapsedModules: break;
        }
        return container ? Place::empty : Place::fields;
    }

    std::pair<std::size_t, Beyond> bound(Place place) const {
        switch (place) {
        case Place::readouts: return {limits_.readouts, Beyond::cut};
        case Place::widgetModules: return {limits_.widgetModules, Beyond::cut};
        case Place::rules: return {limits_.rules, Beyond::refused};
        case Place::colours: return {limits_.colours, Beyond::refused};
        case Place::document:
        case Place::shortcuts:
        case Place::bindings:
        case Place::shortcut:
        case Place::shortcutInner:
        case Place::empty:
        case Place::dropped: return {0, Beyond::unbounded};
        case Place::fields:
        case Place::menuBar:
        case Place::desktopWidget:
        case Place::panel:
        case Place::notifications:
        case Place::theme:
        case Place::rule:
        case Place::colour:
        case Place::collapsedModules: break;
        }
        return {maximumMembers, Beyond::unreadable};
    }

    bool open(Json container) {
        if (frames_.size() >= SettingsCoding::maximumDepth) {
            message_ = "The data is not a settings document: it nests deeper than " +
                       std::to_string(SettingsCoding::maximumDepth) + " levels.";
            return false;
        }
        return add(std::move(container));
    }

    bool close() {
        const Frame closed = std::move(frames_.back());
        frames_.pop_back();
        if (closed.place == Place::shortcut) {
            pairOpen_ = false;
            endPair(frames_.back());
        }
        if (closed.place == Place::rules && rulesUnreadable_) outcome_.rules.reset();  // its fallback stands
        if ((closed.place == Place::rule || closed.place == Place::colour) && closed.value)
            return endRecord(closed, frames_.back());
        return true;
    }

    // A rule or colour has ended: it is read into its record, apart from the
    // document's tree, and measured as it will be written out. One that holds
    // nothing its reader takes would be filled in with every field: it is not
    // kept, and does not count against the list. A colour of nothing still
    // decides for its name: one given earlier under it is gone too.
    bool endRecord(const Frame& record, Frame& list) {
        if (record.value->empty()) {
            --list.entries;
            if (record.place == Place::colour) forgetColour(list.key);
            return true;
        }
        if (record.place == Place::rule) {
            if (auto rule = ThresholdRule::fromJSON(*record.value)) return keepRule(std::move(*rule));
        } else if (const auto colour = ThemeColor::fromJSON(*record.value)) {
            return keepColour(list.key, *colour);
        }
        return true;
    }

    // A rule is kept while the rules written out fit in a file; beyond that a
    // load leaves it out, and an import stops.
    bool keepRule(ThresholdRule rule) {
        if (rulesUnreadable_ || !outcome_.rules) return true;
        const std::size_t bytes = rule.compactLength() + 1;  // and its comma
        if (rulesBytes_ + coloursBytes_ + bytes > limits_.writtenBytes) {
            if (!limits_.keepsWhatFits) return refuseForLength();
            if (rulesBytes_ + bytes > limits_.writtenBytes) {
                ++outcome_.droppedRules;
                return true;
            }
        }
        rulesBytes_ += bytes;
        outcome_.rules->push_back(std::move(rule));
        return true;
    }

    // The same for a colour; the sources' own colours, those drawn with, are
    // always kept by a load: the store then fits the whole in its file.
    bool keepColour(const std::string& name, ThemeColor colour) {
        if (coloursUnreadable_ || !outcome_.colours) return true;
        if (name.size() > ThemeSettings::maximumNameBytes) {
            ++outcome_.droppedColourNames;
            return true;
        }
        auto& colours = *outcome_.colours;
        const std::size_t bytes = colourBytes(name, colour);
        // A name given twice: the last entry decides, in place of the first,
        // also when it is itself left out. The place found serves the insertion
        // too: a map of hundreds of thousands of names is searched once a colour.
        const auto at = colours.lower_bound(name);
        const bool given = at != colours.end() && at->first == name;
        if (given) coloursBytes_ -= colourBytes(name, at->second);
        if (rulesBytes_ + coloursBytes_ + bytes > limits_.writtenBytes) {
            if (!limits_.keepsWhatFits) return refuseForLength();
            if (coloursBytes_ + bytes > limits_.writtenBytes && !fromRawValue<CollectorID>(name)) {
                ++outcome_.droppedColours;
                if (given) colours.erase(at);
                return true;
            }
        }
        coloursBytes_ += bytes;
        if (given) at->second = colour;
        else colours.emplace_hint(at, name, colour);
        return true;
    }

    // A colour of nothing given under `name`: whatever was given under it
    // before is no longer the colour of that name.
    void forgetColour(const std::string& name) {
        if (coloursUnreadable_ || !outcome_.colours) return;
        const auto earlier = outcome_.colours->find(name);
        if (earlier == outcome_.colours->end()) return;
        coloursBytes_ -= colourBytes(name, earlier->second);
        outcome_.colours->erase(earlier);
    }

    // What a colour takes written out compactly, with its key and the comma after it.
    static std::size_t colourBytes(const std::string& name, const ThemeColor& colour) {
        return SettingsCoding::compactLength(name) + 1 + colour.compactLength() + 1;
    }

    bool refuseForLength() {
        outcome_.tooLong = true;
        const std::string bound = std::to_string(limits_.writtenBytes);
        message_ = "Written out, even without indentation, its threshold rules and colours take more than " + bound +
                   " bytes, more than a settings file may hold (" + bound + ").";
        return false;
    }

    // A list of rules or colours starts, or whatever held one is replaced: what
    // was read of the earlier one no longer counts.
    void restartRules(bool opens) {
        outcome_.rules.reset();
        if (opens) outcome_.rules.emplace();
        outcome_.droppedRules = 0;
        rulesBytes_ = 0;
        rulesUnreadable_ = false;
    }
    void restartColours(bool opens) {
        outcome_.colours.reset();
        if (opens) outcome_.colours.emplace();
        outcome_.droppedColours = 0;
        outcome_.droppedColourNames = 0;
        coloursBytes_ = 0;
        coloursUnreadable_ = false;
    }

    // Counts a new value against its container's bound and keeps it where it is
    // read; a container becomes the frame its own entries go to.
    bool add(Json value) {
        const bool container = value.is_object() || value.is_array();
        if (frames_.empty()) {
            root_ = std::move(value);
            if (root_.is_object()) frames_.push_back({&root_, Place::document});
            else if (container) frames_.push_back({nullptr, Place::empty});  // an array: no document
            return true;
        }
        Frame& parent = frames_.back();
        const Place place = childPlace(parent, value);
        if (place == Place::bindings) startBindings();
        // The rules and colours read so far belong to what this value replaces.
        if (parent.value && ((parent.place == Place::document && parent.key == "notifications") ||
                             (parent.place == Place::notifications && parent.key == "rules")))
            restartRules(place == Place::rules);
        if (parent.value && ((parent.place == Place::document && parent.key == "theme") ||
                             (parent.place == Place::theme && parent.key == "metrics")))
            restartColours(place == Place::colours);
        // One entry that is not a record makes the whole list unreadable, as its
        // reader has it: the rules fall back to their defaults, the colours to none.
        if (parent.place == Place::rules && !value.is_object()) rulesUnreadable_ = true;
        if (parent.place == Place::colours && !value.is_object() && outcome_.colours) {
            coloursUnreadable_ = true;
            outcome_.colours->clear();
        }
        const bool endsPair = parent.place == Place::bindings && place == Place::fields && parent.value &&
                              parent.value->size() % 2 == 1;
        Json* slot = nullptr;
        if (parent.value && place != Place::dropped) {
            if (!keep(parent)) {
                if (!message_.empty()) return false;  // refused
            } else if (place == Place::rule || place == Place::colour) {
                // A record is read apart from its list, which it never joins.
                record_ = std::move(value);
                slot = &record_;
            } else if (!pairOpen_ || withinPairBudget()) {
                slot = parent.value->is_array() ? &parent.value->emplace_back(std::move(value))
                                                : &((*parent.value)[parent.key] = std::move(value));
            }
        }
        if (place == Place::shortcut) {
            pairOpen_ = true;
            pairValues_ = 1;
            pairTooLarge_ = false;
        }
        if (endsPair) endPair(parent);
        // Nothing goes into an empty container; it only keeps the parser's depth.
        if (container) frames_.push_back({place == Place::empty ? nullptr : slot, place});
        return true;
    }

    // Whether the parent keeps one more entry, counting it.
    bool keep(Frame& parent) {
        const auto [limit, beyond] = bound(parent.place);
        if (beyond == Beyond::unbounded || ++parent.entries <= limit) return true;
        switch (beyond) {
        case Beyond::cut:
            (parent.place == Place::readouts ? outcome_.cutReadouts : outcome_.cutWidgetModules) = true;
            return false;
        case Beyond::unreadable:
            // Read as a value of the wrong type is, with whatever list it held.
            if (parent.place == Place::notifications) restartRules(false);
            if (parent.place == Place::theme) restartColours(false);
            *parent.value = nullptr;
            parent.value = nullptr;
            return false;
        case Beyond::refused:
            outcome_.tooLong = true;
            message_ = "The data is not a settings document Rezavodi can keep: it holds more than " +
                       std::to_string(limit) + (parent.place == Place::rules ? " threshold rules" : " colours") +
                       ", more than a settings file can hold.";
            return false;
        case Beyond::unbounded: break;
        }
        return true;
    }

    // Counts one more value of the shortcut being read; past the budget nothing
    // more of it is kept, and the pair is dropped when it ends.
    bool withinPairBudget() {
        if (++pairValues_ <= maximumPairValues) return true;
        if (!pairTooLarge_) {
            pairTooLarge_ = true;
            for (auto& frame : frames_)
                if (frame.place == Place::shortcut || frame.place == Place::shortcutInner) frame.value = nullptr;
        }
        return false;
    }

    void startBindings() {
        knownAt_.clear();
        otherBindings_ = 0;
    }

    // Judges the pair whose shortcut has just been read, the last two entries of
    // `bindings`, as the section's reader would, and keeps only what it would
    // use: a known action's last readable shortcut, in the place of its first,
    // and the bindings of other actions within their number and size. What goes
    // is said, so a binding that vanished can be traced.
    void endPair(Frame& bindings) {
        if (!bindings.value || bindings.value->size() < 2) return;
        Json& list = *bindings.value;
        const std::size_t last = list.size() - 1;
        const auto drop = [&] {
            list.erase(last);
            list.erase(last - 1);
        };
        if (!list[last - 1].is_string()) {
            addNote("shortcut binding dropped: it names no action.");
            return drop();
        }
        const std::string& action = list[last - 1].get_ref<const std::string&>();
        Json& shortcut = list[last];
        if (pairTooLarge_) {
            pairTooLarge_ = false;
            ++outcome_.droppedBindings;
            note(action, "it holds more than " + std::to_string(maximumPairValues) + " values");
            return drop();
        }
        if (const auto known = fromRawValue<ShortcutAction>(action)) {
            if (const Json* characters = SettingsCoding::member(shortcut, "characters");
                characters && characters->is_string() &&
                characters->get_ref<const std::string&>().size() > KeyboardShortcut::maximumCharactersBytes) {
                ++outcome_.droppedBindings;
                note(action, "its characters take more than " +
                                 std::to_string(KeyboardShortcut::maximumCharactersBytes) + " bytes");
                return drop();
            }
            if (!KeyboardShortcut::fromJSON(shortcut)) {
                note(action, "its shortcut cannot be read");
                return drop();
            }
            if (const auto earlier = knownAt_.find(*known); earlier != knownAt_.end()) {
                list[earlier->second] = std::move(shortcut);  // a later binding of an action wins
                return drop();
            }
            knownAt_.emplace(*known, last);
            return;
        }
        if (otherBindings_ >= ShortcutSettings::maximumOtherBindings) {
            ++outcome_.droppedBindings;
            note(action, "more than " + std::to_string(ShortcutSettings::maximumOtherBindings) +
                             " bindings of actions this build does not know are kept");
            return drop();
        }
        if (action.size() + shortcut.dump(-1, ' ', false, Json::error_handler_t::replace).size() >
            ShortcutSettings::maximumOtherBindingBytes) {
            ++outcome_.droppedBindings;
            note(action, "it takes more than " + std::to_string(ShortcutSettings::maximumOtherBindingBytes) + " bytes");
            return drop();
        }
        ++otherBindings_;
    }

    void note(const std::string& action, const std::string& why) {
        if (outcome_.notes.size() >= maximumNotes) {
            ++unnotedPairs_;
            return;
        }
        // Named as written, but short and on one line whatever the file holds.
        const std::string name =
            Json(action.substr(0, 64)).dump(-1, ' ', false, Json::error_handler_t::replace);
        addNote("shortcut binding of " + name + (action.size() > 64 ? "…" : "") + " dropped: " + why + ".");
    }

    // Named one by one up to a bound; beyond it only counted.
    void addNote(std::string sentence) {
        if (outcome_.notes.size() < maximumNotes) outcome_.notes.push_back(std::move(sentence));
        else ++unnotedPairs_;
    }

    Json& root_;
    const Limits& limits_;
    Parsed& outcome_;
    std::vector<Frame> frames_;
    // The shortcut being read: its values so far, and whether they passed the budget.
    bool pairOpen_ = false;
    std::size_t pairValues_ = 0;
    bool pairTooLarge_ = false;
    // The bindings kept so far: where each known action's shortcut stands, and
    // how many bindings of other actions there are.
    std::map<ShortcutAction, std::size_t> knownAt_;
    std::size_t otherBindings_ = 0;
    std::size_t unnotedPairs_ = 0;
    // The rules and colours kept so far, as written out, and whether an entry
    // that is no record has made their list unreadable.
    std::size_t rulesBytes_ = 0;
    std::size_t coloursBytes_ = 0;
    Json record_;  // the rule or colour being read
    bool rulesUnreadable_ = false;
    bool coloursUnreadable_ = false;
    std::string message_;

};

}  // namespace

Limits limitsFor(std::size_t maximumFileBytes, bool keepsWhatFits) {
    return {
        .readouts = MenuBarSettings::maximumItems,
        .widgetModules = DesktopWidgetSettings::maximumModules,
        .rules = maximumFileBytes / minimumRuleBytes,
        .colours = maximumFileBytes / minimumColourBytes,
        .writtenBytes = maximumFileBytes,
        .keepsWhatFits = keepsWhatFits,
    };
}

Parsed parse(std::string_view bytes, const Limits& limits) {
    Parsed outcome;
    // The parser takes a NUL byte for the end of its input, and would read "{}"
    // followed by a NUL and anything at all as "{}". No JSON text holds one (in a
    // string it must be escaped), so a NUL is always something after the document.
    if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
        outcome.document = Error{"The data is not a settings document: a NUL byte follows at offset " +
                                 std::to_string(nul) + "."};
        return outcome;
    }
    Json document;
    DocumentBuilder builder(document, limits, outcome);
    try {
        // Strict: anything but white space after the document is an error.
        if (!Json::sax_parse(bytes.begin(), bytes.end(), &builder)) {
            outcome.document = Error{builder.message()};
            outcome.notes.clear();
            return outcome;
        }
    } catch (const Json::exception& e) {
        outcome.document = Error{e.what()};
        return outcome;
    }
    builder.finishNotes();
    outcome.document = std::move(document);
    return outcome;
}

}  // namespace corvane::SettingsParser
