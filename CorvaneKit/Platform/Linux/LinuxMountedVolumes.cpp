/*
 * Lists and describes mounted volumes from /proc/self/mountinfo, read through a FileTree.
 * mountTable parses each line into a MountEntry and is re-read by every query. mountedVolumePaths
 * drops pseudo file systems, mount points that are not directories, mounts that repeat a shown
 * device tree, and mounts hidden by a later one. entry, sizes, kernel names and the /dev/disk
 * links feed mountRecord, resourceValues and usageCapacities. Sizes come from statvfs on the
 * tree's real path and are clamped to the int64_t range.
 */
#include "CorvaneKit/Platform/Linux/LinuxMountedVolumes.h"

#include <sys/statvfs.h>

#include <limits>
#include <set>
#include <string_view>

namespace corvane {

namespace {

// File systems that hold no user storage: kernel interfaces, memory-backed
// scratch space and the stacked views containers are made of.
const std::set<std::string, std::less<>>& pseudoFileSystems() {
    // The whole type field is matched, so "fuse.lxcfs" must appear as it stands.
    static const std::set<std::string, std::less<>> types{
        "aufs",     "autofs",  "binfmt_misc", "bpf",        "cgroup",          "cgroup2",    "configfs",
        "debugfs",  "devpts",  "devtmpfs",    "efivarfs",   "fuse.gvfsd-fuse", "fuse.lxcfs", "fuse.portal",
        "fusectl",  "hugetlbfs", "mqueue",    "nfsd",       "nsfs",            "overlay",    "proc",
        "pstore",   "ramfs",   "rpc_pipefs",  "securityfs", "selinuxfs",       "shiftfs",    "sysfs",
        "tmpfs",    "tracefs",
    };
    return types;
}

// Mount paths escape blanks, tabs, line breaks and backslashes as three octal digits.
std::string unescapeOctal(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            const auto digits = text.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string_view::npos) {
                // For example, "\040" gives (0<<6)|(4<<3)|0 = 32, a blank. A backslash not
                // followed by three octal digits is kept as it is.
                result += static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) | (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// udev writes unsafe characters of labels as "\x20".
std::string unescapeHex(std::string_view text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            const auto hex = text.substr(i + 2, 2);
            if (hex.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos) {
                // For example, "\x20" gives byte 0x20, a blank. Adding 3 skips the 'x' and both
                // hex digits.
                result += static_cast<char>(std::stoi(std::string(hex), nullptr, 16));
                i += 3;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// Only spaces separate fields, and runs of them yield no empty fields. Blanks inside paths are
// escaped, so they never split a field.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < line.size()) {
        const auto start = line.find_first_not_of(' ', pos);
        if (start == std::string_view::npos) break;
        const auto end = line.find(' ', start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        pos = end == std::string_view::npos ? line.size() : end;
    }
    return fields;
}

// Whether `inner` is `outer` or lies below it.
bool isWithin(std::string_view inner, std::string_view outer) {
    if (outer == "/") return true;
    // The prefix must end at a path component: "/home" contains "/home/a" but not "/homework".
    if (inner.rfind(outer, 0) != 0) return false;
    return inner.size() == outer.size() || inner[outer.size()] == '/';
}

}  // namespace

LinuxMountedVolumes::LinuxMountedVolumes(FileTree tree) : tree_(std::move(tree)) {}

std::optional<std::vector<LinuxMountedVolumes::MountEntry>> LinuxMountedVolumes::mountTable() const {
    const auto text = tree_.read("/proc/self/mountinfo");
    if (!text) return std::nullopt;
    std::vector<MountEntry> entries;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const auto newline = rest.find('\n');
        const auto line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        // id parent major:minor root mount-point options [optional…] - type source super-options
        const auto fields = splitFields(line);
        // The number of optional fields varies, so the scan looks from index 6 for the "-" that
        // comes before the type and the source.
        size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-") ++separator;
        // Lines with fewer than six fields, with nothing after the separator, or, below, with an
        // unparsable device number are skipped.
        if (fields.size() < 6 || separator + 2 >= fields.size()) continue;
        const auto device = LinuxBlockDevices::parseDeviceNumber(fields[2]);
        if (!device) continue;
        entries.push_back(MountEntry{
            .device = *device,
            .root = unescapeOctal(fields[3]),
            .mountPoint = unescapeOctal(fields[4]),
            .fileSystemType = std::string(fields[separator + 1]),
            .source = unescapeOctal(fields[separator + 2]),
        });
    }
    return entries;
}

std::optional<std::vector<std::string>> LinuxMountedVolumes::mountedVolumePaths() {
    const auto table = mountTable();
    if (!table) return std::nullopt;
    std::vector<const MountEntry*> shown;
    for (const auto& mount : *table) {
        // The root mount is always considered, even when its type is in the pseudo list, such as
        // an overlay.
        const bool isRoot = mount.mountPoint == "/";
        if (!isRoot) {
            if (pseudoFileSystems().contains(mount.fileSystemType)) continue;
            if (!tree_.isDirectory(mount.mountPoint)) continue;
        }
        bool repeatsShown = false;
        // A mount whose device matches a shown mount and whose root lies inside that mount's root
        // shows nothing new. For example, with 8:1 root "/" shown at "/", a later 8:1 root "/srv"
        // at "/mnt" is skipped; the earlier line in the table wins.
        for (const auto* other : shown)
            if (other->device == mount.device && isWithin(mount.root, other->root)) repeatsShown = true;
        if (repeatsShown) continue;
        // A later mount on the same path hides the earlier one.
        std::erase_if(shown, [&](const MountEntry* other) { return other->mountPoint == mount.mountPoint; });
        shown.push_back(&mount);
    }
    std::vector<std::string> paths;
    for (const auto* mount : shown) paths.push_back(mount->mountPoint);
    return paths;
}

std::optional<LinuxMountedVolumes::MountEntry> LinuxMountedVolumes::entry(const std::string& path) const {
    const auto table = mountTable();
    if (!table) return std::nullopt;
    // The search runs from the end because the last mount on a path is the one that is visible.
    for (auto it = table->rbegin(); it != table->rend(); ++it)
        if (it->mountPoint == path) return *it;
    return std::nullopt;
}

std::optional<LinuxMountedVolumes::Sizes> LinuxMountedVolumes::sizes(const std::string& path) const {
    struct statvfs info{};
    if (::statvfs(tree_.path(path).c_str(), &info) != 0) return std::nullopt;
    const auto bytes = [&](uint64_t blocks) -> int64_t {
        // The fragment size is preferred, with the block size as a fallback. A product that would
        // exceed the int64_t maximum returns that maximum instead.
        const uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
        constexpr auto limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        if (unit != 0 && blocks > limit / unit) return std::numeric_limits<int64_t>::max();
        return static_cast<int64_t>(blocks * unit);
    };
    return Sizes{.total = bytes(info.f_blocks), .available = bytes(info.f_bavail)};
}

std::optional<VolumeMountRecord> LinuxMountedVolumes::mountRecord(const std::string& path) {
    // statvfs must succeed before the mount table is consulted.
    if (!sizes(path)) return std::nullopt;
    const auto mount = entry(path);
    if (!mount) return std::nullopt;
    const auto name = LinuxBlockDevices::kernelName(tree_, mount->device);
    return VolumeMountRecord{
        .mountedFrom = name ? "/dev/" + *name : mount->source,
        .fileSystemType = mount->fileSystemType,
    };
}

std::optional<std::string> LinuxMountedVolumes::diskLink(const std::string& directory,
                                                          const std::string& kernelName) const {
    // Label and UUID links are matched by the last component of their target, for example
    // "../../sda1" for sda1, and the link's name is returned with its \xNN escapes decoded.
    for (const auto& link : tree_.list(directory)) {
        const auto target = tree_.readLink(directory + "/" + link);
        if (target && LinuxBlockDevices::lastComponent(*target) == kernelName) return unescapeHex(link);
    }
    return std::nullopt;
}

std::optional<VolumeResourceValues> LinuxMountedVolumes::resourceValues(const std::string& path) {
    const auto size = sizes(path);
    if (!size) return std::nullopt;
    VolumeResourceValues values{
        .totalCapacity = size->total,
        .availableCapacity = size->available,
        .isRootFileSystem = path == "/",
    };
    const auto mount = entry(path);
    const auto name = mount ? LinuxBlockDevices::kernelName(tree_, mount->device) : std::nullopt;
    // Without a kernel name, only the sizes and the root flag are filled in.
    if (!name) return values;
    values.name = diskLink("/dev/disk/by-label", *name);
    values.uuid = diskLink("/dev/disk/by-uuid", *name);
    // The removable flag lives on the whole disk, so a partition name is first mapped to its disk.
    const auto disk = LinuxBlockDevices::wholeDisk(tree_, *name);
    const auto removable = tree_.readInteger("/sys/block/" + disk + "/removable");
    if (removable) {
        const auto link = tree_.readLink("/sys/block/" + disk);
        // A sysfs path containing "/usb" counts as USB. Ejectable means removable or on USB, and
        // internal is its opposite. All three stay unset when the removable file cannot be read.
        const bool onUSB = link && link->find("/usb") != std::string::npos;
        values.isRemovable = *removable == 1;
        values.isEjectable = *removable == 1 || onUSB;
        values.isInternal = !*values.isEjectable;
    }
    return values;
}

std::optional<VolumeUsageCapacities> LinuxMountedVolumes::usageCapacities(const std::string& path) {
    const auto size = sizes(path);
    if (!size) return std::nullopt;
    // Both fields carry the available byte count.
    return VolumeUsageCapacities{.importantUsage = size->available, .available = size->available};
}

}  // namespace corvane
