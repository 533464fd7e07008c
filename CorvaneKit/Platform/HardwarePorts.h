#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The interface types a hardware port can have.
namespace PortType {
inline constexpr std::string_view ieee80211 = "IEEE80211";
inline constexpr std::string_view ethernet = "Ethernet";
inline constexpr std::string_view fireWire = "FireWire";
inline constexpr std::string_view bond = "Bond";
inline constexpr std::string_view vlan = "VLAN";
inline constexpr std::string_view wwan = "WWAN";
inline constexpr std::string_view modem = "Modem";
inline constexpr std::string_view ppp = "PPP";
inline constexpr std::string_view ipsec = "IPSec";
inline constexpr std::string_view l2tp = "L2TP";
inline constexpr std::string_view bridge = "Bridge";
}  // namespace PortType

// One network port the system knows as hardware. Any field can be missing.
struct HardwarePortEntry {
    std::optional<std::string> bsdName;
    std::optional<std::string> type;         // one of PortType
    std::optional<std::string> displayName;  // the name shown to the user

    bool operator==(const HardwarePortEntry&) const = default;
};

// The system's list of network ports.
class HardwarePorts {
public:
    virtual ~HardwarePorts() = default;
    // Every port, in the system's order; absent when the list cannot be had.
    virtual std::optional<std::vector<HardwarePortEntry>> copyAll() = 0;
};

}  // namespace corvane
