#pragma once

#include <regex>
#include <string>
#include <vector>

namespace corvane::testing {

// Whole words and phrases that name what only a Mac has: the system and its
// maker, its file browser and dock, its graphics and sensor interfaces, its
// desktops ("Spaces"), its key names, its settings program and power mode, its
// menu bar as a place, and its points as the unit of a size on screen (sizes
// here are in pixels; a point is a unit of type). Case matters: "Menu Bar" alone is the settings
// pane's name, "menu bar" a place; "Option" and "Command" are key names where
// "options" and "commands" are not. No Qt, so the programs that only run the
// executable use it too.
inline const std::regex& macOnlyWords() {
    static const std::regex words(
        R"(\b(Mac|macOS|Apple|AppleSMC|SMC|Finder|Dock|Metal|Option|Command|Spaces)\b)"
        R"(|[Mm]enu bar|Menu Bar [Ii]tem|System Settings|System Preferences|Low Power Mode)"
        R"(|all spaces|active space|full-screen apps|desktop picture|permission prompt)"
        R"(|\b[0-9]+ ?pt\b|\bpoints? (wide|high|tall)\b)");
    return words;
}

inline bool namesMacOnlyThing(const std::string& text) { return std::regex_search(text, macOnlyWords()); }

// The texts among `texts` that name such a thing, in their order.
inline std::vector<std::string> textsNamingMacOnlyThings(const std::vector<std::string>& texts) {
    std::vector<std::string> found;
    for (const std::string& text : texts)
        if (namesMacOnlyThing(text)) found.push_back(text);
    return found;
}

}  // namespace corvane::testing
