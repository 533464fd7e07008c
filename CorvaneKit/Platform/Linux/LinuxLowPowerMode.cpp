/*
 * Reports low-power mode when the ACPI platform profile reads "low-power", and stops touching the
 * file for absentRecheckSeconds after it fails to read.
 */
#include "CorvaneKit/Platform/Linux/LinuxLowPowerMode.h"

#include <limits>

#include "CorvaneKit/Model/Monotonic.h"

namespace corvane {

LinuxLowPowerMode::LinuxLowPowerMode(FileTree tree)
    : tree_(std::move(tree)), nextLook_(std::numeric_limits<int64_t>::min()) {}

bool LinuxLowPowerMode::isEnabled() const {
    const int64_t now = Monotonic::now().time_since_epoch().count();
    // Before nextLook_, the answer is false without any file access. Starting at the lowest
    // int64_t makes the first call always look.
    if (now < nextLook_.load(std::memory_order_relaxed)) return false;
    const auto profile = tree_.readLine("/sys/firmware/acpi/platform_profile");
    if (!profile) {
        nextLook_.store(now + durationFromSeconds(absentRecheckSeconds).count(), std::memory_order_relaxed);
        return false;
    }
    return *profile == "low-power";
}

}  // namespace corvane
