/*
 * Scripts graphics devices for tests behind the GraphicsDevices interface. Devices and the main
 * display are returned as set. Accelerators are keyed by registry ID, and classes maps a class
 * name to the registry IDs it matches. Each lookup opens a fresh numbered handle tied to a
 * registry ID, and the readers resolve handle to accelerator at call time. release throws on an
 * unknown handle, and openServiceCount reports the handles still held.
 */
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "CorvaneKit/Platform/GraphicsDevices.h"

namespace corvane {

// Graphics devices a test scripts by registry ID. Every acceleratorService() and
// servicesOfClass() call hands out fresh handles; the fake counts those not given back.
class FakeGraphicsDevices final : public GraphicsDevices {
public:
    struct Accelerator {
        bool present = true;  // false: the service has gone away
        std::map<std::string, int64_t, std::less<>> integers;
        std::optional<PerformanceStatistics> statistics;
        // Counts only the reads made while the accelerator is present.
        int statisticsReads = 0;
    };
    std::vector<GraphicsDeviceInfo> devices;
    std::optional<uint64_t> mainDisplay;
    std::map<uint64_t, Accelerator> accelerators;  // by registry ID; none: no service
    std::map<std::string, std::vector<uint64_t>, std::less<>> classes;  // class → accelerators
    bool classLookupFails = false;

    std::vector<GraphicsDeviceInfo> allDevices() override { return devices; }
    std::optional<uint64_t> mainDisplayDevice() override { return mainDisplay; }

    Service acceleratorService(uint64_t registryID) override {
        // An ID with no accelerator entry gives 0 and no handle; an entry with present set to
        // false still gets a handle.
        if (!accelerators.contains(registryID)) return 0;
        return open(registryID);
    }
    std::optional<std::vector<Service>> servicesOfClass(std::string_view className) override {
        // A class with no entry gives an empty list, not absence; only classLookupFails gives
        // absence.
        if (classLookupFails) return std::nullopt;
        std::vector<Service> services;
        if (auto it = classes.find(className); it != classes.end())
            for (const auto id : it->second) services.push_back(open(id));
        return services;
    }
    std::optional<int64_t> integerProperty(Service service, std::string_view name) override {
        auto* a = find(service);
        // Integers still answer for an accelerator marked not present; only statistics and the
        // entry ID check present.
        if (!a) return std::nullopt;
        if (auto it = a->integers.find(name); it != a->integers.end()) return it->second;
        return std::nullopt;
    }
    std::optional<PerformanceStatistics> performanceStatistics(Service service) override {
        auto* a = find(service);
        if (!a || !a->present) return std::nullopt;
        ++a->statisticsReads;
        return a->statistics;
    }
    std::optional<uint64_t> registryEntryID(Service service) override {
        auto* a = find(service);
        if (!a || !a->present) return std::nullopt;
        // The answer is the registry ID the handle was opened for, taken from the handle map.
        return open_.at(service);
    }
    void release(Service service) override {
        if (open_.erase(service) == 0) throw std::logic_error("service released twice or never handed out");
    }

    size_t openServiceCount() const { return open_.size(); }

private:
    Service open(uint64_t registryID) {
        const Service service = next_++;
        open_[service] = registryID;
        return service;
    }
    Accelerator* find(Service service) {
        const auto it = open_.find(service);
        if (it == open_.end()) return nullptr;
        const auto a = accelerators.find(it->second);
        return a == accelerators.end() ? nullptr : &a->second;
    }
    std::map<Service, uint64_t> open_;
    Service next_ = 1;
};

}  // namespace corvane
