#include "CorvaneKit/Settings/SettingsCoding.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

namespace corvane::SettingsCoding {

namespace {

// 2^63 and 2^64 as doubles: the first values beyond int64_t and uint64_t.
constexpr double twoTo63 = 9223372036854775808.0;
constexpr double twoTo64 = 18446744073709551616.0;

bool isIntegral(double d) { return std::isfinite(d) && std::trunc(d) == d; }

// "general" + "updateInterval" gives "general.updateInterval"; "rules" + "[0].id" gives "rules[0].id".
std::string joinPath(const std::string& prefix, const std::string& rest) {
    if (rest.empty()) return prefix;
    return prefix + (rest.front() == '[' ? "" : ".") + rest;
}

// Finds the first number that is not finite; `path` names where it is.
bool findNonFinite(const Json& value, std::string& path) {
    if (value.is_number_float()) return !std::isfinite(value.get<double>());
    if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            if (findNonFinite(item, path)) {
                path = joinPath(key, path);
                return true;
            }
        }
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) {
            if (findNonFinite(value[i], path)) {
                path = joinPath("[" + std::to_string(i) + "]", path);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::optional<bool> readBool(const Json& value) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}

std::optional<double> readDouble(const Json& value) {
    if (value.is_number_integer() || value.is_number_unsigned() || value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isfinite(d)) return d;
    }
    return std::nullopt;
}

std::optional<int64_t> readInt64(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) {
        // An integer written beyond 64 bits reaches here rounded to a double, and
        // -9223372036854775809 rounds to exactly -2^63: so -2^63 itself, which no
        // double can tell apart from such a number, is out of range as well.
        const double d = value.get<double>();
        if (isIntegral(d) && d > -twoTo63 && d < twoTo63) return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

std::optional<uint64_t> readUInt64(const Json& value) {
    if (value.is_number_unsigned()) return value.get<uint64_t>();
    if (value.is_number_integer()) {
        const auto i = value.get<int64_t>();
        if (i < 0) return std::nullopt;
        return static_cast<uint64_t>(i);
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (isIntegral(d) && d >= 0 && d < twoTo64) return static_cast<uint64_t>(d);
    }
    return std::nullopt;
}

std::optional<uint16_t> readUInt16(const Json& value) {
    const auto wide = readUInt64(value);
    if (!wide || *wide > std::numeric_limits<uint16_t>::max()) return std::nullopt;
    return static_cast<uint16_t>(*wide);
}

std::optional<std::string> readString(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

std::optional<UUID> readUUID(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return UUID::parse(value.get_ref<const std::string&>());
}

const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

Error notAnObject(const Json& document) {
    return Error{std::string("The data is not a settings document: its top level is ") + document.type_name() +
                 ", not an object."};
}

namespace {

Expected<std::string> dump(const Json& document, int indent) {
    std::string path;
    if (findNonFinite(document, path))
        return Error{"Cannot write the number at \"" + path + "\": it is not finite."};
    try {
        // nlohmann's objects keep their members sorted by key.
        return document.dump(indent);
    } catch (const Json::exception& e) {
        return Error{e.what()};  // a string that is not valid UTF-8
    }
}

}  // namespace

Expected<std::string> serialize(const Json& document) { return dump(document, 2); }

Expected<std::string> serializeCompact(const Json& document) { return dump(document, -1); }

namespace {

// Walks a compact JSON text and hands `emit` the indented text piece by piece, as
// serialize() lays it out: two spaces a level, a line for each member and each
// element, ": " after a key, and empty objects and arrays kept on one line.
template <typename Emit>
void reindent(std::string_view compact, Emit&& emit) {
    constexpr std::size_t width = 2;
    std::size_t depth = 0;
    bool inString = false;
    std::size_t run = 0;  // start of the pending run of characters copied as they are
    const auto flush = [&](std::size_t end) {
        if (end > run) emit(compact.substr(run, end - run), 0);
    };
    for (std::size_t i = 0; i < compact.size(); ++i) {
        const char c = compact[i];
        if (inString) {
            if (c == '\\') ++i;  // the escaped character is copied with it
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '{':
        case '[':
            if (i + 1 < compact.size() && compact[i + 1] == (c == '{' ? '}' : ']')) {
                ++i;  // empty: stays as it is
                break;
            }
            flush(i + 1);
            ++depth;
            emit("\n", depth * width);
            run = i + 1;
            break;
        case '}':
        case ']':
            flush(i);
            --depth;
            emit("\n", depth * width);
            run = i;
            break;
        case ',':
            flush(i + 1);
            emit("\n", depth * width);
            run = i + 1;
            break;
        case ':':
            flush(i + 1);
            emit(" ", 0);
            run = i + 1;
            break;
        default: break;
        }
    }
    flush(compact.size());
}

}  // namespace

std::string indented(std::string_view compact) {
    std::string text;
    text.reserve(indentedLength(compact));
    reindent(compact, [&](std::string_view piece, std::size_t spaces) {
        text += piece;
        text.append(spaces, ' ');
    });
    return text;
}

std::size_t indentedLength(std::string_view compact) {
    std::size_t length = 0;
    reindent(compact, [&](std::string_view piece, std::size_t spaces) { length += piece.size() + spaces; });
    return length;
}

std::size_t compactLength(double value) {
    if (!std::isfinite(value)) return 0;  // not written at all: the writer refuses the document
    // A whole number of up to fifteen digits, the common case (0, 1, 30, 900),
    // is written with its digits and ".0"; counted without converting it.
    if (const double magnitude = std::fabs(value); magnitude < 1e15 && magnitude == std::trunc(magnitude)) {
        std::size_t digits = 1;
        for (auto rest = static_cast<uint64_t>(magnitude); rest >= 10; rest /= 10) ++digits;
        return digits + 2 + (std::signbit(value) ? 1 : 0);
    }
    // Otherwise the writer's own conversion, so the length is exactly what it
    // writes. Colours and rules repeat a few such values (a fallback's 0.5 above
    // all): the lengths of the last ones seen are kept, one thread's apart.
    thread_local std::array<std::pair<uint64_t, std::size_t>, 64> seen{};
    const auto bits = std::bit_cast<uint64_t>(value);
    auto& slot = seen[(bits ^ (bits >> 32) ^ (bits >> 47)) & (seen.size() - 1)];
    if (slot.second != 0 && slot.first == bits) return slot.second;
    std::array<char, 64> buffer{};
    const auto length = static_cast<std::size_t>(
        nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value) - buffer.data());
    slot = {bits, length};
    return length;
}

bool appendCompact(std::string& text, double value) {
    if (!std::isfinite(value)) return false;
    // The writer's own conversion, which gives a whole number its ".0".
    std::array<char, 64> buffer{};
    const char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    text.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    return true;
}

bool appendCompact(std::string& text, std::string_view ascii) {
    for (const char c : ascii)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    text += '"';
    for (const char c : ascii) {
        switch (c) {
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        case '\b': text += "\\b"; break;
        case '\t': text += "\\t"; break;
        case '\n': text += "\\n"; break;
        case '\f': text += "\\f"; break;
        case '\r': text += "\\r"; break;
        default:
            if (static_cast<unsigned char>(c) <= 0x1F) {
                static constexpr char hex[] = "0123456789abcdef";
                text += "\\u00";
                text += hex[(c >> 4) & 0xF];
                text += hex[c & 0xF];
            } else {
                text += c;
            }
        }
    }
    text += '"';
    return true;
}

std::size_t compactLength(std::string_view text) {
    std::size_t length = 2;  // the quotes
    for (const char c : text) {
        switch (c) {
        case '"':
        case '\\':
        case '\b':
        case '\t':
        case '\n':
        case '\f':
        case '\r': length += 2; break;
        default: length += static_cast<unsigned char>(c) <= 0x1F ? 6 : 1;  // \u00XX
        }
    }
    return length;
}

}  // namespace corvane::SettingsCoding
