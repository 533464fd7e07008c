#pragma once

#include <atomic>
#include <cstdint>

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/LowPowerMode.h"

namespace corvane {

// The firmware's platform profile: "low-power" is the low-power mode; any other
// profile, or none, is not.
//
// Most machines have no profile file, and the engine and the power collector
// both ask every few seconds, so a file that could not be read is looked for
// again only once `absentRecheckSeconds` have passed (of the monotonic clock);
// until then the answer is false without touching the file system. A profile
// that is there is read at every call, so a change of it shows at once.
class LinuxLowPowerMode final : public LowPowerMode {
public:
    static constexpr double absentRecheckSeconds = 60;

    explicit LinuxLowPowerMode(FileTree tree = FileTree());
    // Safe to call from several threads.
    bool isEnabled() const override;

private:
    FileTree tree_;
    // The monotonic time (nanoseconds since the clock's epoch) before which an
    // absent profile is not looked for again; the lowest value: look now.
    mutable std::atomic<int64_t> nextLook_;
};

}  // namespace corvane
