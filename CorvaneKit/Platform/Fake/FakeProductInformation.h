/*
 * Answers property from a test-filled map; names not in it come back absent.
 */
#pragma once

#include <map>
#include <string>

#include "CorvaneKit/Platform/ProductInformation.h"

namespace corvane {

// Product properties a test sets by name.
class FakeProductInformation final : public ProductInformation {
public:
    // The transparent comparator lets lookups take a string_view without building a string.
    std::map<std::string, ProductProperty, std::less<>> properties;

    std::optional<ProductProperty> property(std::string_view name) override {
        if (auto it = properties.find(name); it != properties.end()) return it->second;
        return std::nullopt;
    }
};

}  // namespace corvane
