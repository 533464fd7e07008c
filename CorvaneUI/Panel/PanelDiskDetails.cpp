/*
 * Turns a disk snapshot into the disk section's rows: one Volume per snapshot volume, in the
 * snapshot's order, followed by Read and Write rate entries.
 */
#include "CorvaneUI/Panel/PanelDiskDetails.h"

#include <algorithm>

namespace corvane {

PanelDiskDetails::Volume PanelDiskDetails::volume(const VolumeInfo& info, const MetricFormatter& formatter) {
    const double total = static_cast<double>(info.totalBytes);
    const double availableShare = info.totalBytes == 0 ? 0 : static_cast<double>(info.availableBytes) / total;
    // Used is zero for an empty volume or when available exceeds total, so the unsigned
    // subtraction cannot wrap.
    const uint64_t used =
        (info.totalBytes == 0 || info.availableBytes > info.totalBytes) ? 0 : info.totalBytes - info.availableBytes;
    Volume v;
    v.id = info.id;
    v.name = info.name;
    v.isEjectable = info.isEjectable;
    v.usage = formatter.storage(static_cast<double>(used)) + " of " + formatter.storage(total);
    // The fraction comes from the available share, so 500 GB total with 100 GB available gives
    // 0.8. The clamp pulls it to 0 when available exceeds total.
    v.fraction = std::clamp(1 - availableShare, 0.0, 1.0);
    return v;
}

PanelDiskDetails PanelDiskDetails::make(const DiskSnapshot& disk, const MetricFormatter& formatter) {
    PanelDiskDetails details;
    for (const VolumeInfo& info : disk.volumes) details.volumes.push_back(volume(info, formatter));
    details.entries = {
        PanelDetailEntry::make("Read", formatter.diskRate(disk.readBytesPerSecond, false)),
        PanelDetailEntry::make("Write", formatter.diskRate(disk.writeBytesPerSecond, false)),
    };
    return details;
}

}  // namespace corvane
