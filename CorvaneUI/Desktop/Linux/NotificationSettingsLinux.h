#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CorvaneUI/Desktop/NotificationSettingsOpener.h"

namespace corvane {

// The notification settings of the desktop named by XDG_CURRENT_DESKTOP, started
// as a program of its own with fixed arguments (no shell), when that desktop has
// one and its program is installed. Any other desktop gets nothing.
class NotificationSettingsLinux final : public NotificationSettingsOpener {
public:
    struct Command {
        std::string program;
        std::vector<std::string> arguments;

        bool operator==(const Command&) const = default;
    };
    // The full path of an installed program, or none.
    using Find = std::function<std::optional<std::string>(const std::string& program)>;
    using Start = std::function<void(const Command& command)>;

    // Reads XDG_CURRENT_DESKTOP, searches PATH and starts detached.
    NotificationSettingsLinux();
    NotificationSettingsLinux(std::string currentDesktop, Find find, Start start);

    void openNotificationSettings() override;

    // The command for a colon-separated list of desktop names, the first known
    // one with an installed program winning; its program is the full path.
    static std::optional<Command> command(std::string_view currentDesktop, const Find& find);

private:
    std::string currentDesktop_;
    Find find_;
    Start start_;
};

}  // namespace corvane
