/*
 * Looks up two product property names in the firmware identity files. "product-name" tries the
 * device tree model before the DMI product name, and "product-description" uses the DMI product
 * family. Any other name, or files that give nothing, yields no value.
 */
#include "CorvaneKit/Platform/Linux/LinuxProductInformation.h"

#include "CorvaneKit/Platform/Linux/LinuxIdentityFiles.h"

namespace corvane {

LinuxProductInformation::LinuxProductInformation(FileTree tree) : tree_(std::move(tree)) {}

std::optional<ProductProperty> LinuxProductInformation::property(std::string_view name) {
    if (name == "product-name") {
        if (auto model = LinuxIdentityFiles::deviceTree(tree_, "model")) return ProductProperty{std::move(*model)};
        if (auto product = LinuxIdentityFiles::dmi(tree_, "product_name")) return ProductProperty{std::move(*product)};
    } else if (name == "product-description") {
        if (auto family = LinuxIdentityFiles::dmi(tree_, "product_family")) return ProductProperty{std::move(*family)};
    }
    return std::nullopt;
}

}  // namespace corvane
