// Decodes fuzzed bytes as a history file, at the capacity its header states
// (within reason) and at the default capacity. A file that decodes re-encodes to
// bytes that decode to an equal history with the same encoding, and reading every
// series and note out of it is safe.
#include <cstddef>
#include <cstdint>
#include <span>

#include "CorvaneKit/History/MinuteHistory.h"
#include "CorvaneKit/Model/EnumTable.h"
#include "fuzz/FuzzSupport.h"

using namespace corvane;

namespace {

// The capacity field follows the four-byte magic and the version.
int64_t statedCapacity(std::span<const uint8_t> bytes) {
    if (bytes.size() < 12) return MinuteHistory::defaultCapacity;
    const uint32_t value = uint32_t{bytes[8]} | uint32_t{bytes[9]} << 8 | uint32_t{bytes[10]} << 16 |
                           uint32_t{bytes[11]} << 24;
    // Larger files are refused by their length before anything is allocated, so
    // the limit only keeps the fuzzer's inputs small.
    return value <= 1u << 16 ? int64_t{value} : MinuteHistory::defaultCapacity;
}

void checkRoundTrip(std::span<const uint8_t> bytes, int64_t capacity) {
    const auto first = MinuteHistory::fromEncoded(bytes, capacity);
    if (!first) return;
    FUZZ_CHECK(first->capacity() == capacity);

    const auto encoded = first->encoded();
    const auto second = MinuteHistory::fromEncoded(encoded, capacity);
    FUZZ_CHECK(second);
    FUZZ_CHECK(second->encoded() == encoded);
    // A value that is not a number is unequal to itself, so a history holding one
    // can only be compared by its bytes (above).
    if (*first == *first) FUZZ_CHECK(*second == *first);

    for (SeriesKey key : allCases<SeriesKey>()) {
        const MinuteSeries series = second->series(key);
        FUZZ_CHECK(series.count() == capacity);
        (void)second->collectedSpan(key);
    }
    if (const auto newest = second->newestMinute()) {
        for (NoteKind kind : {NoteKind::cpu, NoteKind::memory}) {
            (void)second->note(kind, MinuteHistory::date(*newest));
            (void)second->note(kind, MinuteHistory::date(*newest - capacity / 2));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const int64_t stated = statedCapacity(bytes);
    checkRoundTrip(bytes, stated);
    if (stated != MinuteHistory::defaultCapacity) checkRoundTrip(bytes, MinuteHistory::defaultCapacity);
    return 0;
}
