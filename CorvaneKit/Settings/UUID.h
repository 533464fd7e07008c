#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// A 128-bit identifier of menu-bar readouts and threshold rules. Its text is the
// standard 36-character form, written with upper-case hexadecimal digits and read
// in either case.
struct UUID {
    std::array<uint8_t, 16> bytes{};

    // A new random (version 4) identifier. Safe from any thread.
    static UUID random();
    // The identifier written as `text`, or none when it is not in the standard form.
    static std::optional<UUID> parse(std::string_view text);

    std::string uuidString() const;

    bool operator==(const UUID&) const = default;
    auto operator<=>(const UUID&) const = default;
};

}  // namespace corvane
