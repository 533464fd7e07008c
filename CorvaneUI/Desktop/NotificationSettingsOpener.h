#pragma once

namespace corvane {

// Opens the desktop's own notification settings, where the desktop has such a
// place; elsewhere nothing happens. Nothing is reported. Main thread only.
class NotificationSettingsOpener {
public:
    virtual ~NotificationSettingsOpener() = default;

    virtual void openNotificationSettings() = 0;
};

}  // namespace corvane
