/*
 * Tests three Linux disk backends against a scratch root that DiskTree fills with sysfs-shaped
 * block devices and procfs text. LinuxBlockStorage lists whole drives and reads /proc/diskstats,
 * LinuxMountedVolumes parses /proc/self/mountinfo, and LinuxDiskArbitration names the model behind
 * a block device. Each backend takes a FileTree over the same root. Several tests edit the tree
 * after construction, which shows that answers follow the files as they are at call time.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CorvaneKit/Platform/Linux/LinuxBlockStorage.h"
#include "CorvaneKit/Platform/Linux/LinuxDiskArbitration.h"
#include "CorvaneKit/Platform/Linux/LinuxMountedVolumes.h"
#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

// A scratch root with helpers for the sysfs shapes of block devices.
class DiskTree : public testing::ScratchTree {
public:
    // Drops the leading slash so the absolute sysfs path joins under the scratch root instead of
    // replacing it; the target is stored as given, so relative targets resolve inside the scratch
    // tree as they would in sysfs.
    void link(const std::string& absolute, const std::string& target) const {
        const auto path = std::filesystem::path(root()) / absolute.substr(1);
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::create_symlink(target, path);
    }
    // A whole disk at /sys/devices/<parent>/<name> with its /sys/block, /sys/class/block
    // and /sys/dev/block links.
    void disk(const std::string& parent, const std::string& name, const std::string& number,
              bool withDevice = true) const {
        // dev holds major:minor, the same text that names the /sys/dev/block link.
        const std::string dir = "/sys/devices/" + parent + "/" + name;
        write(dir + "/dev", number + "\n");
        write(dir + "/removable", "0\n");
        // Passing false leaves out the device subdirectory; vdx and the loop devices are built
        // this way.
        if (withDevice) makeDirectory(dir + "/device");
        // Each relative target climbs as many levels as its link sits below /sys: one from
        // /sys/block, two from /sys/class/block and /sys/dev/block.
        link("/sys/block/" + name, "../devices/" + parent + "/" + name);
        link("/sys/class/block/" + name, "../../devices/" + parent + "/" + name);
        link("/sys/dev/block/" + number, "../../devices/" + parent + "/" + name);
    }
    void partition(const std::string& parent, const std::string& disk, const std::string& name,
                   const std::string& number) const {
        const std::string dir = "/sys/devices/" + parent + "/" + disk + "/" + name;
        write(dir + "/dev", number + "\n");
        // A partition lives inside its disk's directory and carries a partition file; it gets no
        // /sys/block link, which only whole disks have.
        write(dir + "/partition", "1\n");
        link("/sys/class/block/" + name, "../../devices/" + parent + "/" + disk + "/" + name);
        link("/sys/dev/block/" + number, "../../devices/" + parent + "/" + disk + "/" + name);
    }
};

// Five sd disks sit behind ATA ports; md0 and vdx are virtual and, by the expected count of five,
// are not enumerated.
TEST(LinuxBlockStorageTest, ReadsTheCountersOfEachDiskByNameAndNumber) {
    DiskTree tree;
    tree.disk("pci0000:00/0000:00:1f.2/ata1", "sda", "8:0");
    tree.disk("pci0000:00/0000:00:1f.2/ata2", "sdb", "8:16");
    tree.disk("pci0000:00/0000:00:1f.2/ata3", "sdc", "8:32");
    tree.disk("pci0000:00/0000:00:1f.2/ata4", "sdd", "8:48");
    tree.disk("pci0000:00/0000:00:1f.2/ata5", "sde", "8:64");
    tree.disk("virtual/block", "md0", "9:0");       // with a device link, still not a drive
    tree.disk("virtual/block", "vdx", "252:0", false);  // no device: not a drive
    // After major, minor and name, the counters run reads, merged reads, sectors read, read time,
    // writes, merged writes, sectors written. So sda's 10 0 20 0 30 0 40 means 10 reads, 20
    // sectors read, 30 writes and 40 sectors written.
    tree.write("/proc/diskstats",
               "   8       0 sda 10 0 20 0 30 0 40 0 0 0 0\n"
               "   8      16 sdb 10 0\n"                                      // cut short
               "   8      32 sdX 1 0 2 0 3 0 4 0 0 0 0\n"                   // another device now
               "   8      48 sdd 18446744073709551615 0 36028797018963968 0 1 0 7 0 0 0 0\n"
               "   8      64 sde 5 0 6 0 1 0 x 0 0 0 0\n");                // garbled
    LinuxBlockStorage storage{FileTree(tree.root())};
    const auto services = storage.matchDrivers();
    ASSERT_TRUE(services.has_value());
    ASSERT_EQ(services->size(), 5u);
    // The entry ID puts the major number above bit 32 and the minor below: 8:16 becomes (8 << 32)
    // | 16.
    EXPECT_EQ(storage.entryID((*services)[0]), (uint64_t{8} << 32) | 0);
    EXPECT_EQ(storage.entryID((*services)[1]), (uint64_t{8} << 32) | 16);

    // Sectors count 512 bytes each, so 20 sectors read is 10240 bytes; the figures are bytes read,
    // bytes written, reads and writes.
    EXPECT_EQ(storage.statistics((*services)[0]), (DriveStatistics{20 * 512, 40 * 512, 10, 30}));
    // A line cut short or garbled is no reading at all: its missing figures are not zeros.
    EXPECT_EQ(storage.statistics((*services)[1]), std::nullopt);
    EXPECT_EQ(storage.statistics((*services)[4]), std::nullopt);
    // The 8:32 line names sdX, not sdc, so a line must match both number and name. In sdd's line
    // the read count is 2^64 − 1, past a signed 64-bit value, and 2^55 sectors times 512 is 2^64,
    // so both read figures drop out while 1 write and 7 sectors written remain.
    EXPECT_EQ(storage.statistics((*services)[2]), std::nullopt);
    // Figures beyond a signed 64-bit count are absent; the others of the line stand.
    EXPECT_EQ(storage.statistics((*services)[3]), (DriveStatistics{std::nullopt, 7 * 512, std::nullopt, 1}));

    // With sda's dev file gone its handle stays open but has no identity, because entryID and
    // statistics read the tree afresh on each call.
    tree.remove("/sys/devices/pci0000:00/0000:00:1f.2/ata1/sda/dev");
    EXPECT_EQ(storage.entryID((*services)[0]), std::nullopt);
    EXPECT_EQ(storage.statistics((*services)[0]), std::nullopt);

    // Releasing all five handles brings the open count back to zero.
    for (const auto service : *services) storage.release(service);
    EXPECT_EQ(storage.openServiceCount(), 0u);
    EXPECT_EQ(storage.statistics((*services)[1]), std::nullopt);  // released handles read nothing
}

TEST(LinuxBlockStorageTest, WithoutSysBlockTheDrivesCannotBeEnumerated) {
    DiskTree tree;
    LinuxBlockStorage storage{FileTree(tree.root())};
    // A missing /sys/block means the drives cannot be listed at all, while an empty one is a valid
    // listing of no drives.
    EXPECT_EQ(storage.matchDrivers(), std::nullopt);
    tree.makeDirectory("/sys/block");
    EXPECT_EQ(storage.matchDrivers(), std::vector<BlockStorage::Service>{});
}

TEST(LinuxMountedVolumesTest, HidesRepeatsAndKeepsDistinctSubvolumes) {
    DiskTree tree;
    for (const auto* dir : {"/home", "/data", "/mnt/again", "/mnt/over"}) tree.makeDirectory(dir);
    // Mount 3 binds a subdirectory of subvolume /@home on the same device 0:30, so /data is
    // hidden. /@ and /@home are separate subvolumes and both stay. Mount 6 names the same source
    // but device 0:31, so it counts as distinct. The garbage line is skipped and parsing goes on.
    // Paths come out in file order, and /mnt/over, mounted twice, appears once.
    tree.write("/proc/self/mountinfo",
               "1 0 0:30 /@ / rw - btrfs /dev/nvme0n1p2 rw\n"
               "2 1 0:30 /@home /home rw shared:1 master:2 - btrfs /dev/nvme0n1p2 rw\n"
               "3 1 0:30 /@home/anna/data /data rw - btrfs /dev/nvme0n1p2 rw\n"
               "4 1 8:1 / /mnt/over rw - ext4 /dev/sda1 rw\n"
               "5 1 8:2 / /mnt/over rw - ext4 /dev/sda2 rw\n"
               "garbage line\n"
               "6 1 0:31 / /mnt/again rw - btrfs /dev/nvme0n1p2 rw\n");
    LinuxMountedVolumes mounts{FileTree(tree.root())};
    // /data binds part of /home; a later mount on /mnt/over hides the earlier one.
    EXPECT_EQ(mounts.mountedVolumePaths(), (std::vector<std::string>{"/", "/home", "/mnt/over", "/mnt/again"}));
    // The record comes from the later of the two mounts on /mnt/over.
    EXPECT_EQ(mounts.mountRecord("/mnt/over"), (VolumeMountRecord{"/dev/sda2", "ext4"}));
    // A path that is not a mount point gives no record, no resource values and no capacities,
    // rather than empty ones.
    EXPECT_EQ(mounts.mountRecord("/nowhere"), std::nullopt);
    EXPECT_EQ(mounts.resourceValues("/nowhere"), std::nullopt);
    EXPECT_EQ(mounts.usageCapacities("/nowhere"), std::nullopt);

    const auto usage = mounts.usageCapacities("/home");
    ASSERT_TRUE(usage.has_value());
    EXPECT_EQ(usage->importantUsage, usage->available);  // nothing purgeable here

    // Without mountinfo the list is nullopt rather than empty; the file is read again on each
    // call.
    tree.remove("/proc/self/mountinfo");
    EXPECT_EQ(mounts.mountedVolumePaths(), std::nullopt);
}

// loop0 has a backing file, so it and its partition loop0p1 are disk images; loop1 has none and
// gives no model.
TEST(LinuxDiskArbitrationTest, LoopDevicesWithABackingFileAreDiskImages) {
    DiskTree tree;
    tree.disk("virtual/block", "loop0", "7:0", false);
    tree.write("/sys/devices/virtual/block/loop0/loop/backing_file", "/home/anna/installer.img\n");
    tree.partition("virtual/block", "loop0", "loop0p1", "259:5");
    tree.disk("virtual/block", "loop1", "7:1", false);  // unused loop device
    tree.disk("pci0000:00/0000:00:17.0/ata1", "sda", "8:0");
    // The trailing spaces here are absent from the expected model, so the text is trimmed.
    tree.write("/sys/devices/pci0000:00/0000:00:17.0/ata1/sda/device/model", "Samsung SSD 870  \n");
    tree.partition("pci0000:00/0000:00:17.0/ata1", "sda", "sda1", "8:1");

    LinuxDiskArbitration arbitration{FileTree(tree.root())};
    EXPECT_TRUE(arbitration.openSession());
    struct Case {
        const char* device;
        std::optional<std::string> model;
    };
    // Partitions answer with their parent disk's model. Unknown, empty or slash-holding names give
    // nullopt, even where, as with ../block/sda, the path could lead to a real disk.
    const Case cases[] = {
        {"loop0", "Disk Image"}, {"loop0p1", "Disk Image"}, {"loop1", std::nullopt}, {"sda", "Samsung SSD 870"},
        {"sda1", "Samsung SSD 870"}, {"sdz", std::nullopt}, {"../block/sda", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(arbitration.deviceModel(c.device), c.model) << c.device;
}

}  // namespace
}  // namespace corvane
