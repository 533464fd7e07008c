#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "CorvaneKit/Settings/ShortcutSettings.h"

class QKeyEvent;

namespace corvane {

// The words and rules of the shortcut recorder, apart from its widget.
namespace ShortcutRecorderModel {

inline constexpr std::string_view recordingTitle = "Recording…";
inline constexpr std::string_view emptyTitle = "Record Shortcut";
inline constexpr std::string_view rejectionText = "Include ⌘, ⌃ or ⌥.";
// The same as a screen reader should say it: the keys, not the glyphs' names.
inline constexpr std::string_view spokenRejectionText = "Include Super, Control or Alt.";
inline constexpr std::string_view clearHelp = "Remove this shortcut";
inline constexpr uint16_t escapeKey = 53;
inline constexpr uint16_t deleteKey = 51;

// The text in the field: "Recording…", the bound chord, or "Record Shortcut".
std::string fieldTitle(bool recording, const std::optional<KeyboardShortcut>& binding);
// What a screen reader hears as its value: "Recording", the spoken chord, "None".
std::string accessibleValue(bool recording, const std::optional<KeyboardShortcut>& binding);
std::string accessibleLabel(ShortcutAction action);
std::string accessibleHint(bool recording);
std::string help(bool recording);
std::string clearLabel(ShortcutAction action);

// One key going down while recording, as stored shortcuts name it.
struct KeyDown {
    uint16_t keyCode = 0;
    uint64_t flags = 0;  // the device-independent modifier bits
    std::string characters;

    bool operator==(const KeyDown&) const = default;
};

// What a key-down does to the recording.
enum class Outcome {
    cancel,  // Escape alone: recording ends, nothing changes
    remove,  // Delete alone: the binding goes, recording ends
    reject,  // no control, option or command: the rejection is shown, recording goes on
    store,   // the combination becomes the binding, recording ends
};
Outcome judge(const KeyDown& key);

// The key-down a key event stands for; none for a key that only changes the
// held modifiers, and for a key that has no place on the stored keyboard.
std::optional<KeyDown> keyDown(const QKeyEvent& event);

}  // namespace ShortcutRecorderModel

}  // namespace corvane
