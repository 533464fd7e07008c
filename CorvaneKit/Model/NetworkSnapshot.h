/*
 * Describes one network reading: per-interface counters and rates, overall rates and totals, the
 * connection type, Wi-Fi details and addresses. The public address is a nested MetricState, so it
 * can be pending or failed while the rest of the snapshot holds values.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/Model/EnumTable.h"
#include "CorvaneKit/Model/MetricState.h"

namespace corvane {

enum class ConnectionType { wifi, ethernet, cellular, vpn, loopback, other, none };

template <>
struct EnumTraits<ConnectionType> {
    // fromRawValue matches these raw strings exactly, and an unlisted string yields no case.
    static constexpr std::array rows{
        EnumRow<ConnectionType>{ConnectionType::wifi, "wifi", "Wi-Fi"},
        EnumRow<ConnectionType>{ConnectionType::ethernet, "ethernet", "Ethernet"},
        EnumRow<ConnectionType>{ConnectionType::cellular, "cellular", "Cellular"},
        EnumRow<ConnectionType>{ConnectionType::vpn, "vpn", "VPN"},
        EnumRow<ConnectionType>{ConnectionType::loopback, "loopback", "Loopback"},
        EnumRow<ConnectionType>{ConnectionType::other, "other", "Other"},
        EnumRow<ConnectionType>{ConnectionType::none, "none", "Offline"},
    };
};

struct NetworkInterfaceStats {
    std::string name;  // also the identity key
    std::string displayName;
    ConnectionType type = ConnectionType::other;
    bool isActive = false;
    double uploadBytesPerSecond = 0;
    double downloadBytesPerSecond = 0;
    uint64_t totalUploadBytes = 0;
    uint64_t totalDownloadBytes = 0;
    std::optional<std::string> ipv4;
    std::optional<std::string> ipv6;
    std::optional<std::string> macAddress;

    const std::string& id() const { return name; }

    bool operator==(const NetworkInterfaceStats&) const = default;
};

// signalQuality maps an rssi of -70 to (-70 + 100) / 50 = 0.6. It reaches 1 at -50 and above, and
// 0 at -100 and below.
struct WiFiInfo {
    std::optional<std::string> ssid;
    std::optional<std::string> bssid;
    std::optional<int64_t> rssi;
    std::optional<int64_t> noise;
    std::optional<int64_t> channel;
    std::optional<std::string> band;
    std::optional<double> transmitRateMbps;
    std::optional<std::string> security;

    // (rssi + 100) / 50 limited to 0...1; absent without rssi.
    std::optional<double> signalQuality() const;

    bool operator==(const WiFiInfo&) const = default;
};

struct NetworkSnapshot {
    double uploadBytesPerSecond = 0;
    double downloadBytesPerSecond = 0;
    uint64_t totalUploadBytes = 0;
    uint64_t totalDownloadBytes = 0;
    uint64_t sessionUploadBytes = 0;
    uint64_t sessionDownloadBytes = 0;
    std::vector<NetworkInterfaceStats> interfaces;
    std::optional<std::string> primaryInterfaceName;
    ConnectionType connectionType = ConnectionType::none;
    std::optional<WiFiInfo> wifi;
    std::optional<std::string> localIPv4;
    // Starts pending, so a default snapshot shows "Collecting…" for the public address until a
    // reading replaces it.
    MetricState<std::string> publicIP = MetricState<std::string>::pending();
    bool isVPNActive = false;

    // Equality includes publicIP, so a change in its state alone makes two snapshots differ.
    bool operator==(const NetworkSnapshot&) const = default;
};

}  // namespace corvane
