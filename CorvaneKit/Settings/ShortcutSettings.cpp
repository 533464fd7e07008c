/*
 * Reads and writes the global shortcut bindings as JSON. A binding list is an array of alternating
 * action names and shortcut objects, which readBindings walks two at a time: a known action goes
 * into the map, and an unknown one is kept as compact text within count and byte limits. toJSON
 * writes the known bindings first, in enum order, then the kept pairs parsed back from their text.
 */
#include "CorvaneKit/Settings/ShortcutSettings.h"

#include "CorvaneKit/Settings/SettingsCoding.h"

namespace corvane {

using namespace SettingsCoding;

std::optional<KeyboardShortcut> KeyboardShortcut::fromJSON(const Json& object) {
    // Every key is required: a shortcut with a guessed key or modifiers would fire
    // on a combination the user never chose.
    const Json* keyCode = member(object, "keyCode");
    const Json* modifierFlags = member(object, "modifierFlags");
    const Json* characters = member(object, "characters");
    if (!keyCode || !modifierFlags || !characters) return std::nullopt;
    auto code = readUInt16(*keyCode);
    auto flags = readUInt64(*modifierFlags);
    auto text = readString(*characters);
    if (!code || !flags || !text || text->size() > maximumCharactersBytes) return std::nullopt;
    return KeyboardShortcut{*code, *flags, std::move(*text)};
}

Json KeyboardShortcut::toJSON() const {
    Json object = Json::object();
    object["keyCode"] = keyCode;
    object["modifierFlags"] = modifierFlags;
    object["characters"] = characters;
    return object;
}

namespace {

void readBindings(const Json& list, ShortcutSettings& s) {
    if (!list.is_array()) return;
    // Stopping at i + 1 < size leaves an unpaired last element unread: five elements give the
    // pairs at 0 and 2, and element 4 is skipped.
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
        const Json& name = list[i];
        const Json& shortcut = list[i + 1];
        if (!name.is_string()) continue;
        if (const auto action = readEnum<ShortcutAction>(name)) {
            // Damaged: the action keeps what an earlier pair gave it, if anything;
            // nothing is guessed, so no key fires that the user did not choose.
            if (auto read = KeyboardShortcut::fromJSON(shortcut))
                s.bindings.insert_or_assign(*action, std::move(*read));  // a later pair wins
            continue;
        }
        // Once 32 unknown pairs are kept, every later one is dropped, however small.
        if (s.otherBindings.size() >= ShortcutSettings::maximumOtherBindings) continue;
        ShortcutSettings::OtherBinding other{name.get<std::string>(),
                                             shortcut.dump(-1, ' ', false, Json::error_handler_t::replace)};
        // For example, a 20-byte name with a 1010-byte shortcut makes 1030 bytes, over 1024, so
        // the pair is dropped.
        if (other.action.size() + other.shortcut.size() > ShortcutSettings::maximumOtherBindingBytes) continue;
        s.otherBindings.push_back(std::move(other));
    }
}

}  // namespace

std::optional<ShortcutSettings> ShortcutSettings::fromJSON(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    ShortcutSettings s;
    if (const Json* list = member(object, "bindings")) readBindings(*list, s);
    return s;
}

Json ShortcutSettings::toJSON() const {
    Json list = Json::array();
    for (const auto& [action, shortcut] : bindings) {
        list.push_back(writeEnum(action));
        list.push_back(shortcut.toJSON());
    }
    for (const OtherBinding& other : otherBindings) {
        // Parsing without exceptions marks unparsable text as discarded, and such a pair is left
        // out instead of throwing.
        Json shortcut = Json::parse(other.shortcut, nullptr, false);
        if (shortcut.is_discarded()) continue;
        list.push_back(other.action);
        list.push_back(std::move(shortcut));
    }
    Json object = Json::object();
    object["bindings"] = std::move(list);
    return object;
}

}  // namespace corvane
