#pragma once

#include <string_view>

namespace corvane {

// The update framework's ordering of build versions ("210", "2.1.3", "3.0b2").
// Each version is read as a run of parts: whole numbers, and words for the
// letters between them; dots, dashes and other separators only divide parts.
// Numbers compare as numbers, words as text, and a word (a pre-release such as
// "b2" or "rc") comes before a number. When one version runs out, the other is
// newer if its next part is a number ("1.0.1" after "1.0") and older if it is a
// word ("1.0b1" before "1.0").
namespace BuildVersion {

// Negative when `a` is older than `b`, zero when they are the same version,
// positive when `a` is newer.
int compare(std::string_view a, std::string_view b);

inline bool isNewer(std::string_view candidate, std::string_view running) { return compare(candidate, running) > 0; }

}  // namespace BuildVersion

}  // namespace corvane
