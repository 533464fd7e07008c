/*
 * Checks and cleans UTF-8 one character at a time. sequenceLength decides whether a well-formed
 * character starts the input, and isValid, validPrefix, cleaned and isDisplayText each walk a span
 * with it, stepping by the length it returns. Ill-formed bytes become U+FFFD: validPrefix replaces
 * one byte at a time, while cleaned skips a whole maximal subpart, so a sequence cut short gives
 * one replacement. displayText, lineText and messageText differ only in the predicate that picks
 * well-formed characters for replacement, and lineText then trims with validPrefix.
 */
#include "CorvaneKit/Model/UTF8.h"

namespace corvane::utf8 {

std::size_t sequenceLength(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return 0;
    const uint8_t b0 = bytes[0];
    if (b0 < 0x80) return 1;
    std::size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    // Lead bytes C0, C1 and F5 to FF, and any continuation byte 80 to BF, reach the final else and
    // return 0.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) low = 0xA0;   // no overlong forms
        if (b0 == 0xED) high = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;   // no overlong forms
        if (b0 == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the span counts as ill-formed, never as partial.
    if (bytes.size() < length) return 0;
    if (bytes[1] < low || bytes[1] > high) return 0;
    // The third and fourth bytes take the plain continuation range; only the second has bounds
    // that depend on the lead.
    for (std::size_t i = 2; i < length; ++i)
        if (bytes[i] < 0x80 || bytes[i] > 0xBF) return 0;
    return length;
}

bool isValid(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const std::size_t length = sequenceLength(bytes);
        // An empty span is valid, and the first ill-formed position ends the walk with false.
        if (length == 0) return false;
        bytes = bytes.subspan(length);
    }
    return true;
}

std::string validPrefix(std::string_view text, std::size_t limit) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::span<const uint8_t> rest(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    std::string result;
    while (!rest.empty()) {
        const std::size_t length = sequenceLength(rest);
        // What this step would append: the replacement's bytes for a bad byte, otherwise the
        // sequence itself.
        const std::size_t written = length == 0 ? replacement.size() : length;
        // The loop stops before a character that would go past the limit, so the result never ends
        // mid-sequence; with limit 4, "ab" followed by a three-byte character keeps only "ab".
        if (result.size() + written > limit) break;
        if (length == 0) {
            result += replacement;
            // Only one bad byte is skipped, so each byte of a sequence cut short gets its own
            // replacement, unlike in cleaned.
            rest = rest.subspan(1);
        } else {
            result.append(reinterpret_cast<const char*>(rest.data()), length);
            rest = rest.subspan(length);
        }
    }
    return result;
}

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// The length of the longest start of a well-formed sequence at the front of
// `bytes` (at least 1): what one U+FFFD stands for when the sequence is cut short.
std::size_t maximalSubpart(std::span<const uint8_t> bytes) {
    // Callers pass a non-empty span, because the first byte is read unchecked.
    const uint8_t b0 = bytes[0];
    std::size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        // A byte that cannot lead a sequence, such as a stray continuation byte, is a subpart by
        // itself.
        return 1;
    }
    std::size_t valid = 1;
    // Counts the lead plus the continuation bytes that fit, up to the first that does not or the
    // end of input; E2 82 41 gives 2, so 41 is then read as a character of its own.
    while (valid < length && valid < bytes.size()) {
        const uint8_t next = bytes[valid];
        const bool ok = valid == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
        if (!ok) break;
        ++valid;
    }
    return valid;
}

// C0 controls, DEL and the C1 controls U+0080...U+009F (0xC2 0x80...0xC2 0x9F).
bool isControl(std::span<const uint8_t> sequence) {
    if (sequence.size() == 1) return sequence[0] < 0x20 || sequence[0] == 0x7F;
    // A two-byte C1 control is C2 with a second byte up to 9F; sequenceLength has already made
    // sure that byte is at least 80.
    return sequence.size() == 2 && sequence[0] == 0xC2 && sequence[1] <= 0x9F;
}

// The bidirectional formatting characters (U+061C, U+200E, U+200F, U+202A...U+202E,
// U+2066...U+2069) and the line and paragraph separators (U+2028, U+2029).
bool isLayoutControl(std::span<const uint8_t> sequence) {
    if (sequence.size() == 2) return sequence[0] == 0xD8 && sequence[1] == 0x9C;
    if (sequence.size() != 3 || sequence[0] != 0xE2) return false;
    const uint8_t b1 = sequence[1], b2 = sequence[2];
    if (b1 == 0x80) return b2 == 0x8E || b2 == 0x8F || (b2 >= 0xA8 && b2 <= 0xAE);
    return b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9;
}

// `text` with each ill-formed sequence and each character `replaced` picks out
// as U+FFFD.
template <typename Replaced>
std::string cleaned(std::string_view text, Replaced replaced) {
    std::span<const uint8_t> rest(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    std::string result;
    // The result is usually about the input's size, but a one-byte control or bad byte grows to
    // three bytes.
    result.reserve(text.size());
    while (!rest.empty()) {
        const std::size_t length = sequenceLength(rest);
        if (length == 0) {
            result += replacementCharacter;
            // One replacement stands for the whole subpart, and decoding resumes at the byte that
            // broke it, which is then read again as a possible lead.
            rest = rest.subspan(maximalSubpart(rest));
            continue;
        }
        const auto sequence = rest.first(length);
        if (replaced(sequence))
            result += replacementCharacter;
        else
            result.append(reinterpret_cast<const char*>(sequence.data()), length);
        rest = rest.subspan(length);
    }
    return result;
}

}  // namespace

std::string displayText(std::string_view text) { return cleaned(text, isControl); }

std::string lineText(std::string_view text, std::size_t limit) {
    std::string line =
        cleaned(text, [](std::span<const uint8_t> sequence) { return isControl(sequence) || isLayoutControl(sequence); });
    static constexpr std::string_view ellipsis = "…";
    // The limit is checked against the cleaned text, which can be longer than the input.
    if (line.size() <= limit) return line;
    // When the limit is shorter than the ellipsis, there is no room for it, so the line is only
    // cut.
    if (limit < ellipsis.size()) return validPrefix(line, limit);
    // The text is cut short enough that it and the ellipsis together fit within the limit.
    return validPrefix(line, limit - ellipsis.size()) + std::string(ellipsis);
}

std::string messageText(std::string_view text) {
    return cleaned(text, [](std::span<const uint8_t> sequence) {
        // Only line feed and tab pass as one-byte controls; carriage return, escape and the rest
        // are still replaced.
        const bool keptControl = sequence.size() == 1 && (sequence[0] == '\n' || sequence[0] == '\t');
        return (isControl(sequence) && !keptControl) || isLayoutControl(sequence);
    });
}

bool isDisplayText(std::string_view text) {
    std::span<const uint8_t> rest(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    while (!rest.empty()) {
        const std::size_t length = sequenceLength(rest);
        // The same walk as displayText, stopping at the first character it would change, without
        // building a string.
        if (length == 0 || isControl(rest.first(length))) return false;
        rest = rest.subspan(length);
    }
    return true;
}

}  // namespace corvane::utf8
