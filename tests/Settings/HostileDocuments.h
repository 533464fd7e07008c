#pragma once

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

// A document of `count` readouts given as empty objects: three bytes each, and
// about 180 once written out in full and pretty-printed.
inline std::string documentWithReadouts(std::size_t count) {
    std::string items;
    items.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) items += i == 0 ? "{}" : ",{}";
    return "{\"menuBar\": {\"items\": [" + items + "]}}";
}

// A document of a few hundred kilobytes that, written out, takes more than a
// settings file may hold.
inline std::string documentTooLongWrittenOut() { return documentWithReadouts(100'000); }

}  // namespace corvane::testing
