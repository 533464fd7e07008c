#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace corvane {

// Band values of a Wi-Fi channel.
namespace WiFiBand {
inline constexpr int64_t unknown = 0;
inline constexpr int64_t band2GHz = 1;
inline constexpr int64_t band5GHz = 2;
inline constexpr int64_t band6GHz = 3;
}  // namespace WiFiBand

// Security values of a Wi-Fi network: 0 open … 15 enhanced-open transition; the
// value `unknown` stands for a security the system cannot tell.
namespace WiFiSecurity {
inline constexpr int64_t none = 0;
inline constexpr int64_t wpa2Personal = 4;
inline constexpr int64_t wpa3Transition = 13;
inline constexpr int64_t unknown = std::numeric_limits<int64_t>::max();
}  // namespace WiFiSecurity

struct WiFiChannel {
    int64_t channelNumber = 0;
    int64_t channelBand = WiFiBand::unknown;

    bool operator==(const WiFiChannel&) const = default;
};

// One reading of the default Wi-Fi interface, with the system's raw values: a
// number it cannot tell is 0, a text it cannot tell is absent.
struct WiFiInterfaceReading {
    std::optional<std::string> interfaceName;
    bool powerOn = false;
    std::optional<WiFiChannel> wlanChannel;  // absent when not on a channel
    int64_t rssiValue = 0;                   // dBm
    int64_t noiseMeasurement = 0;            // dBm
    double transmitRate = 0;                 // megabits per second
    std::optional<std::string> ssid;
    std::optional<std::string> bssid;
    int64_t security = WiFiSecurity::unknown;

    bool operator==(const WiFiInterfaceReading&) const = default;
};

// The system's default Wi-Fi interface.
class WiFiClient {
public:
    virtual ~WiFiClient() = default;
    // The interface's name; absent when there is no Wi-Fi interface.
    virtual std::optional<std::string> defaultInterfaceName() = 0;
    // A fresh reading; absent when there is no Wi-Fi interface.
    virtual std::optional<WiFiInterfaceReading> defaultInterface() = 0;
};

}  // namespace corvane
