/*
 * Finds a block device's model in sysfs, naming a loop device with a backing file a disk image.
 */
#include "CorvaneKit/Platform/Linux/LinuxDiskArbitration.h"

#include "CorvaneKit/Platform/Linux/LinuxBlockDevices.h"

namespace corvane {

LinuxDiskArbitration::LinuxDiskArbitration(FileTree tree) : tree_(std::move(tree)) {}

std::optional<std::string> LinuxDiskArbitration::deviceModel(std::string_view deviceName) {
    const std::string name(deviceName);
    // A name with a slash could lead out of /sys/class/block, so such a name and an empty one are
    // refused.
    if (name.empty() || name.find('/') != std::string::npos || !tree_.exists("/sys/class/block/" + name))
        return std::nullopt;
    const auto disk = LinuxBlockDevices::wholeDisk(tree_, name);
    const auto backingFile = tree_.readLine("/sys/block/" + disk + "/loop/backing_file");
    if (backingFile && !backingFile->empty()) return std::string(kDiskImageModel);
    auto model = tree_.readLine("/sys/block/" + disk + "/device/model");
    // An empty model file counts as no model.
    if (!model || model->empty()) return std::nullopt;
    return model;
}

}  // namespace corvane
