#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/WiFiClient.h"

namespace corvane {

// The wireless-extension requests of one interface. Tests script them.
class WirelessExtensions {
public:
    virtual ~WirelessExtensions() = default;
    virtual std::optional<double> frequencyHz(const std::string& name) = 0;
    // The access point's hardware address; absent when the request fails.
    virtual std::optional<std::array<uint8_t, 6>> accessPoint(const std::string& name) = 0;
    virtual std::optional<double> bitRate(const std::string& name) = 0;  // bits per second
    virtual std::optional<std::string> essid(const std::string& name) = 0;
};

// Wi-Fi from the first interface of /sys/class/net with a wireless/ (or
// phy80211) entry: power from its flags, the network from the wireless-extension
// requests, signal and noise from /proc/net/wireless. The security of the network
// is something these interfaces cannot tell, so it is always `WiFiSecurity::unknown`;
// there is no channel unless the interface is associated with an access point.
class LinuxWiFiClient final : public WiFiClient {
public:
    // Without wireless extensions the real requests are made.
    explicit LinuxWiFiClient(FileTree tree = FileTree(), std::unique_ptr<WirelessExtensions> extensions = nullptr);
    ~LinuxWiFiClient() override;

    std::optional<std::string> defaultInterfaceName() override;
    std::optional<WiFiInterfaceReading> defaultInterface() override;

    // The channel of a centre frequency in hertz: 2.4, 5 and 6 GHz bands.
    static std::optional<WiFiChannel> channelOfFrequency(double hertz);

private:
    FileTree tree_;
    std::unique_ptr<WirelessExtensions> extensions_;
};

}  // namespace corvane
