#pragma once

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/LowPowerMode.h"

namespace corvane {

// The firmware's platform profile: "low-power" is the low-power mode; any other
// profile, or none, is not.
class LinuxLowPowerMode final : public LowPowerMode {
public:
    explicit LinuxLowPowerMode(FileTree tree = FileTree());
    bool isEnabled() const override;

private:
    FileTree tree_;
};

}  // namespace corvane
