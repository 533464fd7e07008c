#pragma once

#include <optional>
#include <vector>

#include "CorvaneKit/Model/GPUSnapshot.h"
#include "CorvaneKit/Model/MetricFailure.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Panel/PanelDetailBar.h"
#include "CorvaneUI/Panel/PanelDetailEntry.h"

namespace corvane {

// What the graphics section shows for its primary device: the memory bar, the
// renderer and tiler shares, and whether the history chart has data. Without a
// device, only a note.
struct PanelGPUDetails {
    std::optional<MetricFailure> note;  // no device reported
    std::optional<PanelDetailBar> memory;
    std::vector<PanelDetailEntry> entries;
    bool chartAvailable = false;

    static constexpr const char* noDeviceMessage = "No graphics device reported";

    static PanelGPUDetails make(const GPUSnapshot& gpu, const MetricFormatter& formatter);
    static std::vector<PanelDetailEntry> entriesOf(const GPUDevice& device, const MetricFormatter& formatter);

    bool operator==(const PanelGPUDetails&) const = default;
};

}  // namespace corvane
