#include "CorvaneKit/Platform/Linux/LinuxLowPowerMode.h"

namespace corvane {

LinuxLowPowerMode::LinuxLowPowerMode(FileTree tree) : tree_(std::move(tree)) {}

bool LinuxLowPowerMode::isEnabled() const {
    return tree_.readLine("/sys/firmware/acpi/platform_profile") == "low-power";
}

}  // namespace corvane
