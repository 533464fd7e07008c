#include "CorvaneKit/Settings/SettingsParser.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CorvaneKit/Settings/DesktopWidgetSettings.h"
#include "CorvaneKit/Settings/MenuBarSettings.h"
#include "CorvaneKit/Settings/SettingsCoding.h"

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
    shortcuts,      // kept as written, within a budget of values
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

class DocumentBuilder {
public:
    DocumentBuilder(Json& root, const Limits& limits, Parsed& outcome) : root_(root), limits_(limits), outcome_(outcome) {}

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
        case Place::rules:
        case Place::colours:
            if (object) return Place::fields;  // a readout, a rule, a colour
            break;
        case Place::shortcuts: return Place::shortcuts;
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
        case Place::empty:
        case Place::dropped: return {0, Beyond::unbounded};
        case Place::fields:
        case Place::menuBar:
        case Place::desktopWidget:
        case Place::panel:
        case Place::notifications:
        case Place::theme:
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
        frames_.pop_back();
        return true;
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
        Json* slot = nullptr;
        if (parent.value && place != Place::dropped) {
            if (!keep(parent)) {
                if (!message_.empty()) return false;  // refused
            } else if (place != Place::shortcuts || withinShortcutBudget()) {
                slot = parent.value->is_array() ? &parent.value->emplace_back(std::move(value))
                                                : &((*parent.value)[parent.key] = std::move(value));
            }
        }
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
            *parent.value = nullptr;  // read as a value of the wrong type is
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

    // Counts one more value of the shortcuts section; past the budget the whole
    // section becomes unreadable, and so does everything still open inside it.
    bool withinShortcutBudget() {
        if (++shortcutValues_ <= maximumShortcutValues) return true;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            if (frames_[i].place != Place::shortcuts) continue;
            if (frames_[i].value) *frames_[i].value = nullptr;
            for (std::size_t j = i; j < frames_.size(); ++j) frames_[j].value = nullptr;
            break;
        }
        return false;
    }

    Json& root_;
    const Limits& limits_;
    Parsed& outcome_;
    std::vector<Frame> frames_;
    std::size_t shortcutValues_ = 0;
    std::string message_;
};

}  // namespace

Limits limitsFor(std::size_t maximumFileBytes) {
    return {
        .readouts = MenuBarSettings::maximumItems,
        .widgetModules = DesktopWidgetSettings::maximumModules,
        .rules = maximumFileBytes / minimumRuleBytes,
        .colours = maximumFileBytes / minimumColourBytes,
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
            return outcome;
        }
    } catch (const Json::exception& e) {
        outcome.document = Error{e.what()};
        return outcome;
    }
    outcome.document = std::move(document);
    return outcome;
}

}  // namespace corvane::SettingsParser
