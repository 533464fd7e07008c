/*
 * Builds the graphics section's details from the snapshot's primary device: an optional
 * video-memory bar, the renderer and tiler share entries, and whether a utilization reading exists
 * for the chart. Without a primary device, only the note is set.
 */
#include "CorvaneUI/Panel/PanelGPUDetails.h"

#include <string>

namespace corvane {

std::vector<PanelDetailEntry> PanelGPUDetails::entriesOf(const GPUDevice& device, const MetricFormatter& formatter) {
    std::vector<PanelDetailEntry> entries;
    // Each share appears only when the device reports it, so the list holds zero, one or two
    // entries, always with Renderer before Tiler.
    if (device.rendererUtilization)
        entries.push_back(PanelDetailEntry::make("Renderer", formatter.percent(*device.rendererUtilization, 0)));
    if (device.tilerUtilization)
        entries.push_back(PanelDetailEntry::make("Tiler", formatter.percent(*device.tilerUtilization, 0)));
    return entries;
}

PanelGPUDetails PanelGPUDetails::make(const GPUSnapshot& gpu, const MetricFormatter& formatter) {
    PanelGPUDetails details;
    const std::optional<GPUDevice> device = gpu.primary();
    if (!device) {
        details.note = MetricFailure::failed(noDeviceMessage);
        return details;
    }
    // The bar needs both readings and a positive total, which keeps the division off zero. For
    // example, 2 GB used of 8 GB gives a fraction of 0.25.
    if (device->vramUsedBytes && device->vramTotalBytes && *device->vramTotalBytes > 0) {
        const auto used = static_cast<double>(*device->vramUsedBytes);
        const auto total = static_cast<double>(*device->vramTotalBytes);
        details.memory = PanelDetailBar{std::string(device->memoryLabel()),
                                        formatter.memory(used) + " of " + formatter.memory(total), used / total,
                                        PanelDetailBar::standardLabelWidth};
    }
    details.entries = entriesOf(*device, formatter);
    // The chart is offered only when the device reports overall utilization, regardless of the two
    // shares above.
    details.chartAvailable = device->utilization.has_value();
    return details;
}

}  // namespace corvane
