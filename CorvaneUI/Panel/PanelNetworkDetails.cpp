/*
 * Turns a network snapshot into the network section's rows: labelled entries, an optional public
 * address entry and an optional signal bar. make() gathers each part through static helpers that
 * can also be called on their own.
 */
#include "CorvaneUI/Panel/PanelNetworkDetails.h"

#include <algorithm>

namespace corvane {

std::vector<PanelDetailEntry> PanelNetworkDetails::entriesOf(const NetworkSnapshot& network,
                                                            const MetricFormatter& formatter) {
    std::vector<PanelDetailEntry> entries{
        PanelDetailEntry::make("Upload", formatter.networkRate(network.uploadBytesPerSecond, false))};
    if (network.localIPv4)
        entries.push_back(PanelDetailEntry::make("Local IP", *network.localIPv4));
    else if (network.primaryInterfaceName)
        entries.push_back(PanelDetailEntry::make("Interface", *network.primaryInterfaceName));
    return entries;
}

std::optional<std::string> PanelNetworkDetails::publicAddressValue(const MetricState<std::string>& state) {
    if (const std::string* address = state.value()) return *address;
    // A state with no value is read as carrying a failure.
    switch (state.failure()->kind()) {
    case MetricFailure::Kind::pending: return std::string(lookingUp);
    case MetricFailure::Kind::failed:
    case MetricFailure::Kind::denied: return std::string(MetricFormatter::unavailable);
    // A lookup that is switched off gives none, and make() then leaves the public address out.
    case MetricFailure::Kind::unsupported: return std::nullopt;
    }
    return std::nullopt;
}

std::string PanelNetworkDetails::signalValue(const WiFiInfo& wifi, const MetricFormatter& formatter) {
    // A plain integer with an ASCII hyphen-minus, as every other integer we write.
    std::string text = wifi.rssi ? std::to_string(*wifi.rssi) + " dBm" : std::string(MetricFormatter::unavailable);
    if (wifi.transmitRateMbps) text += " · " + formatter.fixed(*wifi.transmitRateMbps, 0) + " Mbps";
    return text;
}

double PanelNetworkDetails::signalFraction(int64_t rssi) {
    // -100 dBm or weaker gives 0 and -50 or stronger gives 1; -61 gives 39 / 50 = 0.78.
    return std::clamp((static_cast<double>(rssi) + 100) / 50, 0.0, 1.0);
}

PanelNetworkDetails PanelNetworkDetails::make(const NetworkSnapshot& network, const MetricFormatter& formatter) {
    PanelNetworkDetails details;
    details.entries = entriesOf(network, formatter);
    if (const auto value = publicAddressValue(network.publicIP))
        details.publicAddress = PanelDetailEntry::make(publicAddressLabel, *value);
    // The bar needs a strength reading; a network without a name is labelled "Signal".
    if (network.wifi && network.wifi->rssi) {
        details.signal = PanelDetailBar{network.wifi->ssid.value_or("Signal"), signalValue(*network.wifi, formatter),
                                        signalFraction(*network.wifi->rssi), PanelDetailBar::standardLabelWidth};
    }
    return details;
}

}  // namespace corvane
