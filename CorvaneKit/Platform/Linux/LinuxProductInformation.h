#pragma once

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/ProductInformation.h"

namespace corvane {

// The product entry from the firmware: "product-name" is the device tree's "model"
// (raw bytes, NUL-terminated) or else the DMI product name (text);
// "product-description" is the DMI product family. Placeholder texts count as absent.
class LinuxProductInformation final : public ProductInformation {
public:
    explicit LinuxProductInformation(FileTree tree = FileTree());

    std::optional<ProductProperty> property(std::string_view name) override;

private:
    FileTree tree_;
};

}  // namespace corvane
