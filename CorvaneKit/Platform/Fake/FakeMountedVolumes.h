/*
 * Backs MountedVolumes with a test-set vector of Volume entries matched by path. Each per-volume
 * read returns that entry's optional field, or absent when no entry matches. The listing gives
 * paths in vector order unless listUnavailable is set.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "CorvaneKit/Platform/MountedVolumes.h"

namespace corvane {

// Volumes a test scripts by mount path; it records which paths had their usage
// capacities measured, in order.
class FakeMountedVolumes final : public MountedVolumes {
public:
    struct Volume {
        std::string path;
        std::optional<VolumeMountRecord> mountRecord;
        std::optional<VolumeResourceValues> values;
        std::optional<VolumeUsageCapacities> usage;
    };
    std::vector<Volume> volumes;
    bool listUnavailable = false;
    std::vector<std::string> measured;

    // Lets a test edit a scripted volume in place; a missing path throws out_of_range, where the
    // private find returns null.
    Volume& volume(const std::string& path) {
        for (auto& v : volumes)
            if (v.path == path) return v;
        throw std::out_of_range("no such volume");
    }

    std::optional<std::vector<std::string>> mountedVolumePaths() override {
        if (listUnavailable) return std::nullopt;
        std::vector<std::string> paths;
        for (const auto& v : volumes) paths.push_back(v.path);
        return paths;
    }
    std::optional<VolumeMountRecord> mountRecord(const std::string& path) override {
        const auto* v = find(path);
        return v ? v->mountRecord : std::nullopt;
    }
    std::optional<VolumeResourceValues> resourceValues(const std::string& path) override {
        const auto* v = find(path);
        return v ? v->values : std::nullopt;
    }
    std::optional<VolumeUsageCapacities> usageCapacities(const std::string& path) override {
        // Recorded before the lookup, so unknown paths are logged as well.
        measured.push_back(path);
        const auto* v = find(path);
        return v ? v->usage : std::nullopt;
    }

private:
    // Returns the first matching entry, so with duplicate paths the later entries are never
    // answered.
    const Volume* find(const std::string& path) const {
        for (const auto& v : volumes)
            if (v.path == path) return &v;
        return nullptr;
    }
};

}  // namespace corvane
