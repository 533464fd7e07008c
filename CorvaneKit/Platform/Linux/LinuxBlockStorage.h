#pragma once

#include <map>
#include <string>

#include "CorvaneKit/Platform/BlockStorage.h"
#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/Linux/KernelFile.h"
#include "CorvaneKit/Platform/Linux/LinuxBlockDevices.h"

namespace corvane {

// The whole disks of /sys/block that sit on a device (so no loop, zram, device-mapper
// or md devices, which only repeat the I/O of real disks), with their counters from
// /proc/diskstats. Bytes are sectors of 512 bytes, as the kernel counts them there;
// a drive's identity is its device number.
class LinuxBlockStorage final : public BlockStorage {
public:
    explicit LinuxBlockStorage(FileTree tree = FileTree());

    std::optional<std::vector<Service>> matchDrivers() override;
    std::optional<uint64_t> entryID(Service service) override;
    std::optional<DriveStatistics> statistics(Service service) override;
    void release(Service service) override;

    // Drivers handed out and not yet released.
    size_t openServiceCount() const { return services_.size(); }

private:
    FileTree tree_;
    std::map<Service, std::string> services_;  // handle → kernel name
    Service nextService_ = 1;
    std::string buffer_;
    std::string lineBuffer_;
    KernelFile diskstats_;
    std::map<Service, KernelFile> deviceNumberFiles_;  // "dev" of each service's disk

    std::optional<LinuxBlockDevices::DeviceNumber> deviceNumber(Service service, const std::string& name);
};

}  // namespace corvane
