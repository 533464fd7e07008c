/*
 * Tests LinuxWiFiClient: its static frequency-to-channel mapping, and how it reads the default
 * wireless interface from a fake /sys/class/net tree plus scripted wireless-extension answers.
 * WiFiRig builds a tree with a wired eth0 and a wireless wlan0 and copies a /proc/net/wireless
 * fixture. It hands the client a ScriptedExtensions, whose fields each test sets after
 * construction through a kept raw pointer.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CorvaneKit/Platform/Linux/LinuxWiFiClient.h"
#include "NetworkTreeDir.h"

namespace corvane {
namespace {

using testing::NetworkTreeDir;

TEST(LinuxWiFiClientTest, TellsTheChannelOfAFrequency) {
    struct Case {
        double megahertz;
        std::optional<WiFiChannel> channel;
    };
    const Case cases[] = {
        {2412, WiFiChannel{1, WiFiBand::band2GHz}},  {2437, WiFiChannel{6, WiFiBand::band2GHz}},
        {2484, WiFiChannel{14, WiFiBand::band2GHz}}, {5180, WiFiChannel{36, WiFiBand::band5GHz}},
        {5825, WiFiChannel{165, WiFiBand::band5GHz}}, {5955, WiFiChannel{1, WiFiBand::band6GHz}},
        {6135, WiFiChannel{37, WiFiBand::band6GHz}}, {60480, std::nullopt},
        {900, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinuxWiFiClient::channelOfFrequency(c.megahertz * 1e6), c.channel) << c.megahertz;
}

// Every query returns its field whatever interface name it is asked about. An unset field stands
// for a query that fails.
class ScriptedExtensions final : public WirelessExtensions {
public:
    std::optional<double> frequency;
    std::optional<std::array<uint8_t, 6>> accessPointAddress;
    std::optional<double> rate;
    std::optional<std::string> network;
    std::optional<double> frequencyHz(const std::string&) override { return frequency; }
    std::optional<std::array<uint8_t, 6>> accessPoint(const std::string&) override { return accessPointAddress; }
    std::optional<double> bitRate(const std::string&) override { return rate; }
    std::optional<std::string> essid(const std::string&) override { return network; }
};

struct WiFiRig {
    NetworkTreeDir tree;
    // Not owning: the client owns the object through a unique_ptr, so this pointer is valid only
    // while client lives.
    ScriptedExtensions* extensions = nullptr;
    std::unique_ptr<LinuxWiFiClient> client;

    WiFiRig() {
        tree.addDevice("eth0");
        tree.add("wlan0/wireless");
        // Power follows the low flag bit: 0x1003 reads as on, and the 0x1002 written in a later
        // test reads as off.
        tree.write("wlan0", "flags", "0x1003\n");
        std::filesystem::create_directories(tree.root() + "/proc/net");
        // The signal and noise figures expected in the readings come from this fixture file.
        std::filesystem::copy_file(CORVANE_TEST_FIXTURES "/network/proc/net/wireless", tree.root() + "/proc/net/wireless");
        auto scripted = std::make_unique<ScriptedExtensions>();
        extensions = scripted.get();
        client = std::make_unique<LinuxWiFiClient>(FileTree(tree.root()), std::move(scripted));
    }
};

// The scripted 5180e6 Hz becomes channel 36 on 5 GHz. The bit rate of 866.7e6 is reported as
// 866.7, so it is divided by a million. The six address bytes come out as lowercase
// colon-separated hex, and security is unknown.
TEST(LinuxWiFiClientTest, ReadsTheAssociatedInterface) {
    WiFiRig rig;
    rig.extensions->accessPointAddress = std::array<uint8_t, 6>{0xAA, 0xBB, 0xCC, 0x00, 0x11, 0x22};
    rig.extensions->frequency = 5180e6;
    rig.extensions->rate = 866.7e6;
    rig.extensions->network = "Home";
    EXPECT_EQ(rig.client->defaultInterfaceName(), "wlan0");
    EXPECT_EQ(rig.client->defaultInterface(), (WiFiInterfaceReading{.interfaceName = "wlan0",
                                                                     .powerOn = true,
                                                                     .wlanChannel = WiFiChannel{36, WiFiBand::band5GHz},
                                                                     .rssiValue = -54,
                                                                     .noiseMeasurement = 0,  // -256: the driver cannot tell
                                                                     .transmitRate = 866.7,
                                                                     .ssid = "Home",
                                                                     .bssid = "aa:bb:cc:00:11:22",
                                                                     .security = WiFiSecurity::unknown}));
}

TEST(LinuxWiFiClientTest, NotAssociatedMeansNoChannel) {
    // No address, an all-zero address and an all-0x44 address all count as not associated.
    for (const auto& address : {std::optional<std::array<uint8_t, 6>>{}, std::optional(std::array<uint8_t, 6>{}),
                                std::optional(std::array<uint8_t, 6>{0x44, 0x44, 0x44, 0x44, 0x44, 0x44})}) {
        WiFiRig rig;
        rig.extensions->accessPointAddress = address;
        rig.extensions->frequency = 2412e6;
        rig.extensions->network = "Home";
        // A reading still exists, but channel, ssid and bssid stay empty even though frequency and
        // network are scripted.
        const auto reading = rig.client->defaultInterface();
        ASSERT_TRUE(reading.has_value());
        EXPECT_EQ(reading->wlanChannel, std::nullopt);
        EXPECT_EQ(reading->ssid, std::nullopt);
        EXPECT_EQ(reading->bssid, std::nullopt);
    }
}

TEST(LinuxWiFiClientTest, PowerFollowsTheInterfaceFlagAndNoWirelessMeansNoInterface) {
    WiFiRig rig;
    // The flags file is rewritten after the client was built and the next reading sees it, so
    // flags are read at each call.
    rig.tree.write("wlan0", "flags", "0x1002\n");
    EXPECT_FALSE(rig.client->defaultInterface()->powerOn);

    NetworkTreeDir wired;
    wired.addDevice("eth0");
    // eth0 here has no wireless folder, so no interface qualifies and there is neither a name nor
    // a reading.
    LinuxWiFiClient client(FileTree(wired.root()), std::make_unique<ScriptedExtensions>());
    EXPECT_EQ(client.defaultInterfaceName(), std::nullopt);
    EXPECT_EQ(client.defaultInterface(), std::nullopt);
}

}  // namespace
}  // namespace corvane
