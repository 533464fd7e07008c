#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace corvane {

// Every enumeration with string raw values is driven by one table of rows
// {case, raw value, label}. `EnumTraits<E>::rows` is that table, in declaration order.
template <typename E>
struct EnumRow {
    E value;
    std::string_view raw;
    std::string_view label;
};

template <typename E>
struct EnumTraits;  // specialised next to each enumeration: static constexpr std::array rows

template <typename E>
constexpr std::string_view rawValue(E value) {
    for (const auto& row : EnumTraits<E>::rows)
        if (row.value == value) return row.raw;
    return {};
}

template <typename E>
constexpr std::optional<E> fromRawValue(std::string_view raw) {
    for (const auto& row : EnumTraits<E>::rows)
        if (row.raw == raw) return row.value;
    return std::nullopt;
}

template <typename E>
constexpr auto allCases() {
    constexpr auto& rows = EnumTraits<E>::rows;
    std::array<E, rows.size()> cases{};
    for (std::size_t i = 0; i < rows.size(); ++i) cases[i] = rows[i].value;
    return cases;
}

template <typename E>
constexpr std::string_view label(E value) {
    for (const auto& row : EnumTraits<E>::rows)
        if (row.value == value) return row.label;
    return {};
}

}  // namespace corvane
