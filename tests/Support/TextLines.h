/*
 * Splits a text into lines and counts how often a part occurs in it.
 */
#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace corvane::testing {

// A trailing newline adds no empty last line, and an empty text gives no lines.
inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// How often `part` stands in `text`, without overlaps.
inline std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Each search resumes past the last match, so "aaaa" holds "aa" twice.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

}  // namespace corvane::testing
