/*
 * Counts requests to open notification settings in a public counter the test reads.
 */
#pragma once

#include "CorvaneUI/Desktop/NotificationSettingsOpener.h"

namespace corvane {

// Counts the requests.
class NotificationSettingsOpenerFake final : public NotificationSettingsOpener {
public:
    void openNotificationSettings() override { ++opened; }

    int opened = 0;
};

}  // namespace corvane
