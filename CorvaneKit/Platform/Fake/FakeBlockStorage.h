/*
 * Keeps a list of drives for tests behind the BlockStorage interface. Each matchDrivers call opens
 * a new handle for every listed drive and records which entry ID it stands for. entryID and
 * statistics look up the handle and then the drive, so a drive taken out of drives after matching
 * reads as gone. release erases the handle, and openServiceCount tells how many handles a caller
 * still holds.
 */
#pragma once

#include <map>
#include <stdexcept>

#include "CorvaneKit/Platform/BlockStorage.h"

namespace corvane {

// Drives a test lists by entry ID; each enumeration hands out fresh service handles,
// and the fake keeps count of the handles not given back.
class FakeBlockStorage final : public BlockStorage {
public:
    struct Drive {
        uint64_t entryID = 0;
        bool entryIDReadable = true;
        // Absent statistics act as a drive that cannot be read; the default gives counters that
        // are all absent.
        std::optional<DriveStatistics> statistics = DriveStatistics{};
    };
    std::vector<Drive> drives;
    bool matchingFails = false;
    int matchCount = 0;

    // The drive with this entry ID (which must exist).
    Drive& drive(uint64_t entryID) {
        for (auto& d : drives)
            if (d.entryID == entryID) return d;
        // Throws rather than adding a drive, so a mistyped ID fails the test.
        throw std::out_of_range("no such drive");
    }
    void setCounters(uint64_t entryID, int64_t bytesRead, int64_t bytesWritten, int64_t reads, int64_t writes) {
        drive(entryID).statistics = DriveStatistics{bytesRead, bytesWritten, reads, writes};
    }

    std::optional<std::vector<Service>> matchDrivers() override {
        ++matchCount;
        // A failed match is still counted and opens no handles.
        if (matchingFails) return std::nullopt;
        std::vector<Service> services;
        for (const auto& d : drives) {
            // Handle numbers start at 1 and are never reused, so a handle from an earlier
            // enumeration never matches a new one.
            const Service service = next_++;
            open_[service] = d.entryID;
            services.push_back(service);
        }
        return services;
    }
    std::optional<uint64_t> entryID(Service service) override {
        const auto* d = find(service);
        if (!d || !d->entryIDReadable) return std::nullopt;
        return d->entryID;
    }
    std::optional<DriveStatistics> statistics(Service service) override {
        const auto* d = find(service);
        if (!d) return std::nullopt;
        return d->statistics;
    }
    void release(Service service) override {
        // A repeated or unknown release throws, so a test fails on it.
        if (open_.erase(service) == 0) throw std::logic_error("service released twice or never handed out");
    }

    size_t openServiceCount() const { return open_.size(); }

private:
    const Drive* find(Service service) const {
        const auto it = open_.find(service);
        if (it == open_.end()) return nullptr;
        for (const auto& d : drives)
            if (d.entryID == it->second) return &d;
        return nullptr;
    }
    std::map<Service, uint64_t> open_;
    Service next_ = 1;
};

}  // namespace corvane
