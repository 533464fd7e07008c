#pragma once

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/SystemControls.h"

namespace corvane {

// Answers the control names the collectors use from procfs, sysfs and the C
// library. Each name is one row of a table in the source file; a name without a
// row, or whose files are missing, gives no value.
class LinuxSystemControls final : public SystemControls {
public:
    explicit LinuxSystemControls(FileTree tree = FileTree());

    std::optional<int64_t> integer(std::string_view name) const override;
    std::optional<std::string> text(std::string_view name) const override;

    const FileTree& tree() const { return tree_; }

private:
    FileTree tree_;
};

}  // namespace corvane
