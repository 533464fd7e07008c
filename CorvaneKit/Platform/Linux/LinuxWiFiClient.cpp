/*
 * Reads the state of the first wireless interface from sysfs, procfs and wireless-extension
 * requests. defaultInterface picks the interface from /sys/class/net and takes its up flag from
 * the flags file. Only when the reported access-point address is a real one does it ask the
 * WirelessExtensions object for frequency, BSSID, SSID and bit rate. It then fills signal and
 * noise from the interface's row of /proc/net/wireless, and any part that cannot be read keeps its
 * default. An injected WirelessExtensions replaces the ioctls; without one, a
 * RealWirelessExtensions opens its own datagram socket on first use.
 */
#include "CorvaneKit/Platform/Linux/LinuxWiFiClient.h"

#include <linux/wireless.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace corvane {

namespace {

// Bit 0 of the sysfs flags value: "0x1003" has it set, so powerOn becomes true.
constexpr uint64_t interfaceUp = 0x1;  // IFF_UP
// Levels equal to this are reported as 0 further down.
constexpr int64_t unknownLevel = -256;  // what /proc/net/wireless shows for a level the driver cannot tell

// Every request fills an iwreq for the named interface and sends it over one socket, which the
// object keeps for its lifetime and closes in the destructor. Copying is deleted so the descriptor
// has a single owner.
class RealWirelessExtensions final : public WirelessExtensions {
public:
    RealWirelessExtensions() = default;
    ~RealWirelessExtensions() override {
        if (socket_ >= 0) ::close(socket_);
    }
    RealWirelessExtensions(const RealWirelessExtensions&) = delete;
    RealWirelessExtensions& operator=(const RealWirelessExtensions&) = delete;

    std::optional<double> frequencyHz(const std::string& name) override {
        iwreq request{};
        if (!ask(name, SIOCGIWFREQ, request)) return std::nullopt;
        // The driver gives a mantissa and a power of ten: m 2437 with e 6 gives 2.437e9 Hz.
        const double value = request.u.freq.m * std::pow(10.0, request.u.freq.e);
        // Small values are channel numbers rather than frequencies.
        if (value < 1000) return std::nullopt;
        return value;
    }
    std::optional<std::array<uint8_t, 6>> accessPoint(const std::string& name) override {
        iwreq request{};
        if (!ask(name, SIOCGIWAP, request)) return std::nullopt;
        std::array<uint8_t, 6> address{};
        std::memcpy(address.data(), request.u.ap_addr.sa_data, address.size());
        return address;
    }
    std::optional<double> bitRate(const std::string& name) override {
        iwreq request{};
        if (!ask(name, SIOCGIWRATE, request)) return std::nullopt;
        return static_cast<double>(request.u.bitrate.value);
    }
    std::optional<std::string> essid(const std::string& name) override {
        // One byte beyond the maximum keeps the zero-filled buffer terminated even for a
        // full-length SSID.
        char text[IW_ESSID_MAX_SIZE + 1] = {};
        iwreq request{};
        request.u.essid.pointer = text;
        request.u.essid.length = IW_ESSID_MAX_SIZE;
        if (!ask(name, SIOCGIWESSID, request)) return std::nullopt;
        // The driver writes back the length it used; it is capped at the buffer's size, and
        // strnlen drops trailing NULs counted in it.
        const size_t length = std::min<size_t>(request.u.essid.length, IW_ESSID_MAX_SIZE);
        return std::string(text, strnlen(text, length));
    }

private:
    bool ask(const std::string& name, unsigned long code, iwreq& request) {
        if (socket_ < 0) socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);  // opened on first use
        // A name of IFNAMSIZ bytes or more leaves no room for the terminator. Shorter names stay
        // terminated because the request was value-initialized.
        if (socket_ < 0 || name.size() >= IFNAMSIZ) return false;
        std::memcpy(request.ifr_name, name.data(), name.size());
        return ::ioctl(socket_, code, &request) == 0;
    }
    int socket_ = -1;
};

// An access-point address that stands for none: all zero, all one, or the
// placeholder 44:44:44:44:44:44 some drivers report.
bool isAssociated(const std::array<uint8_t, 6>& address) {
    // Each candidate fill byte is tried in turn; six equal bytes matching one of them mean not
    // associated.
    for (const uint8_t placeholder : {uint8_t{0x00}, uint8_t{0xff}, uint8_t{0x44}}) {
        bool all = true;
        for (uint8_t byte : address) all = all && byte == placeholder;
        if (all) return false;
    }
    return true;
}

}  // namespace

LinuxWiFiClient::LinuxWiFiClient(FileTree tree, std::unique_ptr<WirelessExtensions> extensions)
    : tree_(std::move(tree)), extensions_(std::move(extensions)) {
    // Null extensions select the real ioctls.
    if (!extensions_) extensions_ = std::make_unique<RealWirelessExtensions>();
}

LinuxWiFiClient::~LinuxWiFiClient() = default;

std::optional<WiFiChannel> LinuxWiFiClient::channelOfFrequency(double hertz) {
    // Rounding to whole megahertz lets slightly inexact frequencies still land on a channel.
    const auto mhz = static_cast<int64_t>(std::llround(hertz / 1e6));
    // Channel 14 at 2484 MHz lies off the 5 MHz grid of the other 2.4 GHz channels.
    if (mhz == 2484) return WiFiChannel{14, WiFiBand::band2GHz};
    // 2437 MHz gives (2437 - 2407) / 5 = 6.
    if (mhz >= 2412 && mhz < 2484) return WiFiChannel{(mhz - 2407) / 5, WiFiBand::band2GHz};
    // 5955 MHz gives (5955 - 5950) / 5 = 1.
    if (mhz >= 5955 && mhz <= 7115) return WiFiChannel{(mhz - 5950) / 5, WiFiBand::band6GHz};
    // 5180 MHz gives (5180 - 5000) / 5 = 36.
    if (mhz >= 5160 && mhz <= 5885) return WiFiChannel{(mhz - 5000) / 5, WiFiBand::band5GHz};
    return std::nullopt;
}

std::optional<std::string> LinuxWiFiClient::defaultInterfaceName() {
    // The first entry in the tree's listing order that has a wireless directory or a phy80211
    // entry wins.
    for (const auto& name : tree_.list("/sys/class/net")) {
        const std::string base = "/sys/class/net/" + name;
        if (tree_.isDirectory(base + "/wireless") || tree_.exists(base + "/phy80211")) return name;
    }
    return std::nullopt;
}

std::optional<WiFiInterfaceReading> LinuxWiFiClient::defaultInterface() {
    const auto name = defaultInterfaceName();
    if (!name) return std::nullopt;
    WiFiInterfaceReading reading;
    reading.interfaceName = *name;

    // The flags file holds the administrative flags in hexadecimal ("0x1003").
    if (const auto flags = tree_.readLine("/sys/class/net/" + *name + "/flags")) {
        uint64_t value = 0;
        std::string_view text = *flags;
        // from_chars does not accept a "0x" prefix, so it is stripped first.
        if (text.starts_with("0x")) text.remove_prefix(2);
        if (std::from_chars(text.data(), text.data() + text.size(), value, 16).ec == std::errc())
            reading.powerOn = (value & interfaceUp) != 0;
    }

    const auto accessPoint = extensions_->accessPoint(*name);
    // When unassociated, channel, BSSID, SSID and rate keep their defaults and no further requests
    // are made.
    if (accessPoint && isAssociated(*accessPoint)) {
        if (const auto frequency = extensions_->frequencyHz(*name)) reading.wlanChannel = channelOfFrequency(*frequency);
        // Seventeen characters of "xx:xx:xx:xx:xx:xx" plus the terminator.
        char text[18];
        const auto& a = *accessPoint;
        std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", a[0], a[1], a[2], a[3], a[4], a[5]);
        reading.bssid = std::string(text);
        reading.ssid = extensions_->essid(*name);
        // Bits per second to megabits: 54000000 gives 54.
        if (const auto rate = extensions_->bitRate(*name)) reading.transmitRate = *rate / 1e6;
    }

    // /proc/net/wireless: "name: status link. level. noise. …" after two heading lines.
    if (const auto table = tree_.read("/proc/net/wireless")) {
        std::string_view rest = *table;
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            // A last line without a newline empties rest, so the loop ends after handling it.
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            const auto colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            std::string_view label = line.substr(0, colon);
            // Row labels are padded with leading spaces, which must go before comparing with the
            // name.
            label.remove_prefix(std::min(label.find_first_not_of(' '), label.size()));
            if (label != *name) continue;
            std::string_view fields = line.substr(colon + 1);
            int64_t values[4] = {};  // status, link, level, noise
            bool ok = true;
            for (auto& value : values) {
                const auto first = fields.find_first_not_of(" \t");
                if (first == std::string_view::npos) {
                    ok = false;
                    break;
                }
                fields.remove_prefix(first);
                // The status field is hexadecimal and the rest are decimal. "wlan0: 0000   70.
                // -40.  -256" yields level -40 and noise -256.
                auto [ptr, ec] = std::from_chars(fields.data(), fields.data() + fields.size(), value, &value == values ? 16 : 10);
                if (ec != std::errc()) {
                    ok = false;
                    break;
                }
                fields.remove_prefix(static_cast<size_t>(ptr - fields.data()));
                // Quality figures may end in '.'; skipping it lets the next field start at a blank
                // or digit.
                if (!fields.empty() && fields.front() == '.') fields.remove_prefix(1);
            }
            if (ok) {
                // With the example row, rssi becomes -40 and noise, being unknownLevel, becomes 0.
                reading.rssiValue = values[2] == unknownLevel ? 0 : values[2];
                reading.noiseMeasurement = values[3] == unknownLevel ? 0 : values[3];
            }
            // Only this interface's row matters; scanning stops there whether or not it parsed.
            break;
        }
    }
    return reading;
}

}  // namespace corvane
