#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace corvane {

// One loosely typed value of a power-source description or of the battery's
// registry entry: a flag, an integer, a real number or a text. Readers check the
// type they expect, as they would on a property-list value.
class PowerProperty {
public:
    PowerProperty() = default;  // false, for map insertion
    PowerProperty(bool value) : value_(value) {}
    PowerProperty(int value) : value_(static_cast<int64_t>(value)) {}
    PowerProperty(int64_t value) : value_(value) {}
    PowerProperty(double value) : value_(value) {}
    PowerProperty(std::string value) : value_(std::move(value)) {}
    PowerProperty(const char* value) : value_(std::string(value)) {}

    bool isNumber() const { return std::holds_alternative<int64_t>(value_) || std::holds_alternative<double>(value_); }

    // A number (integer or real); absent for a flag or a text.
    std::optional<double> number() const {
        if (const auto* i = std::get_if<int64_t>(&value_)) return static_cast<double>(*i);
        if (const auto* d = std::get_if<double>(&value_)) return *d;
        return std::nullopt;
    }
    // A number as an integer (a real number truncated toward zero); absent for a
    // flag, a text or a real number outside the 64-bit range.
    std::optional<int64_t> integer() const {
        if (const auto* i = std::get_if<int64_t>(&value_)) return *i;
        if (const auto* d = std::get_if<double>(&value_)) {
            if (!(*d > -9.2e18 && *d < 9.2e18)) return std::nullopt;
            return static_cast<int64_t>(*d);
        }
        return std::nullopt;
    }
    std::optional<bool> boolean() const {
        if (const auto* b = std::get_if<bool>(&value_)) return *b;
        return std::nullopt;
    }
    const std::string* text() const { return std::get_if<std::string>(&value_); }

    bool operator==(const PowerProperty&) const = default;

private:
    std::variant<bool, int64_t, double, std::string> value_;
};

// A string-keyed description (a power source's, or the adapter's details).
using PowerDescription = std::map<std::string, PowerProperty, std::less<>>;

}  // namespace corvane
