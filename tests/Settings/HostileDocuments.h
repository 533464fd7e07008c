#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

// Settings documents made to hurt whoever reads or keeps them, for the tests of
// the reader, the store and the import.
namespace corvane::testing {

// A document whose innermost array lies `depth` levels deep, the document
// itself being the first level; closed properly, so only its depth is wrong.
inline std::string nestedDocument(std::size_t depth) {
    return "{\"general\": " + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

// `count` empty objects joined by commas.
inline std::string emptyObjects(std::size_t count) {
    std::string objects;
    objects.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) objects += i == 0 ? "{}" : ",{}";
    return objects;
}

// A document of `count` readouts given as empty objects: three bytes each, and
// about 180 once written out in full and pretty-printed.
inline std::string documentWithReadouts(std::size_t count) {
    return "{\"menuBar\": {\"items\": [" + emptyObjects(count) + "]}}";
}

// A document of `count` threshold rules given by one field each: nineteen bytes
// a rule, and over 130 once written out in full, even compactly. (Empty objects
// would not do: a rule that holds nothing is left out.)
inline std::string documentWithRules(std::size_t count) {
    std::string rules;
    rules.reserve(count * 19);
    for (std::size_t i = 0; i < count; ++i) rules += i == 0 ? "{\"isEnabled\":true}" : ",{\"isEnabled\":true}";
    return "{\"notifications\": {\"rules\": [" + rules + "]}}";
}

// A hand-edited document kept compact: `count` colours under keys that name no
// source, each as short as JSON allows ({"red":1,"green":0,"blue":0}). Written
// back out, every colour takes a few bytes more compact and about twice as many
// indented.
inline std::string documentWithColours(std::size_t count) {
    std::string colours;
    colours.reserve(count * 48);
    for (std::size_t i = 0; i < count; ++i) {
        std::string key = std::to_string(i);
        key.insert(0, 7 - std::min<std::size_t>(key.size(), 7), '0');
        colours += (i == 0 ? "\"c" : ",\"c") + key + "\":{\"red\":1,\"green\":0,\"blue\":0}";
    }
    return "{\"theme\":{\"metrics\":{" + colours + "}}}";
}

// A document of a few megabytes that, written out, takes more than a settings
// file may hold, even compactly (about 150 bytes a rule), though it holds no
// more rules than a file of that length could.
inline std::string documentTooLongWrittenOut() { return documentWithRules(130'000); }

}  // namespace corvane::testing
