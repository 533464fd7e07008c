/*
 * Sums the I/O counters of every block storage drive into per-second rates and since-boot totals,
 * and lists the mounted volumes with their capacities. Each Drive holds a service handle from
 * storage_, which must be released on refresh, stop and destruction. refreshDrives rematches the
 * drives and carries each one's counters by entry ID, so deltas continue across a refresh. collect
 * refreshes the drives when none are held or one failed to read. Every volumeScanInterval it
 * rescans the volumes, then the drives. scanVolumes leaves out disk images through a disk
 * arbitration session opened once, and refreshPurgeable measures at most one volume per scan.
 */
#include "CorvaneKit/Collectors/DiskCollector.h"

#include <algorithm>

#include "CorvaneKit/Model/UTF8.h"
#include "CorvaneKit/Platform/Linux/LinuxBlockStorage.h"
#include "CorvaneKit/Platform/Linux/LinuxDiskArbitration.h"
#include "CorvaneKit/Platform/Linux/LinuxMountedVolumes.h"

namespace corvane {

namespace {

// A statistic the driver left out, or one that makes no sense as a count, counts as 0.
uint64_t counterValue(const std::optional<int64_t>& value) {
    // For example, a missing figure or -5 both give 0, and 4096 gives 4096.
    return value && *value > 0 ? static_cast<uint64_t>(*value) : 0;
}

// The change of one counter since the drive's previous reading. A missing or
// negative figure adds nothing and leaves the previous reading in place: taking it
// as a reading of 0 would turn the next good figure into the whole count since boot.
uint64_t advance(CounterDelta& counter, const std::optional<int64_t>& value) {
    if (!value || *value < 0) return 0;
    return counter.delta(static_cast<uint64_t>(*value));
}

// For example, "/mnt/data/" becomes "data", "data" stays "data", and "/" is returned as is.
std::string lastPathComponent(const std::string& path) {
    if (path == "/") return path;
    std::string_view trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
    const auto slash = trimmed.rfind('/');
    return std::string(slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1));
}

}  // namespace

DiskCollector::DiskCollector()
    : DiskCollector(std::make_unique<LinuxBlockStorage>(), std::make_unique<LinuxMountedVolumes>(),
                    std::make_unique<LinuxDiskArbitration>()) {}

DiskCollector::DiskCollector(std::unique_ptr<BlockStorage> storage, std::unique_ptr<MountedVolumes> mounts,
                             std::unique_ptr<DiskArbitration> arbitration)
    : storage_(std::move(storage)), mounts_(std::move(mounts)), diskArbitration_(std::move(arbitration)) {}

// Service handles are released here so that destruction leaves none held.
DiskCollector::~DiskCollector() { releaseDrives(); }

void DiskCollector::start() { refreshDrives(); }

// The purgeable estimates, the purgeable cursor and the arbitration session outcome are kept
// across a stop.
void DiskCollector::stop() {
    releaseDrives();
    volumes_.clear();
    lastVolumeScan_.reset();
    needsDriveRefresh_ = false;
}

void DiskCollector::refreshDrives() {
    // The flag is cleared even when matching fails, and a failed match keeps the current drives
    // and their handles.
    needsDriveRefresh_ = false;
    auto services = storage_->matchDrivers();
    if (!services) return;

    std::map<uint64_t, DriveCounters> previous;
    // A drive still present after the refresh keeps its counter baselines, while a new drive
    // starts fresh.
    for (const auto& drive : drives_) previous[drive.entryID] = drive.counters;

    std::vector<Drive> matched;
    for (const auto service : *services) {
        const auto entryID = storage_->entryID(service);
        if (!entryID) {
            // A service without an entry ID cannot be matched later, so it is released at once.
            storage_->release(service);
            continue;
        }
        Drive drive{.service = service, .entryID = *entryID};
        if (auto it = previous.find(*entryID); it != previous.end()) drive.counters = it->second;
        matched.push_back(drive);
    }
    // Old handles are released only after the new list is built, then replaced by it.
    releaseDrives();
    drives_ = std::move(matched);
}

void DiskCollector::releaseDrives() {
    for (const auto& drive : drives_) storage_->release(drive.service);
    drives_.clear();
}

MetricState<DiskSnapshot> DiskCollector::collect(const SampleContext& context) {
    if (drives_.empty() || needsDriveRefresh_) refreshDrives();
    // A scan pass refreshes the drives again even when the line above just did.
    if (!lastVolumeScan_ || Monotonic::seconds(*lastVolumeScan_) >= volumeScanInterval) {
        scanVolumes();
        refreshDrives();
    }
    if (drives_.empty()) return MetricFailure::failed("no physical disks under /sys/block");

    uint64_t totalRead = 0, totalWritten = 0;
    uint64_t readDelta = 0, writtenDelta = 0, readOpsDelta = 0, writeOpsDelta = 0;
    bool anyReadable = false;
    for (auto& drive : drives_) {
        const auto statistics = storage_->statistics(drive.service);
        if (!statistics) {
            // An unreadable drive is skipped, and the drives are rematched on the next pass.
            needsDriveRefresh_ = true;
            continue;
        }
        anyReadable = true;
        totalRead += counterValue(statistics->bytesRead);
        totalWritten += counterValue(statistics->bytesWritten);
        readDelta += advance(drive.counters.bytesRead, statistics->bytesRead);
        writtenDelta += advance(drive.counters.bytesWritten, statistics->bytesWritten);
        readOpsDelta += advance(drive.counters.reads, statistics->readOperations);
        writeOpsDelta += advance(drive.counters.writes, statistics->writeOperations);
    }
    if (!anyReadable) return MetricFailure::failed("disk statistics unreadable (/proc/diskstats)");
    // The counters above have already advanced, so the pass after a first sample or wake has a
    // baseline.
    if (context.isFirstSample || context.didWakeFromSleep) return MetricState<DiskSnapshot>::pending();
    // `!(elapsed > 0.001)` also turns away a NaN interval.
    if (!(context.elapsed > 0.001)) return MetricState<DiskSnapshot>::pending();

    const double elapsed = context.elapsed;
    // For example, 4194304 bytes read over an elapsed 2.0 s give 2097152 bytes per second.
    return DiskSnapshot{
        .volumes = volumes_,
        .readBytesPerSecond = static_cast<double>(readDelta) / elapsed,
        .writeBytesPerSecond = static_cast<double>(writtenDelta) / elapsed,
        .readOpsPerSecond = static_cast<double>(readOpsDelta) / elapsed,
        .writeOpsPerSecond = static_cast<double>(writeOpsDelta) / elapsed,
        .totalReadBytes = totalRead,
        .totalWriteBytes = totalWritten,
    };
}

void DiskCollector::scanVolumes() {
    // The time is stamped first, so a failed listing still waits a full interval before the next
    // scan.
    lastVolumeScan_ = Monotonic::now();
    const auto paths = mounts_->mountedVolumePaths();
    if (!paths) {
        volumes_.clear();
        return;
    }

    struct Candidate {
        std::string path;
        std::optional<std::string> bsdName;
        std::optional<std::string> fileSystem;
    };
    std::vector<Candidate> candidates;
    for (const auto& path : *paths) {
        Candidate candidate{.path = path};
        if (const auto record = mounts_->mountRecord(path)) {
            constexpr std::string_view devPrefix = "/dev/";
            // This tests whether the text starts with the prefix; "/dev/sda1" gives the name
            // "sda1".
            if (record->mountedFrom.rfind(devPrefix, 0) == 0)
                candidate.bsdName = record->mountedFrom.substr(devPrefix.size());
            if (!record->fileSystemType.empty()) candidate.fileSystem = record->fileSystemType;
            // Only a mount with a record can be recognised as a disk image and skipped.
            if (candidate.bsdName && isDiskImage(*candidate.bsdName)) continue;
        }
        candidates.push_back(std::move(candidate));
    }

    std::vector<std::string> candidatePaths;
    for (const auto& candidate : candidates) candidatePaths.push_back(candidate.path);
    // Purgeable space is refreshed before the volumes are built, so they pick up this scan's
    // estimate.
    refreshPurgeable(candidatePaths);

    std::vector<VolumeInfo> scanned;
    for (const auto& candidate : candidates) {
        const auto values = mounts_->resourceValues(candidate.path);
        // A volume with no capacity, a capacity below 1, or no available figure is left out.
        if (!values || !values->totalCapacity || *values->totalCapacity < 1 || !values->availableCapacity) continue;
        VolumeInfo volume;
        // The volume's UUID is its identity; without one, the mount path stands in as the ID.
        volume.id = values->uuid.value_or(candidate.path);
        // A mount point is any folder name; the path itself stays raw for opening it.
        volume.name = utf8::displayText(values->name.value_or(lastPathComponent(candidate.path)));
        volume.path = candidate.path;
        volume.totalBytes = static_cast<uint64_t>(*values->totalCapacity);
        volume.freeBytes = *values->availableCapacity > 0 ? static_cast<uint64_t>(*values->availableCapacity) : 0;
        if (auto it = purgeable_.find(candidate.path); it != purgeable_.end()) volume.purgeableBytes = it->second;
        // For example, 10 GB free plus 2 GB purgeable gives 12 GB available.
        volume.availableBytes = volume.freeBytes + volume.purgeableBytes;
        volume.isRemovable = values->isRemovable.value_or(false);
        volume.isEjectable = values->isEjectable.value_or(false);
        volume.isRoot = values->isRootFileSystem.value_or(false);
        // Without a figure, a volume is internal when it is neither removable nor ejectable.
        volume.isInternal = values->isInternal.value_or(!volume.isRemovable && !volume.isEjectable);
        // The backend's format description wins over the mount record's file system type.
        volume.fileSystem = values->formatDescription ? values->formatDescription : candidate.fileSystem;
        volume.bsdName = candidate.bsdName;
        scanned.push_back(std::move(volume));
    }
    volumes_ = std::move(scanned);
}

bool DiskCollector::isDiskImage(const std::string& bsdName) {
    // The session is opened on the first call only; if it fails, that is remembered and no name is
    // treated as a disk image.
    if (!arbitration_) arbitration_ = diskArbitration_->openSession();
    if (!*arbitration_) return false;
    const auto model = diskArbitration_->deviceModel(bsdName);
    return model && *model == kDiskImageModel;
}

void DiskCollector::refreshPurgeable(const std::vector<std::string>& paths) {
    // With no volumes, every estimate is dropped.
    if (paths.empty()) {
        purgeable_.clear();
        return;
    }
    // Estimates for paths no longer mounted are removed.
    std::erase_if(purgeable_, [&](const auto& entry) {
        return std::find(paths.begin(), paths.end(), entry.first) == paths.end();
    });

    std::optional<std::string> target;
    // Among volumes with no estimate yet, "/" is chosen first, otherwise the first in order. For
    // example, ["/boot", "/", "/home"] with none measured picks "/".
    for (const auto& path : paths) {
        if (purgeable_.contains(path)) continue;
        if (!target || path == "/") target = path;
        if (path == "/") break;
    }
    if (!target) {
        // Once every volume has an estimate, one is re-measured per purgeableScanInterval, in
        // turn. For example, 3 paths with a cursor of 4 pick index 1, and the cursor becomes 2.
        if (lastPurgeableScan_ && Monotonic::seconds(*lastPurgeableScan_) < purgeableScanInterval) return;
        lastPurgeableScan_ = Monotonic::now();
        target = paths[purgeableCursor_ % paths.size()];
        purgeableCursor_ = (purgeableCursor_ + 1) % paths.size();
    }

    uint64_t amount = 0;
    // Purgeable space is the amount by which the important-usage capacity exceeds the available
    // one. For example, 12 GB against 10 GB gives 2 GB; otherwise it is 0.
    if (const auto usage = mounts_->usageCapacities(*target);
        usage && usage->importantUsage && usage->available && *usage->importantUsage > *usage->available)
        amount = static_cast<uint64_t>(*usage->importantUsage) - static_cast<uint64_t>(*usage->available);
    purgeable_[*target] = amount;
}

}  // namespace corvane
