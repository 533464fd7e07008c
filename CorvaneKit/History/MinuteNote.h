#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "CorvaneKit/History/SeriesKey.h"

namespace corvane {

// The process that led one measure during one minute.
struct MinuteNote {
    std::string name;
    float value = 0;  // the measure that made it lead

    bool operator==(const MinuteNote&) const = default;
};

// What a note explains. The raw value is the note's row in the history and its file.
enum class NoteKind : int { cpu = 0, memory = 1 };

inline constexpr std::array<NoteKind, 2> kAllNoteKinds{NoteKind::cpu, NoteKind::memory};

inline constexpr int rawValue(NoteKind kind) { return static_cast<int>(kind); }

inline constexpr std::optional<NoteKind> noteKindFromRawValue(int64_t raw) {
    if (raw == 0) return NoteKind::cpu;
    if (raw == 1) return NoteKind::memory;
    return std::nullopt;
}

// The kind of note that explains a series: processor use explains cpuTotal, memory
// explains memoryUsed; no other series has notes.
inline constexpr std::optional<NoteKind> noteKindExplaining(SeriesKey key) {
    if (key == SeriesKey::cpuTotal) return NoteKind::cpu;
    if (key == SeriesKey::memoryUsed) return NoteKind::memory;
    return std::nullopt;
}

}  // namespace corvane
