#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvane {

// A property of the firmware's product entry: a text, raw bytes, or a value of
// another kind the reader has no use for.
struct ProductProperty {
    struct Other {
        bool operator==(const Other&) const = default;
    };
    std::variant<std::string, std::vector<uint8_t>, Other> value;

    bool operator==(const ProductProperty&) const = default;
};

// The product entry of the firmware's device tree ("product-name",
// "product-description").
class ProductInformation {
public:
    virtual ~ProductInformation() = default;

    // Absent when the product entry does not exist or lacks the property.
    virtual std::optional<ProductProperty> property(std::string_view name) = 0;
};

}  // namespace corvane
