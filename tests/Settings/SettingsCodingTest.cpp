/*
 * Tests the SettingsCoding helpers that the settings types are read and written with. The readers
 * for booleans, numbers, enumerations, identifiers and arrays return nullopt instead of coercing,
 * and value and optionalValue turn that into a fallback for object members. The writer tests
 * require sorted, pretty-printed, UTF-8-only output that refuses non-finite numbers and names the
 * path of the failing value. They also require indented(), indentedLength() and the compactLength
 * functions to agree byte for byte with the text the writer actually produces.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "CorvaneKit/Settings/ChartSettings.h"
#include "CorvaneKit/Settings/NotificationSettings.h"
#include "CorvaneKit/Settings/SettingsCoding.h"
#include "CorvaneKit/Settings/ThemeSettings.h"

namespace corvane {
namespace {

using namespace SettingsCoding;

// Only true and false are read; 1, the string "true", null and containers are not coerced.
TEST(SettingsCodingTest, BooleansAreOnlyJSONBooleans) {
    EXPECT_EQ(readBool(Json(true)), true);
    EXPECT_EQ(readBool(Json(false)), false);
    for (const char* text : {"1", "0", "\"true\"", "null", "[]", "{}"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readBool(Json::parse(text)), std::nullopt);
    }
}

// Each integer reader accepts a number only if it is integral and inside that type's range.
// readDouble accepts any finite number, and no reader accepts a string, boolean, null or array.
TEST(SettingsCodingTest, NumbersAreCheckedAgainstTheFieldsType) {
    struct Case {
        const char* json;
        std::optional<double> asDouble;
        std::optional<int64_t> asInt64;
        std::optional<uint64_t> asUInt64;
        std::optional<uint16_t> asUInt16;
    };
    // Worked limits: 65536 fits int64 and uint64 but exceeds uint16's 65535; 9223372036854775808
    // is one past int64's maximum, so only uint64 reads it. 2.0 counts as integral.
    const Case cases[] = {
        {"2", 2.0, 2, 2u, 2},
        {"2.0", 2.0, 2, 2u, 2},  // an integral number written with a fraction
        {"2.5", 2.5, std::nullopt, std::nullopt, std::nullopt},
        {"-1", -1.0, -1, std::nullopt, std::nullopt},
        {"65535", 65535.0, 65535, 65535u, 65535},
        {"65536", 65536.0, 65536, 65536u, std::nullopt},
        {"9223372036854775807", 9223372036854775807.0, std::numeric_limits<int64_t>::max(), 9223372036854775807u,
         std::nullopt},
        {"9223372036854775808", 9223372036854775808.0, std::nullopt, 9223372036854775808u, std::nullopt},
        {"18446744073709551615", 18446744073709551615.0, std::nullopt, std::numeric_limits<uint64_t>::max(),
         std::nullopt},
        // Beyond 64 bits the parser gives a double equal to 2^64: no wrap-around to 0.
        {"18446744073709551616", 18446744073709551616.0, std::nullopt, std::nullopt, std::nullopt},
        {"-9223372036854775808", -9223372036854775808.0, std::numeric_limits<int64_t>::min(), std::nullopt,
         std::nullopt},
        // Below 64 bits the parser rounds to exactly -2^63: out of range, not the minimum.
        {"-9223372036854775809", -9223372036854775808.0, std::nullopt, std::nullopt, std::nullopt},
        {"-9223372036854775810", -9223372036854775808.0, std::nullopt, std::nullopt, std::nullopt},
        {"1e300", 1e300, std::nullopt, std::nullopt, std::nullopt},
        {"\"2\"", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"[2]", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Json value = Json::parse(c.json);
        EXPECT_EQ(readDouble(value), c.asDouble);
        EXPECT_EQ(readInt64(value), c.asInt64);
        EXPECT_EQ(readUInt64(value), c.asUInt64);
        EXPECT_EQ(readUInt16(value), c.asUInt16);
    }
}

// nlohmann::json can hold infinity and NaN, which JSON text cannot express, so the readers must
// reject them themselves; readInt64 must not turn infinity into an integer.
TEST(SettingsCodingTest, ANumberThatIsNotFiniteIsUnreadable) {
    EXPECT_EQ(readDouble(Json(std::numeric_limits<double>::infinity())), std::nullopt);
    EXPECT_EQ(readDouble(Json(-std::numeric_limits<double>::infinity())), std::nullopt);
    EXPECT_EQ(readDouble(Json(std::nan(""))), std::nullopt);
    EXPECT_EQ(readInt64(Json(std::numeric_limits<double>::infinity())), std::nullopt);
}

// Matching is exact: a different case, surrounding spaces, the empty string or a non-string value
// all fail.
TEST(SettingsCodingTest, EnumerationsMatchTheirRawValuesExactly) {
    EXPECT_EQ(readEnum<ChartStyle>(Json("bars")), ChartStyle::bars);
    for (const char* text : {"\"Bars\"", "\" bars\"", "\"bars \"", "\"\"", "1", "null", "{}"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readEnum<ChartStyle>(Json::parse(text)), std::nullopt);
    }
}

TEST(SettingsCodingTest, IdentifiersReadInEitherCaseAndWriteUpperCase) {
    const auto upper = readUUID(Json("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    const auto lower = readUUID(Json("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
    ASSERT_TRUE(upper.has_value());
    EXPECT_EQ(upper, lower);
    EXPECT_EQ(lower->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // Each rejected text breaks the 8-4-4-4-12 hex layout in one way: no hyphens, one digit short,
    // one digit extra, a non-hex G, a misplaced hyphen, or an empty string.
    for (const char* text : {"E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5", "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF",
                             "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F-8C36C-495A-93FC-0C247A3E6E5F", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(UUID::parse(text), std::nullopt);
    }
    // A non-string member is unreadable and is never converted to a string first.
    EXPECT_EQ(readUUID(Json(5)), std::nullopt);
}

TEST(SettingsCodingTest, RandomIdentifiersAreVersionFourAndDistinct) {
    const UUID a = UUID::random();
    const UUID b = UUID::random();
    EXPECT_NE(a, b);
    const std::string text = a.uuidString();
    // In the canonical text, index 14 is the version digit and index 19 the variant digit; the RFC
    // 4122 variant allows only 8, 9, A or B there.
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
    // Parsing the written text gives back an equal identifier.
    EXPECT_EQ(UUID::parse(text), a);
}

TEST(SettingsCodingTest, ValueFallsBackForAbsentNullAndUnreadableMembers) {
    const Json object = Json::parse(R"({"a": 4, "b": null, "c": "4", "d": 4.5})");
    // Absent, null and wrong-typed members all yield the supplied default; only a readable value
    // replaces it.
    EXPECT_EQ(value(object, "a", 1.0), 4.0);
    EXPECT_EQ(value(object, "b", 1.0), 1.0);
    EXPECT_EQ(value(object, "c", 1.0), 1.0);
    EXPECT_EQ(value(object, "missing", 1.0), 1.0);
    // 4.5 is not integral, so the int64 reader fails and the default 7 is returned.
    EXPECT_EQ(value<int64_t>(object, "d", 7), 7);
    // An array is not an object, so every lookup in it falls back.
    EXPECT_EQ(value(Json::array(), "a", 1.0), 1.0);
    EXPECT_EQ(optionalValue<double>(object, "a"), 4.0);
    // optionalValue reports a null member as absent rather than as an error.
    EXPECT_EQ(optionalValue<double>(object, "b"), std::nullopt);
}

TEST(SettingsCodingTest, ArraysAreReadWhole) {
    const auto read = [](const char* text) { return readArray<ChartStyle>(Json::parse(text), readEnum<ChartStyle>); };
    EXPECT_EQ(read(R"(["line", "bars"])"), (std::vector<ChartStyle>{ChartStyle::line, ChartStyle::bars}));
    EXPECT_EQ(read("[]"), std::vector<ChartStyle>{});
    // One unreadable element rejects the whole array instead of being dropped, and an object with
    // index-like keys is not an array.
    EXPECT_EQ(read(R"(["line", "curve"])"), std::nullopt);
    EXPECT_EQ(read(R"(["line", 3])"), std::nullopt);
    EXPECT_EQ(read(R"({"0": "line"})"), std::nullopt);
}

TEST(SettingsCodingTest, WriterSortsKeysAndRejectsNumbersThatAreNotFinite) {
    Json document = Json::parse(R"({"b": 1, "a": {"d": [1, 2], "c": true}})");
    const auto text = serialize(document);
    ASSERT_TRUE(text.hasValue());
    // Keys are sorted at every level, so a precedes b at the top and c precedes d inside a.
    EXPECT_LT(text->find("\"a\""), text->find("\"b\""));
    EXPECT_LT(text->find("\"c\""), text->find("\"d\""));
    EXPECT_NE(text->find('\n'), std::string::npos);  // pretty-printed

    // One infinity deep in the tree fails the whole write, and the error names its path in dotted,
    // indexed form, here a.d[1].
    document["a"]["d"][1] = std::numeric_limits<double>::infinity();
    const auto failed = serialize(document);
    ASSERT_FALSE(failed.hasValue());
    EXPECT_NE(failed.error().message.find("a.d[1]"), std::string::npos) << failed.error().message;

    document["a"]["d"][1] = std::nan("");
    EXPECT_FALSE(serialize(document).hasValue());

    EXPECT_FALSE(serialize(Json{{"text", "\xff\xfe"}}).hasValue());  // not UTF-8
}

// A document of many records is measured without being written out: each
// length must be exactly what the writer writes, or a file could be cut too far
// or left too long to save.
// A save writes a document once, compactly, and indents that text when the
// indented one fits: it must be the very text the pretty writer makes, strings
// holding brackets, commas, colons, quotes and escapes included.
TEST(SettingsCodingTest, IndentingTheCompactTextGivesThePrettyText) {
    // The cases cover empty containers, deep nesting, an empty key, non-ASCII text, and strings
    // whose brackets, commas, colons, quotes and escapes indented() must not mistake for
    // structure.
    const Json cases[] = {
        Json::object(),
        Json::array(),
        Json::parse(R"({"a": {}, "b": [], "c": [{}, []], "d": {"e": [1, 2.5, -3e-7, true, null, "x"]}})"),
        Json::parse(R"({"k{[,:\"]}": "v{[,:\"]}", "\\": "\\\"", "n": "line\nbreak\ttab\u0001"})"),
        Json::parse(R"({"é ✓": ["日本", {"deep": {"deeper": {"deepest": []}}}]})"),
        Json::parse(R"([[[[]]], [[[1]]], {"": ""}])"),
    };
    for (const Json& document : cases) {
        SCOPED_TRACE(document.dump());
        const std::string compact = serializeCompact(document).value();
        const std::string pretty = serialize(document).value();
        // indentedLength must predict the pretty size from the compact text without building the
        // pretty text.
        EXPECT_EQ(indented(compact), pretty);
        EXPECT_EQ(indentedLength(compact), pretty.size());
    }
}

TEST(SettingsCodingTest, CompactLengthsAreWhatTheWriterWrites) {
    // The values sit where digit counts or notation can change: signed zero, powers of ten, 1e15
    // and 1e16, a round-off tail, the largest finite magnitude, the smallest subnormal and the
    // smallest normal double.
    for (const double value : {0.0, -0.0, 1.0, -1.0, 0.5, 9.0, 10.0, 90.0, 900.0, -123.0, 999999999999999.0, 1e15, 1e16,
                               1e-5, 0.30000000000000004, 123456.789,
                               -std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                               2.2250738585072014e-308}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(compactLength(value), serializeCompact(Json(value))->size());
    }
    // The strings need escaping of different kinds: quote and backslash, the named control
    // characters, other control bytes and DEL, and multi-byte UTF-8.
    for (const std::string& text : {std::string(), std::string("cpu"), std::string("a\"b\\c"),
                                   std::string("tab\tnew\nline\rform\fback\b"), std::string("\x01\x1f\x7f"),
                                   std::string("caf\xc3\xa9 \xe2\x80\x94")}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(compactLength(text), serializeCompact(Json(text))->size());
    }
    for (ThresholdMetric metric : allCases<ThresholdMetric>()) {
        for (const bool enabled : {false, true}) {
            // 1e15 + 0.5 gives a threshold with both integer and fractional digits. Every metric
            // is tried because the length of its raw name is part of the total.
            const ThresholdRule rule{UUID::random(), metric, 1e15 + 0.5, enabled, 0.1, 86400};
            EXPECT_EQ(rule.compactLength(), serializeCompact(rule.toJSON())->size()) << rawValue(metric);
        }
    }
    // Default, simple and round-off colour components must each be measured as the writer writes
    // them.
    for (const ThemeColor& colour : {ThemeColor(), ThemeColor(1, 0.5, 0.25), ThemeColor(0.1, 0.2, 0.30000000000000004)})
        EXPECT_EQ(colour.compactLength(), serializeCompact(colour.toJSON())->size());
}

}  // namespace
}  // namespace corvane
