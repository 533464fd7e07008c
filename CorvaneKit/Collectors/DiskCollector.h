#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/Model/CounterDelta.h"
#include "CorvaneKit/Model/DiskSnapshot.h"
#include "CorvaneKit/Model/MetricSource.h"
#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Platform/BlockStorage.h"
#include "CorvaneKit/Platform/DiskArbitration.h"
#include "CorvaneKit/Platform/MountedVolumes.h"

namespace corvane {

// Disk throughput and operations summed over every drive, and the mounted volumes
// with their capacities. Volumes are rescanned every 15 s; the purgeable space of one
// volume is measured per scan at most, and once every volume has an estimate only
// one is re-measured per minute, in turn.
class DiskCollector final : public MetricSource<DiskSnapshot> {
public:
    DiskCollector();
    DiskCollector(std::unique_ptr<BlockStorage> storage, std::unique_ptr<MountedVolumes> mounts,
                  std::unique_ptr<DiskArbitration> arbitration);
    ~DiskCollector() override;
    DiskCollector(const DiskCollector&) = delete;
    DiskCollector& operator=(const DiskCollector&) = delete;

    CollectorID identifier() const override { return CollectorID::disk; }
    double preferredInterval() const override { return 2.0; }
    void start() override;
    void stop() override;
    MetricState<DiskSnapshot> collect(const SampleContext& context) override;

    static constexpr double volumeScanInterval = 15;
    static constexpr double purgeableScanInterval = 60;

private:
    struct DriveCounters {
        CounterDelta bytesRead;
        CounterDelta bytesWritten;
        CounterDelta reads;
        CounterDelta writes;
    };
    struct Drive {
        BlockStorage::Service service = 0;
        uint64_t entryID = 0;
        DriveCounters counters;
    };

    void refreshDrives();
    void releaseDrives();
    void scanVolumes();
    bool isDiskImage(const std::string& bsdName);
    void refreshPurgeable(const std::vector<std::string>& paths);

    std::unique_ptr<BlockStorage> storage_;
    std::unique_ptr<MountedVolumes> mounts_;
    std::unique_ptr<DiskArbitration> diskArbitration_;

    std::vector<Drive> drives_;
    bool needsDriveRefresh_ = false;
    std::vector<VolumeInfo> volumes_;
    std::optional<Instant> lastVolumeScan_;
    std::map<std::string, uint64_t> purgeable_;  // by volume path
    std::optional<Instant> lastPurgeableScan_;
    size_t purgeableCursor_ = 0;
    std::optional<bool> arbitration_;  // whether a session opened; asked once
};

}  // namespace corvane
