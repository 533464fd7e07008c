/*
 * Text helpers for probe output that give the same bytes in any process locale. Numbers go through
 * std::to_chars, widths are padded by byte count, UTF-8 text is fitted to a column by counting
 * only character-starting bytes, and dates are rendered in UTC. Each function stands alone and
 * keeps no state.
 */
#include "CorvaneKit/Probe/ProbeText.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace corvane::ProbeText {

namespace {

// A byte of the form 10xxxxxx continues a multi-byte UTF-8 sequence rather than starting a
// character.
bool isContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// U+0300...U+036F, the combining diacritical marks: 0xCC 0x80...0xCD 0xAF in UTF-8.
bool startsCombiningMark(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Every 0xCC lead falls in the range; a 0xCD lead needs its second byte checked, and a 0xCD at
    // the very end counts as no mark.
    if (lead == 0xCC) return true;
    if (lead != 0xCD || at + 1 >= text.size()) return false;
    return static_cast<unsigned char>(text[at + 1]) <= 0xAF;
}

}  // namespace

std::string fixedPoint(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    value += 0.0;  // a negative zero prints as 0
    // Room for the 309 integer digits of the largest double, the fraction and a sign.
    std::array<char, 400> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    // A failed conversion yields an empty string rather than partial digits.
    if (result.ec != std::errc{}) return {};
    return std::string(buffer.data(), result.ptr);
}

std::string rightAligned(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string leftAligned(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string fitted(std::string_view text, std::size_t width) {
    std::size_t characters = 0;
    std::size_t end = 0;
    for (; end < text.size(); ++end) {
        const auto byte = static_cast<unsigned char>(text[end]);
        if (isContinuationByte(byte) || startsCombiningMark(text, end)) continue;
        // The cut happens at the start of character width+1, so marks and continuation bytes of
        // the last kept character stay: "e" + U+0301 + "x" at width 1 keeps three bytes.
        if (characters == width) break;
        ++characters;
    }
    std::string out(text.substr(0, end));
    // characters never exceeds width, so the pad count cannot wrap.
    out.append(width - characters, ' ');
    return out;
}

std::string shortestDecimal(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (result.ec != std::errc{}) return {};
    std::string text(buffer.data(), result.ptr);
    // "i" and "n" leave "inf" and "nan" untouched.
    if (text.find_first_of(".ein") == std::string::npos) text += ".0";
    return text;
}

std::string utcDateText(Date date) {
    const std::time_t whole = static_cast<std::time_t>(unixSeconds(date));
    std::tm parts{};
    // A time outside std::tm's range gives an empty string.
    if (gmtime_r(&whole, &parts) == nullptr) return {};
    // Integer conversions are not touched by the locale.
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%04d-%02d-%02d %02d:%02d:%02d +0000", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return buffer.data();
}

}  // namespace corvane::ProbeText
