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
    if (!code || !flags || !text) return std::nullopt;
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

std::optional<std::map<ShortcutAction, KeyboardShortcut>> readBindings(const Json& list) {
    if (!list.is_array() || list.size() % 2 != 0) return std::nullopt;
    std::map<ShortcutAction, KeyboardShortcut> bindings;
    for (size_t i = 0; i < list.size(); i += 2) {
        auto action = readEnum<ShortcutAction>(list[i]);
        auto shortcut = KeyboardShortcut::fromJSON(list[i + 1]);
        if (!action || !shortcut) return std::nullopt;
        bindings.insert_or_assign(*action, std::move(*shortcut));  // a later pair wins
    }
    return bindings;
}

}  // namespace

std::optional<ShortcutSettings> ShortcutSettings::fromJSON(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    ShortcutSettings s;
    if (const Json* list = member(object, "bindings")) {
        if (auto bindings = readBindings(*list)) s.bindings = std::move(*bindings);
    }
    return s;
}

Json ShortcutSettings::toJSON() const {
    Json list = Json::array();
    for (const auto& [action, shortcut] : bindings) {
        list.push_back(writeEnum(action));
        list.push_back(shortcut.toJSON());
    }
    Json object = Json::object();
    object["bindings"] = std::move(list);
    return object;
}

}  // namespace corvane
