#pragma once

#include <string>

namespace corvane {

// An update that waits for the user, as the panel's update row shows it.
struct PanelPendingUpdate {
    enum class Stage { available = 0, downloaded = 1, ready = 2 };

    std::string version;  // the display version, shown as given
    std::string build;
    Stage stage = Stage::available;

    bool isReadyToInstall() const { return stage == Stage::ready; }
    bool operator==(const PanelPendingUpdate&) const = default;
};

}  // namespace corvane
