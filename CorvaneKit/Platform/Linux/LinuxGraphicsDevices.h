#pragma once

#include <string>

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/GraphicsDevices.h"

namespace corvane {

// Graphics devices from /sys/class/drm/card<N>. A device's identity is the card's
// device number and its service handle is N + 1. Statistics come from the files
// the driver offers: gpu_busy_percent as "Device Utilization %", mem_info_vram_used
// as "vramUsedBytes" and mem_info_gtt_used as "gartUsedBytes"; a card offering none
// has no statistics. The boot VGA device drives the main display. A device on the
// root PCI bus or on no PCI bus (a system-on-chip GPU) is built in and shares the
// system's memory; one the PCI core calls removable is external. Linux knows no
// graphics core counts.
class LinuxGraphicsDevices final : public GraphicsDevices {
public:
    explicit LinuxGraphicsDevices(FileTree tree = FileTree());

    std::vector<GraphicsDeviceInfo> allDevices() override;
    std::optional<uint64_t> mainDisplayDevice() override;
    Service acceleratorService(uint64_t registryID) override;
    std::optional<std::vector<Service>> servicesOfClass(std::string_view className) override;
    std::optional<int64_t> integerProperty(Service service, std::string_view name) override;
    std::optional<PerformanceStatistics> performanceStatistics(Service service) override;
    std::optional<uint64_t> registryEntryID(Service service) override;
    void release(Service) override {}

private:
    // Card numbers of the cards present, in number order.
    std::vector<uint32_t> cards() const;
    std::optional<uint64_t> cardIdentity(uint32_t card) const;
    GraphicsDeviceInfo describe(uint32_t card, uint64_t identity) const;

    FileTree tree_;
};

}  // namespace corvane
