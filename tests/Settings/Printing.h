#pragma once

#include <optional>
#include <ostream>

#include <nlohmann/json.hpp>

namespace corvane {

// GoogleTest prints settings values as their JSON form instead of raw bytes.
template <typename T>
    requires requires(const T& value) { value.toJSON(); }
void PrintTo(const T& value, std::ostream* os) {
    *os << value.toJSON().dump();
}

template <typename T>
    requires requires(const T& value) { value.toJSON(); }
void PrintTo(const std::optional<T>& value, std::ostream* os) {
    if (value)
        *os << value->toJSON().dump();
    else
        *os << "none";
}

}  // namespace corvane
