#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// An update that waits for the user: what the panel's update row shows and the
// update announcer announces. Identified by its build; the version is the text
// shown to the user, as the feed gives it.
struct PendingUpdate {
    // How far the update has come, ordered: it never goes back for one build.
    enum class Stage { available = 0, downloaded = 1, ready = 2 };

    std::string version;
    std::string build;
    Stage stage = Stage::available;

    bool isReadyToInstall() const { return stage == Stage::ready; }
    bool operator==(const PendingUpdate&) const = default;

    // The stage of a raw value; 0 to 2 only.
    static std::optional<Stage> stageFromRawValue(int raw) {
        if (raw < 0 || raw > 2) return std::nullopt;
        return static_cast<Stage>(raw);
    }
    // "available", "downloaded", "ready".
    static std::string_view stageName(Stage stage) {
        static constexpr std::array<std::string_view, 3> names{"available", "downloaded", "ready"};
        return names[static_cast<size_t>(stage)];
    }
};

}  // namespace corvane
