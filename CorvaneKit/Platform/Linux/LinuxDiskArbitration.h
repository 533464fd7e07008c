#pragma once

#include "CorvaneKit/Platform/DiskArbitration.h"
#include "CorvaneKit/Platform/FileTree.h"

namespace corvane {

// Disk models from sysfs. A loop device with a backing file is a disk image; other
// disks report the model their device gives in sysfs.
class LinuxDiskArbitration final : public DiskArbitration {
public:
    explicit LinuxDiskArbitration(FileTree tree = FileTree());

    bool openSession() override { return true; }
    std::optional<std::string> deviceModel(std::string_view deviceName) override;

private:
    FileTree tree_;
};

}  // namespace corvane
