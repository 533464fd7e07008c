#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "CorvaneKit/Model/UTF8.h"

namespace corvane {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

std::string r(int times = 1) {
    std::string text;
    for (int i = 0; i < times; ++i) text += replacement;
    return text;
}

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
        EXPECT_EQ(utf8::isDisplayText(c.text), shown == c.text);
        EXPECT_TRUE(utf8::isDisplayText(shown));
    }
}

}  // namespace
}  // namespace corvane
