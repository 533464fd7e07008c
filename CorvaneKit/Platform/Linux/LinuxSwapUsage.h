#pragma once

#include <string>

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/Linux/KernelFile.h"
#include "CorvaneKit/Platform/SwapUsage.h"

namespace corvane {

// Swap space from SwapTotal and SwapFree of /proc/meminfo.
class LinuxSwapUsage final : public SwapUsage {
public:
    explicit LinuxSwapUsage(FileTree tree = FileTree());

    std::optional<SwapUsageRecord> read() override;

private:
    FileTree tree_;
    KernelFile meminfoFile_;
    std::string meminfo_;
};

}  // namespace corvane
