#pragma once

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/Linux/LinuxMemoryPressure.h"
#include "CorvaneKit/Platform/SystemControls.h"

namespace corvane {

// Answers the control names the collectors use from procfs, sysfs and the C
// library. Each name is one row of a table in the source file; a name without a
// row, or whose files are missing, gives no value. The memory-pressure level,
// read at every memory sample, has a reader that keeps its files open; like the
// collector that owns it, an instance is used from one thread at a time.
class LinuxSystemControls final : public SystemControls {
public:
    explicit LinuxSystemControls(FileTree tree = FileTree());

    std::optional<int64_t> integer(std::string_view name) const override;
    std::optional<std::string> text(std::string_view name) const override;

    const FileTree& tree() const { return tree_; }

private:
    FileTree tree_;
    mutable LinuxMemoryPressure::Reader pressure_;
};

}  // namespace corvane
