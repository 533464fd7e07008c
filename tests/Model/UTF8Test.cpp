/*
 * Tests for the three text cleaners used on outside strings. displayText turns C0 controls, DEL,
 * C1 controls and ill-formed UTF-8 into U+FFFD. lineText does the same and also replaces the
 * bidirectional and line-separator characters, then cuts the result to a byte limit with an
 * ellipsis. messageText cleans as lineText does but keeps line feed and tab and never cuts.
 * isDisplayText is the check that displayText would leave a text unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "CorvaneKit/Model/UTF8.h"

namespace corvane {
namespace {

// U+FFFD encoded as its three UTF-8 bytes, which every expected result uses for each rejected
// character or byte.
constexpr std::string_view replacement = "\xEF\xBF\xBD";

// r(n) concatenates n replacements, so a byte count can be read straight from the expectations.
std::string r(int times = 1) {
    std::string text;
    for (int i = 0; i < times; ++i) text += replacement;
    return text;
}

// The cases show how many replacements come out: a valid but truncated prefix becomes one, while
// each byte of an overlong form (2), a surrogate (3) or a code point past U+10FFFF (4) becomes its
// own. Strings with an embedded NUL are built with an explicit length so that the NUL is not
// dropped.
TEST(UTF8DisplayTextTest, ControlsAndIllFormedBytesBecomeReplacementCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"plain text stays", "Safari Helper (Renderer)", "Safari Helper (Renderer)"},
        {"letters of any script stay", "Zürich ✓ 日本 \xF0\x9F\x98\x80", "Zürich ✓ 日本 \xF0\x9F\x98\x80"},
        {"U+00A0 and U+FFFD are no controls", "a\xC2\xA0" "b" + std::string(replacement),
         "a\xC2\xA0" "b" + std::string(replacement)},
        // A terminal escape and a forged report line.
        {"escape and line feed", "evil\x1B[2J\nFAKE-LINE", "evil" + r() + "[2J" + r() + "FAKE-LINE"},
        {"every C0 control", std::string("\x00\x01\x07\x08\x09\x0A\x0D\x1F", 8), r(8)},
        {"DEL", "a\x7F" "b", "a" + r() + "b"},
        {"C1 controls as characters", "a\xC2\x80" "b\xC2\x9B" "c\xC2\x9F", "a" + r() + "b" + r() + "c" + r()},
        {"a C1 byte on its own", "a\x9B" "2J", "a" + r() + "2J"},
        {"overlong form of ESC", "\xC0\x9B", r(2)},
        {"surrogate", "\xED\xA0\x80", r(3)},
        // A sequence cut short is one replacement, as is each byte that cannot start one.
        {"cut-short sequence", "\xE6\x97" "x", r() + "x"},
        {"cut short at the end", "x\xF0\x9F\x98", "x" + r()},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", r(4)},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = utf8::displayText(c.text);
        EXPECT_EQ(shown, c.expected);
        // isDisplayText is true exactly when cleaning changes nothing, and the output of cleaning
        // always passes it.
        EXPECT_EQ(utf8::isDisplayText(c.text), shown == c.text);
        EXPECT_TRUE(utf8::isDisplayText(shown));
    }
}

// The limit counts bytes and the ellipsis costs three. "123456789" at 8 keeps "12345" plus the
// ellipsis, 5 + 3 = 8 bytes. In "1234é…" the two-byte é would make 9, so it is dropped and 7 bytes
// remain. Four replacements would be 12 bytes, so at 9 only two fit before the ellipsis. A limit
// of 2 is below the ellipsis, so the text is cut without one.
TEST(UTF8LineTextTest, DirectionAndLineBreakingCharactersAlsoBecomeReplacementCharactersAndLongTextIsCut) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        std::string expected;
    };
    const Case cases[] = {
        {"controls and ill-formed bytes, as in display text", "2.1\x1B[2J\nFAKE\xC0", 64,
         "2.1" + r() + "[2J" + r() + "FAKE" + r()},
        {"embeddings and overrides U+202A...U+202E", "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE", 64,
         r(5)},
        {"isolates U+2066...U+2069", "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", 64, r(4)},
        {"marks U+200E, U+200F, U+061C", "\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C", 64, r(3)},
        {"line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9", 64, "a" + r() + "b" + r()},
        // Their neighbours are ordinary characters: U+2027, U+202F, U+2065, U+206A, U+200D, U+061B.
        {"neighbours stay", "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xE2\x80\x8D\xD8\x9B", 64,
         "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xE2\x80\x8D\xD8\x9B"},
        {"exactly the limit", "12345678", 8, "12345678"},
        {"one byte over", "123456789", 8, "12345…"},
        // Cut on a character boundary: "é" is two bytes and does not fit after "1234".
        {"never inside a character", "1234\xC3\xA9xyz", 8, "1234…"},
        {"replacements count as what they are shown as", "\x01\x01\x01\x01", 9, r(2) + "…"},
        {"a limit below the ellipsis", "abcdef", 2, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = utf8::lineText(c.text, c.limit);
        EXPECT_EQ(line, c.expected);
        // Whatever the case, the line fits its limit and is itself display text.
        EXPECT_LE(line.size(), c.limit);
        EXPECT_TRUE(utf8::isDisplayText(line));
    }
    // Display text itself keeps the direction characters: only lines from a server lose them.
    EXPECT_EQ(utf8::displayText("\xE2\x80\xAE"), "\xE2\x80\xAE");
}

// A message (a notification's title and body) is cleaned as a line is, except
// that line feed and tab keep their meaning, and it is never cut.
TEST(UTF8MessageTextTest, LineFeedAndTabStayAndEverythingElseIsCleanedAsALine) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // 300 bytes, longer than any limit in the line tests, to show that a message is never cut.
    const std::string longText(300, 'x');
    // NUL, ESC, CR, DEL and the two-byte C1 character each become one replacement, r(5). In the
    // ill-formed case the lone 0xFF and the truncated two-byte prefix become one each, r(2).
    const Case cases[] = {
        {"line feed and tab stay", "one\ttwo\nthree", "one\ttwo\nthree"},
        {"other C0 controls, DEL and C1", std::string("a\x00\x1B\r\x7F\xC2\x9B" "b", 8), "a" + r(5) + "b"},
        {"overrides, embeddings, isolates and marks",
         "\xE2\x80\xAE\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\x8E\xD8\x9C", r(6)},
        {"line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "a" + r() + "b" + r() + "c"},
        {"neighbours stay", "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xAA\xE2\x80\x8D\xD8\x9B",
         "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xAA\xE2\x80\x8D\xD8\x9B"},
        {"ill-formed bytes", "x\xFF\xE6\x97" "y", "x" + r(2) + "y"},
        {"never cut", longText, longText},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8::messageText(c.text), c.expected);
    }
}

}  // namespace
}  // namespace corvane
