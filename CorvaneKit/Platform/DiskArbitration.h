#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Descriptions of the machine's disks by device name ("sda", "loop0").
class DiskArbitration {
public:
    virtual ~DiskArbitration() = default;

    // Whether a session with the disk service can be opened at all.
    virtual bool openSession() = 0;
    // The device model of a disk ("Disk Image" for a disk backed by a file);
    // absent when the disk or its model is unknown.
    virtual std::optional<std::string> deviceModel(std::string_view deviceName) = 0;
};

inline constexpr std::string_view kDiskImageModel = "Disk Image";

}  // namespace corvane
