#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "CorvaneKit/Model/EnumTable.h"
#include "CorvaneKit/Model/Expected.h"
#include "CorvaneKit/Settings/UUID.h"

namespace corvane {

// How every part of the settings document is read and written. Reading is
// tolerant: each value is checked against the exact JSON type its field takes
// (the library's implicit conversions would turn 1 into true or 2.7 into 2), and a
// value that does not fit gives its field's fallback instead of failing the
// document.
namespace SettingsCoding {

using Json = nlohmann::json;

// A JSON Boolean, never a number.
std::optional<bool> readBool(const Json& value);
// Any JSON number that is finite; an integral number reads as a whole double.
std::optional<double> readDouble(const Json& value);
// Integral JSON numbers that fit the type; a fraction or an out-of-range value is
// unreadable rather than truncated or wrapped.
std::optional<int64_t> readInt64(const Json& value);
std::optional<uint64_t> readUInt64(const Json& value);
std::optional<uint16_t> readUInt16(const Json& value);
std::optional<std::string> readString(const Json& value);
// The standard 36-character text, in either case.
std::optional<UUID> readUUID(const Json& value);

// A string equal to one of the enumeration's raw values, compared exactly.
template <typename E>
std::optional<E> readEnum(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return fromRawValue<E>(value.get_ref<const std::string&>());
}

template <typename T>
std::optional<T> read(const Json& value) {
    if constexpr (std::is_same_v<T, bool>) return readBool(value);
    else if constexpr (std::is_same_v<T, double>) return readDouble(value);
    else if constexpr (std::is_same_v<T, int64_t>) return readInt64(value);
    else if constexpr (std::is_same_v<T, uint64_t>) return readUInt64(value);
    else if constexpr (std::is_same_v<T, uint16_t>) return readUInt16(value);
    else if constexpr (std::is_same_v<T, std::string>) return readString(value);
    else if constexpr (std::is_same_v<T, UUID>) return readUUID(value);
    else if constexpr (std::is_enum_v<T>) return readEnum<T>(value);
    else static_assert(sizeof(T) == 0, "no reader for this type");
}

// The member `key` of `object`, or null when `object` is not an object, the key
// is absent or its value is null.
const Json* member(const Json& object, const char* key);

// Reads one key of an object: the fallback when the key is absent, its value is
// null or the value is unreadable. Never fails.
template <typename T>
T value(const Json& object, const char* key, T fallback) {
    const Json* found = member(object, key);
    if (!found) return fallback;
    if (auto read = SettingsCoding::read<T>(*found)) return std::move(*read);
    return fallback;
}

// Like `value`, for an optional field: absent when the key is absent, null or unreadable.
template <typename T>
std::optional<T> optionalValue(const Json& object, const char* key) {
    const Json* found = member(object, key);
    if (!found) return std::nullopt;
    return read<T>(*found);
}

// Lists are read whole: none when `value` is not an array or any element fails
// to read (`element` returns an optional).
template <typename T, typename ReadElement>
std::optional<std::vector<T>> readArray(const Json& value, ReadElement element) {
    if (!value.is_array()) return std::nullopt;
    std::vector<T> result;
    result.reserve(value.size());
    for (const auto& item : value) {
        std::optional<T> read = element(item);
        if (!read) return std::nullopt;
        result.push_back(std::move(*read));
    }
    return result;
}

template <typename E>
Json writeEnum(E value) {
    return Json(std::string(rawValue(value)));
}

// How deep arrays and objects may nest in a document: far beyond the four levels
// a settings document uses, and shallow enough that a file of nothing but
// brackets is refused at once instead of being built up level by level.
inline constexpr std::size_t maximumDepth = 32;

// The error for a document whose top level is not an object.
Error notAnObject(const Json& document);

// Pretty-printed text with the members of every object in ascending key order.
// A number that is not finite has no JSON form: it is an error naming the member,
// never a silent null.
Expected<std::string> serialize(const Json& document);
// The same text without any white space: for a document whose pretty-printed
// text would be too long to keep.
Expected<std::string> serializeCompact(const Json& document);

// The text serialize() writes, made from the text serializeCompact() wrote for
// the same document, and its length without making it: indenting a written
// document costs one pass over its text, where writing it again would build it
// up once more.
std::string indented(std::string_view compact);
std::size_t indentedLength(std::string_view compact);

// How many bytes serializeCompact() writes for a fractional number, and for a
// string with its quotes and escapes, without writing them: so that a document
// of many records can be measured without being written out.
std::size_t compactLength(double value);
std::size_t compactLength(std::string_view text);
// Appends what serializeCompact() writes for a fractional number, or for a
// string of plain ASCII, without building a value to write: false, appending
// nothing, for a number that is not finite or a string of other bytes.
bool appendCompact(std::string& text, double value);
bool appendCompact(std::string& text, std::string_view ascii);

}  // namespace SettingsCoding
}  // namespace corvane
