#pragma once

#include <functional>
#include <optional>

#include "CorvaneKit/Platform/BatteryRegistry.h"

namespace corvane {

// One scripted battery service (or none), counting lookups and releases.
class FakeBatteryRegistry final : public BatteryRegistry {
public:
    // The service's properties; absent means the machine has no battery service.
    std::optional<PowerDescription> properties = PowerDescription{};

    int lookups = 0;
    int releases = 0;
    int outstanding = 0;  // services handed out and not yet released
    std::function<void()> onRelease;  // told of every release, also one during destruction

    Service matchingService() override {
        ++lookups;
        if (!properties) return 0;
        ++outstanding;
        return 5;
    }
    void release(Service service) override {
        if (service == 0) return;
        ++releases;
        --outstanding;
        if (onRelease) onRelease();
    }
    std::optional<PowerProperty> property(Service service, std::string_view name) override {
        if (service != 5 || !properties) return std::nullopt;
        if (auto it = properties->find(name); it != properties->end()) return it->second;
        return std::nullopt;
    }
};

}  // namespace corvane
