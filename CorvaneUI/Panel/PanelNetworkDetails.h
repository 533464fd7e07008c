#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/Model/NetworkSnapshot.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Panel/PanelDetailBar.h"
#include "CorvaneUI/Panel/PanelDetailEntry.h"

namespace corvane {

// What the network section shows: the upload rate with the local address (or the
// interface), the public address in the state of its lookup, and the Wi-Fi signal.
struct PanelNetworkDetails {
    std::vector<PanelDetailEntry> entries;
    std::optional<PanelDetailEntry> publicAddress;  // none while the lookup is switched off
    std::optional<PanelDetailBar> signal;

    static constexpr const char* publicAddressLabel = "Public IP";
    static constexpr const char* lookingUp = "Looking up…";

    static PanelNetworkDetails make(const NetworkSnapshot& network, const MetricFormatter& formatter);
    static std::vector<PanelDetailEntry> entriesOf(const NetworkSnapshot& network, const MetricFormatter& formatter);
    // The address; "Looking up…" while pending; "—" after a failed or refused
    // lookup; none when the lookup is switched off.
    static std::optional<std::string> publicAddressValue(const MetricState<std::string>& state);
    // "-61 dBm · 867 Mbps": the signal as a plain integer, then the rate when known.
    static std::string signalValue(const WiFiInfo& wifi, const MetricFormatter& formatter);
    // (rssi + 100) / 50 within 0...1.
    static double signalFraction(int64_t rssi);

    bool operator==(const PanelNetworkDetails&) const = default;
};

}  // namespace corvane
