#pragma once

#include "CorvaneKit/Platform/WiFiClient.h"

namespace corvane {

// A Wi-Fi interface a test sets; counts the readings.
class FakeWiFiClient final : public WiFiClient {
public:
    std::optional<WiFiInterfaceReading> reading;  // absent: no Wi-Fi interface
    int readings = 0;

    std::optional<std::string> defaultInterfaceName() override {
        return reading ? reading->interfaceName : std::nullopt;
    }
    std::optional<WiFiInterfaceReading> defaultInterface() override {
        ++readings;
        return reading;
    }
};

}  // namespace corvane
