#pragma once

#include <map>
#include <string>

#include "CorvaneKit/Platform/DiskArbitration.h"

namespace corvane {

// Disk models a test sets by device name; it counts the sessions opened.
class FakeDiskArbitration final : public DiskArbitration {
public:
    bool sessionAvailable = true;
    int sessionsOpened = 0;
    std::map<std::string, std::string, std::less<>> models;

    bool openSession() override {
        ++sessionsOpened;
        return sessionAvailable;
    }
    std::optional<std::string> deviceModel(std::string_view deviceName) override {
        if (auto it = models.find(deviceName); it != models.end()) return it->second;
        return std::nullopt;
    }
};

}  // namespace corvane
