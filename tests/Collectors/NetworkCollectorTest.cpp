/*
 * Tests NetworkCollector through Rig, which gives it link records and hardware ports as either
 * Linux readers over a temporary NetworkTree or fakes. The addresses, state store and Wi-Fi client
 * are always fakes, and public-address lookups are queued instead of run. Rig::sample advances
 * VirtualTime by the same seconds it passes in the sample context, so the timed port and Wi-Fi
 * rescans follow the test's clock. Most tests start the collector and take a first sample that
 * records baselines and returns pending. They then rewrite counters or fakes and sample again to
 * check rates, classification, order, addresses, Wi-Fi, the public address and the live machine.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>

#include "CorvaneKit/Collectors/NetworkCollector.h"
#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Platform/Fake/FakeHardwarePorts.h"
#include "CorvaneKit/Platform/Fake/FakeInterfaceAddresses.h"
#include "CorvaneKit/Platform/Fake/FakeInterfaceLinkRecords.h"
#include "CorvaneKit/Platform/Fake/FakeNetworkStateStore.h"
#include "CorvaneKit/Platform/Fake/FakeWiFiClient.h"
#include "CorvaneKit/Platform/Linux/LinuxHardwarePorts.h"
#include "CorvaneKit/Platform/Linux/LinuxInterfaceLinkRecords.h"
#include "CorvaneKit/Platform/Linux/LinuxNetworkStateStore.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Snapshot = MetricState<NetworkSnapshot>;

// Up plus running is what lets a link count as active; loopbackFlags adds the flag that makes an
// interface loopback whatever its name or port entry.
constexpr uint32_t upRunning = InterfaceLinkRecords::flagUp | InterfaceLinkRecords::flagRunning;
constexpr uint32_t loopbackFlags = upRunning | InterfaceLinkRecords::flagLoopback;

SampleContext first() { return {.elapsed = 0, .isFirstSample = true}; }
SampleContext after(double elapsed) { return {.elapsed = elapsed, .isFirstSample = false}; }

// Returns a pointer into snapshot, valid only while that snapshot lives, or nullptr when no row
// has the name.
const NetworkInterfaceStats* find(const NetworkSnapshot& snapshot, std::string_view name) {
    for (const auto& stats : snapshot.interfaces)
        if (stats.name == name) return &stats;
    return nullptr;
}

std::vector<std::string> names(const NetworkSnapshot& snapshot) {
    std::vector<std::string> result;
    for (const auto& stats : snapshot.interfaces) result.push_back(stats.name);
    return result;
}

// Used in assertion messages so a failed state prints its reason.
std::string failureText(const Snapshot& state) { return state.failure() ? state.failure()->text() : "(a value)"; }

// The system files the Linux backends read, in a temporary directory that the
// test rewrites between samples.
class NetworkTree {
public:
    // A per-process counter joined with the process id gives each tree its own directory, as one
    // test may build several Rigs.
    NetworkTree() : root_(fs::temp_directory_path() / ("network-tree-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++))) {
        fs::create_directories(root_ / "proc/net");
        fs::create_directories(root_ / "sys/class/net");
    }
    ~NetworkTree() { fs::remove_all(root_); }

    std::string root() const { return root_.string(); }

    struct Counters {
        std::string name;
        uint64_t in = 0;
        uint64_t out = 0;
    };
    void writeCounters(const std::vector<Counters>& rows) {
        std::ofstream file(root_ / "proc/net/dev");
        // The two header lines follow /proc/net/dev's layout. Each row puts received bytes first
        // and transmitted bytes as the ninth number, with fixed packet counts.
        file << "Inter-|   Receive                                                |  Transmit\n"
                " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls carrier compressed\n";
        for (const auto& row : rows)
            file << "  " << row.name << ": " << row.in << " 10 0 0 0 0 0 0 " << row.out << " 7 0 0 0 0 0 0\n";
    }
    // An interface with a device behind it (a hardware port).
    void addDevice(const std::string& name, bool wireless = false) {
        // The tests count interfaces added this way as hardware ports, unlike addVirtual; the
        // wireless directory marks a Wi-Fi device.
        fs::create_directories(root_ / "sys/class/net" / name / "device");
        if (wireless) fs::create_directories(root_ / "sys/class/net" / name / "wireless");
    }
    void addVirtual(const std::string& name) { fs::create_directories(root_ / "sys/class/net" / name); }
    void defaultRoute(const std::string& name) {
        // One route row for name whose destination and mask are all zeros.
        std::ofstream(root_ / "proc/net/route")
            << "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
            << name << "\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
    }

private:
    static int& counter() {
        static int value = 0;
        return value;
    }
    fs::path root_;
};

// A collector over scripted or fixture-tree backends, under virtual time.
struct Rig {
    VirtualTime time;
    NetworkTree tree;
    // Shared with the link reader's lookup below, so flags set after construction are seen; a name
    // missing from the map gets no flags.
    std::shared_ptr<std::map<std::string, uint32_t>> flags = std::make_shared<std::map<std::string, uint32_t>>();
    FakeInterfaceLinkRecords* links = nullptr;  // set when the records are scripted
    FakeHardwarePorts* ports = nullptr;          // set when the ports are scripted
    FakeInterfaceAddresses* addresses = nullptr;
    std::shared_ptr<FakeNetworkStateStore::State> store;
    FakeWiFiClient* wifi = nullptr;
    // Each lookup the collector starts is queued here, and a test finishes one by calling its
    // completion.
    std::shared_ptr<std::deque<PublicIPFetcher::Completion>> lookups = std::make_shared<std::deque<PublicIPFetcher::Completion>>();
    std::unique_ptr<NetworkCollector> collector;

    enum class Records { tree, scripted };
    enum class Ports { tree, scripted };

    explicit Rig(Records records = Records::tree, Ports portSource = Ports::tree) {
        NetworkBackends backends;
        if (records == Records::scripted) {
            auto fake = std::make_unique<FakeInterfaceLinkRecords>();
            // The raw pointer is taken before the fake moves into backends, which then own it.
            links = fake.get();
            backends.links = std::move(fake);
        } else {
            backends.links = std::make_unique<LinuxInterfaceLinkRecords>(
                FileTree(tree.root()), [flags = flags](const std::string& name) -> std::optional<uint32_t> {
                    if (auto it = flags->find(name); it != flags->end()) return it->second;
                    return std::nullopt;
                });
        }
        if (portSource == Ports::scripted) {
            auto fake = std::make_unique<FakeHardwarePorts>();
            ports = fake.get();
            backends.ports = std::move(fake);
        } else {
            backends.ports = std::make_unique<LinuxHardwarePorts>(FileTree(tree.root()));
        }
        auto fakeAddresses = std::make_unique<FakeInterfaceAddresses>();
        addresses = fakeAddresses.get();
        backends.addresses = std::move(fakeAddresses);
        auto fakeStore = std::make_unique<FakeNetworkStateStore>();
        // The store's state is shared, so the test can edit it after the store has moved into the
        // collector.
        store = fakeStore->state;
        backends.stateStore = std::move(fakeStore);
        auto fakeWiFi = std::make_unique<FakeWiFiClient>();
        wifi = fakeWiFi.get();
        backends.wifi = std::move(fakeWiFi);
        collector = std::make_unique<NetworkCollector>(
            std::move(backends),
            [lookups = lookups](PublicIPFetcher::Completion completion) { lookups->push_back(std::move(completion)); });
    }

    // Counters in /proc/net/dev, every interface up and running unless flagged otherwise.
    void counters(const std::vector<NetworkTree::Counters>& rows) {
        tree.writeCounters(rows);
        // emplace keeps any flag already set for a name, so flags chosen earlier survive later
        // counter writes; names starting with lo get loopbackFlags.
        for (const auto& row : rows) flags->emplace(row.name, row.name.starts_with("lo") ? loopbackFlags : upRunning);
    }
    Snapshot sample(double elapsed) {
        // Time moves before the collect, so the collector's clock and the context's elapsed agree.
        time.advance(elapsed);
        return collector->collect(after(elapsed));
    }
};

// MARK: lifecycle and link reading

// Forward: the reading of a Wi-Fi interface that works.
WiFiInterfaceReading goodWiFi();

// Interface names (ESC is allowed in them) and network names come from outside:
// the snapshot shows them as clean text, the same in every place, so the primary
// interface is still found among the rows.
TEST(NetworkCollectorTest, OutsideNamesAreCleanedAlikeEverywhere) {
    // ESC and the newline each become the same replacement sequence in shown. Every backend gets
    // the raw spelling, and the snapshot must show the cleaned one wherever the name appears.
    const std::string raw = "en\x1B[2J\nX";
    const std::string shown = "en\xEF\xBF\xBD[2J\xEF\xBF\xBDX";
    Rig rig(Rig::Records::scripted);
    rig.links->add(raw, upRunning, 10, 10);
    rig.links->add("wlan0", upRunning, 10, 10);
    rig.addresses->addInet(raw, {192, 168, 1, 20});
    rig.store->primary = {{GlobalEntity::ipv4, raw}};
    auto wifi = goodWiFi();
    wifi.ssid = "Cafe\x1B]8;;x\x07\x9B";
    rig.wifi->reading = wifi;
    rig.collector->start();
    rig.collector->collect(first());
    const auto state = rig.sample(1);
    ASSERT_TRUE(state.isAvailable()) << failureText(state);
    ASSERT_NE(find(*state.value(), shown), nullptr);
    EXPECT_EQ(find(*state.value(), shown)->displayName, shown);
    EXPECT_EQ(state.value()->primaryInterfaceName, shown);
    EXPECT_EQ(state.value()->localIPv4, "192.168.1.20");  // the raw name still found the primary's address
    ASSERT_TRUE(state.value()->wifi.has_value());
    // Control bytes in the network name are replaced the same way, each by one replacement
    // sequence.
    EXPECT_EQ(state.value()->wifi->ssid, "Cafe\xEF\xBF\xBD]8;;x\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(NetworkCollectorTest, CollectsOnlyWhileStarted) {
    Rig rig;
    rig.counters({{"eth0", 1, 1}});
    rig.collector->stop();  // never started: harmless
    // Collecting before any start is a failure, not pending.
    EXPECT_EQ(rig.collector->collect(first()), Snapshot(MetricFailure::failed("collector was not started")));
    rig.collector->start();
    // The first sample after start only records baselines.
    EXPECT_EQ(rig.collector->collect(first()), Snapshot::pending());
    rig.collector->stop();
    rig.collector->stop();
    EXPECT_EQ(rig.collector->collect(after(1)), Snapshot(MetricFailure::failed("collector was not started")));
    EXPECT_EQ(rig.collector->identifier(), CollectorID::network);
    EXPECT_EQ(rig.collector->preferredInterval(), 1.0);
}

TEST(NetworkCollectorTest, RatesSessionTotalsAndCountedInterfaces) {
    Rig rig;
    rig.tree.addDevice("eth0");
    rig.tree.addVirtual("docker0");
    // lo and docker0 move bytes too, but only eth0, which has a device, feeds the totals and the
    // session.
    rig.counters({{"lo", 5000, 5000}, {"eth0", 100000, 20000}, {"docker0", 700, 300}});
    rig.collector->start();
    EXPECT_EQ(rig.collector->collect(first()), Snapshot::pending());

    rig.counters({{"lo", 5100, 5100}, {"eth0", 101000, 20500}, {"docker0", 900, 400}});
    const auto state = rig.sample(2.0);
    ASSERT_TRUE(state.isAvailable()) << failureText(state);
    const auto& s = *state.value();
    // Only the hardware port counts: loopback and the bridge of virtual members do not.
    EXPECT_EQ(s.downloadBytesPerSecond, 500.0);
    EXPECT_EQ(s.uploadBytesPerSecond, 250.0);
    // Totals are eth0's raw counters, while session bytes are only what moved since the first
    // sample.
    EXPECT_EQ(s.totalDownloadBytes, 101000u);
    EXPECT_EQ(s.totalUploadBytes, 20500u);
    EXPECT_EQ(s.sessionDownloadBytes, 1000u);
    EXPECT_EQ(s.sessionUploadBytes, 500u);
    // Every interface still has its own rates and counters.
    const auto* lo = find(s, "lo");
    ASSERT_NE(lo, nullptr);
    EXPECT_EQ(lo->type, ConnectionType::loopback);
    EXPECT_EQ(lo->displayName, "Loopback");
    // (5100 − 5000) / 2 = 50 on lo's own row.
    EXPECT_EQ(lo->downloadBytesPerSecond, 50.0);
    EXPECT_EQ(lo->totalUploadBytes, 5100u);
    const auto* eth0 = find(s, "eth0");
    ASSERT_NE(eth0, nullptr);
    EXPECT_EQ(eth0->type, ConnectionType::ethernet);
    EXPECT_EQ(eth0->displayName, "Ethernet");
    EXPECT_TRUE(eth0->isActive);
    EXPECT_EQ(find(s, "docker0")->type, ConnectionType::other);

    rig.counters({{"lo", 5100, 5100}, {"eth0", 103000, 21000}, {"docker0", 900, 400}});
    const auto next = rig.sample(1.0);
    ASSERT_TRUE(next.isAvailable());
    // (103000 − 101000) / 1 = 2000. The session reaches 1000 + 2000 = 3000 down and 500 + 500 =
    // 1000 up.
    EXPECT_EQ(next.value()->downloadBytesPerSecond, 2000.0);
    EXPECT_EQ(next.value()->sessionDownloadBytes, 3000u);
    EXPECT_EQ(next.value()->sessionUploadBytes, 1000u);
}

TEST(NetworkCollectorTest, ACounterThatWentBackwardsIsReBased) {
    Rig rig;
    rig.tree.addDevice("eth0");
    rig.counters({{"eth0", 50000, 9000}});
    rig.collector->start();
    rig.collector->collect(first());
    rig.counters({{"eth0", 60000, 9500}});
    ASSERT_TRUE(rig.sample(1).isAvailable());

    // The interface was reset: no rate, no delta, and no usable interval at all.
    rig.counters({{"eth0", 400, 100}});
    // The fall from 60000 to 400 yields no rate for this sample, and 400 and 100 become the new
    // base.
    EXPECT_EQ(rig.sample(1), Snapshot(MetricFailure::failed("no usable sampling interval (elapsed 1.0000s)")));

    // The next sample rates from the new base.
    rig.counters({{"eth0", 1400, 300}});
    const auto state = rig.sample(1);
    ASSERT_TRUE(state.isAvailable()) << failureText(state);
    EXPECT_EQ(state.value()->downloadBytesPerSecond, 1000.0);
    // 10000 from the first interval plus 1400 − 400 = 1000; upload is 500 plus 300 − 100 = 200.
    EXPECT_EQ(state.value()->sessionDownloadBytes, 10000u + 1000u);
    EXPECT_EQ(state.value()->sessionUploadBytes, 500u + 200u);
}

TEST(NetworkCollectorTest, ATooShortIntervalFailsAndItsBytesAreNotCounted) {
    Rig rig;
    rig.tree.addDevice("eth0");
    rig.counters({{"eth0", 1000, 1000}});
    rig.collector->start();
    rig.collector->collect(first());
    rig.counters({{"eth0", 2000, 1000}});
    // Half a millisecond is too short to rate over. Its 1000 bytes stay out of the session, but
    // 2000 still becomes the base.
    EXPECT_EQ(rig.sample(0.0005), Snapshot(MetricFailure::failed("no usable sampling interval (elapsed 0.0005s)")));
    rig.counters({{"eth0", 2500, 1000}});
    const auto state = rig.sample(1);
    ASSERT_TRUE(state.isAvailable());
    EXPECT_EQ(state.value()->downloadBytesPerSecond, 500.0);
    // Only 2500 − 2000 = 500 counts.
    EXPECT_EQ(state.value()->sessionDownloadBytes, 500u);
}

TEST(NetworkCollectorTest, WakingFromSleepOnlyRecordsBaselines) {
    Rig rig;
    rig.tree.addDevice("eth0");
    rig.counters({{"eth0", 1000, 1000}});
    rig.collector->start();
    rig.collector->collect(first());
    rig.counters({{"eth0", 1500, 1000}});
    ASSERT_TRUE(rig.sample(1).isAvailable());
    rig.counters({{"eth0", 900000, 1000}});  // moved while asleep
    // The wake rebases to 900000 without a rate, so the bytes moved during sleep never reach the
    // session: 500 before plus 100 after make 600.
    EXPECT_EQ(rig.collector->collect({.elapsed = 3600, .isFirstSample = false, .didWakeFromSleep = true}), Snapshot::pending());
    rig.counters({{"eth0", 900100, 1000}});
    const auto state = rig.sample(1);
    ASSERT_TRUE(state.isAvailable());
    EXPECT_EQ(state.value()->sessionDownloadBytes, 600u);
}

TEST(NetworkCollectorTest, AFailedReadLosesNothing) {
    Rig rig(Rig::Records::scripted);
    rig.links->add("en0", upRunning, 1000, 100);
    rig.collector->start();
    rig.collector->collect(first());
    rig.links->data.clear();
    rig.links->add("en0", upRunning, 3000, 100);
    // The next read fails with EIO; the 3000 behind it is read by the sample after.
    rig.links->errors = {EIO};
    EXPECT_EQ(rig.sample(1), Snapshot(MetricFailure::failed("reading /proc/net/dev failed: Input/output error")));
    const auto state = rig.sample(1);
    ASSERT_TRUE(state.isAvailable());
    // The failed read kept the 1000 base, so all 2000 bytes land in the next good sample.
    EXPECT_EQ(state.value()->sessionDownloadBytes, 2000u);
    EXPECT_EQ(state.value()->downloadBytesPerSecond, 2000.0);  // over the interval since the last good sample's call
}

TEST(NetworkCollectorTest, GrowsTheBufferOnceWhenTheRecordsDoNotFit) {
    Rig rig(Rig::Records::scripted);
    // 100 records of 180 bytes make 18000, more than the 16384 asked for first.
    for (int i = 0; i < 100; ++i) rig.links->add("en" + std::to_string(i), upRunning, 1, 1);  // 18000 bytes
    rig.collector->start();
    EXPECT_EQ(rig.collector->collect(first()), Snapshot::pending());
    // The regrown size is the 18000 needed plus a quarter of it (4500) plus 1024, i.e. 23524.
    constexpr size_t grown = 18000 + 18000 / 4 + 1024;
    EXPECT_EQ(rig.links->capacities, (std::vector<size_t>{16384, grown}));
    rig.sample(1);
    // The second sample reuses the grown buffer instead of starting at 16384 again.
    EXPECT_EQ(rig.links->capacities.back(), grown);  // kept while started
}

TEST(NetworkCollectorTest, ReportsEachReadFailure) {
    struct Case {
        const char* what;
        std::deque<int> errors;
        int sizingError;
        size_t extraBytes;
        std::string message;
    };
    // One error is used per read. ENOMEM makes the collector size the list and read once more, so
    // a sizing error or a failed retry is what gets reported. The torn case pads one 180-byte
    // record by 820 bytes to 1000.
    const Case cases[] = {
        {"error", {EPERM}, 0, 0, "reading /proc/net/dev failed: Operation not permitted"},
        {"sizing", {ENOMEM}, EINVAL, 0, "sizing the interface list from /proc/net/dev failed: Invalid argument"},
        {"no second retry", {ENOMEM, ENOMEM}, 0, 0, "reading /proc/net/dev failed: Cannot allocate memory"},
        {"error on the retry", {ENOMEM, EIO}, 0, 0, "reading /proc/net/dev failed: Input/output error"},
        {"torn record", {}, 0, 820, "the interface list held 1000 bytes, not a multiple of 180"},
    };
    for (const auto& c : cases) {
        Rig rig(Rig::Records::scripted);
        rig.links->add("en0", upRunning, 1, 1);
        rig.links->data.resize(rig.links->data.size() + c.extraBytes);
        rig.links->errors = c.errors;
        rig.links->sizingError = c.sizingError;
        rig.collector->start();
        EXPECT_EQ(rig.collector->collect(first()), Snapshot(MetricFailure::failed(c.message))) << c.what;
    }
}

TEST(NetworkCollectorTest, ReadsNamesOfEveryShape) {
    Rig rig(Rig::Records::scripted);
    // A name that fills all 16 bytes has no trailing NUL and must still be read whole.
    rig.links->add("abcdefghijklmnop", upRunning, 1, 1);  // fills all 16 bytes
    rig.links->add("", upRunning, 1, 1);                  // NUL first: skipped
    rig.links->add("x\xff" "y", upRunning, 1, 1);          // invalid UTF-8 replaced
    rig.collector->start();
    const auto state = rig.collector->collect(first());
    // No listed name starts with en or eth, so nothing is counted and the first sample is already
    // a value; the empty name is absent.
    ASSERT_TRUE(state.isAvailable()) << failureText(state);  // nothing counts (no en/eth name): a value
    EXPECT_EQ(names(*state.value()), (std::vector<std::string>{"abcdefghijklmnop", "x\xEF\xBF\xBDy"}));

    Rig empty(Rig::Records::scripted);
    empty.links->add("", upRunning, 1, 1);
    empty.collector->start();
    // With its only record skipped, the list counts as empty.
    EXPECT_EQ(empty.collector->collect(first()), Snapshot(MetricFailure::failed("the kernel reported no network interfaces")));
}

// MARK: classification, totals and order

TEST(NetworkCollectorTest, ClassifiesEveryKindOfInterface) {
    Rig rig(Rig::Records::scripted, Rig::Ports::scripted);
    // The table has a Wi-Fi port, one without a display name, an unknown type, an ethernet entry
    // on lo0 that the loopback flag overrides, a PPP port, and an entry with no interface name.
    rig.ports->ports = std::vector<HardwarePortEntry>{
        {"en0", std::string(PortType::ieee80211), "Wi-Fi"},
        {"en1", std::string(PortType::ethernet), std::nullopt},  // no display name: the interface name
        {"en2", std::string("Thunderbolt"), "Thunderbolt Port"},    // unknown type: other
        {"lo0", std::string(PortType::ethernet), "Not loopback"},
        {"ppp7", std::string(PortType::ppp), "Dial-up"},
        {std::nullopt, std::string(PortType::ethernet), "Nameless"},
    };
    // The Wi-Fi client names wlan9, which makes that interface Wi-Fi without any port entry.
    rig.wifi->reading = WiFiInterfaceReading{.interfaceName = "wlan9"};
    struct Case {
        const char* name;
        uint32_t flags;
        ConnectionType type;
        std::string displayName;
    };
    const Case cases[] = {
        {"lo0", loopbackFlags, ConnectionType::loopback, "Loopback"},
        {"en0", upRunning, ConnectionType::wifi, "Wi-Fi"},
        {"en1", upRunning, ConnectionType::ethernet, "en1"},
        {"en2", upRunning, ConnectionType::other, "Thunderbolt Port"},
        {"ppp7", upRunning, ConnectionType::vpn, "Dial-up"},
        {"wlan9", upRunning, ConnectionType::wifi, "Wi-Fi"},
        {"utun3", upRunning, ConnectionType::vpn, "Tunnel (utun3)"},
        {"ipsec0", upRunning, ConnectionType::vpn, "Tunnel (ipsec0)"},
        {"tap1", upRunning, ConnectionType::vpn, "Tunnel (tap1)"},
        {"awdl0", upRunning, ConnectionType::other, "AirDrop"},
        {"llw0", upRunning, ConnectionType::other, "Low Latency WLAN"},
        {"anpi0", upRunning, ConnectionType::other, "Apple Network Processor"},
        {"ap1", upRunning, ConnectionType::other, "Personal Hotspot"},
        {"bridge0", upRunning, ConnectionType::ethernet, "Bridge (bridge0)"},
        {"gif0", upRunning, ConnectionType::other, "Transition Tunnel"},
        {"stf0", upRunning, ConnectionType::other, "Transition Tunnel"},
        {"en5", upRunning, ConnectionType::ethernet, "en5"},
        {"eth1", upRunning, ConnectionType::ethernet, "eth1"},
        {"docker0", upRunning, ConnectionType::other, "docker0"},
    };
    for (const auto& c : cases) rig.links->add(c.name, c.flags, 1, 1);
    rig.collector->start();
    rig.collector->collect(first());
    const auto state = rig.sample(1);
    ASSERT_TRUE(state.isAvailable()) << failureText(state);
    for (const auto& c : cases) {
        const auto* stats = find(*state.value(), c.name);
        ASSERT_NE(stats, nullptr) << c.name;
        EXPECT_EQ(stats->type, c.type) << c.name;
        EXPECT_EQ(stats->displayName, c.displayName) << c.name;
    }
}

TEST(NetworkCollectorTest, WithoutHardwarePortsEnAndEthNamesCount) {
    Rig rig;  // the tree has no device entries at all
    // No device entries, so en0 and eth1 count by name and utun0 does not.
    rig.counters({{"en0", 1000, 10}, {"eth1", 2000, 20}, {"utun0", 4000, 40}});
    rig.collector->start();
    rig.collector->collect(first());
    rig.counters({{"en0", 1100, 10}, {"eth1", 2200, 20}, {"utun0", 8000, 40}});
    const auto state = rig.sample(1);
    ASSERT_TRUE(state.isAvailable());
    // Totals are 1100 + 2200 = 3300 and the rate is 100 + 200 = 300; utun0's 4000 bytes stay out.
    EXPECT_EQ(state.value()->totalDownloadBytes, 3300u);
    EXPECT_EQ(state.value()->downloadBytesPerSecond, 300.0);
}

TEST(NetworkCollectorTest, AggregatePortsAreListedButTheirMembersCount) {
    Rig rig;
    rig.tree.addDevice("eth0");
    rig.tree.addDevice("eth1");
    // Each aggregate gets a uevent naming its type and a lower_eth0 link to its member.
    for (const auto& [name, kind] : {std::pair{"br0", "bridge"}, {"bond0", "bond"}, {"eth0.10", "vlan"}}) {
        rig.tree.addVirtual(name);
        std::ofstream(rig.tree.root() + "/sys/class/net/" + name + "/uevent") << "DEVTYPE=" << kind << "\nINTERFACE=" << name << "\n";
        fs::create_directory_symlink("../eth0", rig.tree.root() + "/sys/class/net/" + name + "/lower_eth0");
    }
    rig.counters({{"eth0", 100, 100}, {"eth1", 100, 100}, {"br0", 100, 100}, {"bond0", 100, 100}, {"eth0.10", 100, 100}});
    rig.collector->start();
    rig.collector->collect(first());
    rig.counters({{"eth0", 200, 100}, {"eth1", 300, 100}, {"br0", 5000, 100}, {"bond0", 5000, 100}, {"eth0.10", 5000, 100}});
    const auto state = rig.sample(1);
    ASSERT_TRUE(state.isAvailable());
    // Only the members count: 100 from eth0 plus 200 from eth1 a second, totals 200 + 300 = 500;
    // each aggregate's own 4900 stays on its row.
    EXPECT_EQ(state.value()->downloadBytesPerSecond, 300.0);
    EXPECT_EQ(state.value()->totalDownloadBytes, 500u);
    for (const char* name : {"br0", "bond0", "eth0.10"}) {
        const auto* stats = find(*state.value(), name);
        ASSERT_NE(stats, nullptr) << name;
        EXPECT_EQ(stats->type, ConnectionType::ethernet) << name;
        EXPECT_EQ(stats->downloadBytesPerSecond, 4900.0) << name;
    }
    EXPECT_EQ(find(*state.value(), "br0")->displayName, "Bridge");
    EXPECT_EQ(find(*state.value(), "bond0")->displayName, "Bond");
    EXPECT_EQ(find(*state.value(), "eth0.10")->displayName, "VLAN");
}

TEST(NetworkCollectorTest, ATunnelUpWithARoutableAddressMeansVPN) {
    struct Case {
        const char* what;
        uint32_t flags;
        std::vector<uint8_t> address;
        bool vpn;
    };
    // utun3 moves no bytes, so only being up, running and routable can make it active.
    const Case cases[] = {
        {"up, routable", upRunning, {10, 8, 0, 2}, true},
        {"up, link-local only", upRunning, {169, 254, 1, 1}, false},
        {"up but not running", InterfaceLinkRecords::flagUp, {10, 8, 0, 2}, false},
    };
    for (const auto& c : cases) {
        Rig rig(Rig::Records::scripted);
        rig.links->add("en0", upRunning, 10, 10);
        rig.links->add("utun3", c.flags, 0, 0);
        rig.addresses->addInet("utun3", c.address);
        rig.collector->start();
        rig.collector->collect(first());
        const auto state = rig.sample(1);  // no bytes moved at all
        ASSERT_TRUE(state.isAvailable()) << c.what;
        EXPECT_EQ(state.value()->isVPNActive, c.vpn) << c.what;
        EXPECT_EQ(find(*state.value(), "utun3")->isActive, c.vpn) << c.what;
    }
}

TEST(NetworkCollectorTest, OrdersPrimaryThenActiveThenCountedThenName) {
    Rig rig(Rig::Records::scripted);
    // Counted: en*/eth* (no hardware ports). Active: up with traffic or a routable address.
    rig.links->add("utun1", upRunning, 0, 0);
    // Expected order: en2 is active and counted, utun0 active only, en1 and eth0 counted only,
    // then awdl0 and utun1 by name.
    rig.links->add("en2", upRunning, 0, 0);
    rig.links->add("awdl0", upRunning, 0, 0);
    rig.links->add("utun0", upRunning, 0, 0);
    rig.links->add("eth0", upRunning, 0, 0);
    rig.links->add("en1", InterfaceLinkRecords::flagUp, 0, 0);
    rig.addresses->addInet("utun0", {10, 0, 0, 9});
    rig.addresses->addInet("en2", {192, 168, 1, 4});
    rig.addresses->addInet("en1", {192, 168, 1, 5});  // not running: inactive
    rig.collector->start();
    rig.collector->collect(first());

    auto state = rig.sample(1);
    ASSERT_TRUE(state.isAvailable());
    EXPECT_EQ(names(*state.value()), (std::vector<std::string>{"en2", "utun0", "en1", "eth0", "awdl0", "utun1"}));
    EXPECT_EQ(state.value()->primaryInterfaceName, std::nullopt);
    EXPECT_EQ(state.value()->connectionType, ConnectionType::none);

    // As IPv4 primary, utun1 moves to the front, and the connection type follows its VPN type.
    rig.store->primary[GlobalEntity::ipv4] = "utun1";
    state = rig.sample(1);
    ASSERT_TRUE(state.isAvailable());
    EXPECT_EQ(names(*state.value()), (std::vector<std::string>{"utun1", "en2", "utun0", "en1", "eth0", "awdl0"}));
    EXPECT_EQ(state.value()->connectionType, ConnectionType::vpn);
}

TEST(NetworkCollectorTest, FindsThePrimaryInterface) {
    struct Case {
        const char* what;
        bool canOpen;
        std::map<GlobalEntity, std::string> primary;
        std::optional<std::string> name;
        ConnectionType type;
        std::optional<std::string> localIPv4;
    };
    // IPv4 wins over IPv6, and the local address is the primary's own, so en1 gives none. Without
    // a store there is no primary. A primary that is not among the links keeps its name but gets
    // no type.
    const Case cases[] = {
        {"IPv4 state", true, {{GlobalEntity::ipv4, "en0"}, {GlobalEntity::ipv6, "en1"}}, "en0", ConnectionType::ethernet, "192.168.1.20"},
        {"IPv6 state only", true, {{GlobalEntity::ipv6, "en1"}}, "en1", ConnectionType::ethernet, std::nullopt},
        {"no entry", true, {}, std::nullopt, ConnectionType::none, std::nullopt},
        {"no store", false, {{GlobalEntity::ipv4, "en0"}}, std::nullopt, ConnectionType::none, std::nullopt},
        {"not among the links", true, {{GlobalEntity::ipv4, "ppp9"}}, "ppp9", ConnectionType::none, std::nullopt},
    };
    for (const auto& c : cases) {
        Rig rig(Rig::Records::scripted);
        rig.links->add("en0", upRunning, 10, 10);
        rig.links->add("en1", upRunning, 10, 10);
        rig.addresses->addInet("en0", {192, 168, 1, 20});
        rig.store->canOpen = c.canOpen;
        rig.store->primary = c.primary;
        rig.collector->start();
        rig.collector->collect(first());
        const auto state = rig.sample(1);
        ASSERT_TRUE(state.isAvailable()) << c.what;
        EXPECT_EQ(state.value()->primaryInterfaceName, c.name) << c.what;
        EXPECT_EQ(state.value()->connectionType, c.type) << c.what;
        EXPECT_EQ(state.value()->localIPv4, c.localIPv4) << c.what;
    }
}

TEST(NetworkCollectorTest, ScansForPortsAtMostEveryFiveSeconds) {
    Rig rig(Rig::Records::scripted, Rig::Ports::scripted);
    rig.ports->ports = std::vector<HardwarePortEntry>{{"en0", std::string(PortType::ethernet), "Ethernet"}};
    rig.links->add("en0", upRunning, 10, 10);
    rig.links->add("utun0", upRunning, 10, 10);  // virtual: never looked for
    rig.collector->start();
    // start scans once, at virtual time 0.
    EXPECT_EQ(rig.ports->scans, 1);
    rig.collector->collect(first());
    // vethabc is unknown to the first scan, yet no rescan happens before 5 s have passed.
    rig.links->add("vethabc", upRunning, 10, 10);
    rig.sample(1);
    rig.sample(3.9);  // 4.9 s after the scan at start
    EXPECT_EQ(rig.ports->scans, 1);
    rig.sample(0.1);
    // At 5.0 s the unknown interface triggers the second scan.
    EXPECT_EQ(rig.ports->scans, 2);
    rig.sample(10);  // remembered as no hardware port
    // That scan did not find vethabc, and it is not scanned for again even 10 s later.
    EXPECT_EQ(rig.ports->scans, 2);
}

TEST(NetworkCollectorTest, AnInterfaceThatVanishedStartsAfreshWhenItReturns) {
    Rig rig;
    rig.counters({{"eth0", 1000, 1000}, {"eth1", 1000, 1000}});
    rig.collector->start();
    rig.collector->collect(first());
    rig.counters({{"eth0", 2000, 1000}});
    // eth1 is missing from this sample, so its base is dropped.
    ASSERT_TRUE(rig.sample(1).isAvailable());
    // eth1 comes back with counters far beyond its old ones: no rate from a stale base.
    rig.counters({{"eth0", 3000, 1000}, {"eth1", 90000, 1000}});
    const auto state = rig.sample(1);
    ASSERT_TRUE(state.isAvailable());
    // eth1's return only sets a new base. eth0 gives 1000, and the session is 1000 + 1000 = 2000.
    EXPECT_EQ(find(*state.value(), "eth1")->downloadBytesPerSecond, 0.0);
    EXPECT_EQ(state.value()->downloadBytesPerSecond, 1000.0);
    EXPECT_EQ(state.value()->sessionDownloadBytes, 2000u);
}

TEST(NetworkCollectorTest, ANewInterfaceAloneHasNoRateYet) {
    Rig rig;
    rig.counters({{"utun0", 10, 10}});
    rig.collector->start();
    // utun0 alone is not counted, so there is nothing to rate and the first sample is a value
    // rather than pending.
    ASSERT_TRUE(rig.collector->collect(first()).isAvailable());  // nothing counts: a value
    rig.counters({{"utun0", 10, 10}, {"eth0", 1000, 1000}});
    // eth0 first appears here with no base, so no counted interface has an interval to rate over.
    EXPECT_EQ(rig.sample(1), Snapshot(MetricFailure::failed("no usable sampling interval (elapsed 1.0000s)")));
}

// MARK: addresses and MAC texts

TEST(NetworkCollectorTest, PicksTheShownAddressesByTheLinkLocalRules) {
    // fe80 through febf share the link-local prefix; fec0 lies just past it.
    const std::vector<uint8_t> linkLocal6{0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const std::vector<uint8_t> linkLocal6b{0xfe, 0xbf, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    const std::vector<uint8_t> global6{0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
    const std::vector<uint8_t> global6b{0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6};
    const std::vector<uint8_t> notLinkLocal6{0xfe, 0xc0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};
    struct Entry {
        AddressFamily family;
        std::vector<uint8_t> bytes;
    };
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::optional<std::string> ipv4;
        std::optional<std::string> ipv6;
        bool routable;
    };
    using F = AddressFamily;
    const Case cases[] = {
        {"fe80:: only", {{F::inet6, linkLocal6}}, std::nullopt, "fe80::1", false},
        {"febf:: is link-local too", {{F::inet6, linkLocal6b}}, std::nullopt, "febf::2", false},
        {"fec0:: is not", {{F::inet6, notLinkLocal6}}, std::nullopt, "fec0::7", true},
        {"global replaces link-local", {{F::inet6, linkLocal6}, {F::inet6, global6}}, std::nullopt, "2001:db8::5", true},
        {"link-local does not replace", {{F::inet6, global6}, {F::inet6, linkLocal6}}, std::nullopt, "2001:db8::5", true},
        {"last global wins", {{F::inet6, global6}, {F::inet6, global6b}}, std::nullopt, "2001:db8::6", true},
        {"first of two IPv4", {{F::inet, {10, 0, 0, 1}}, {F::inet, {10, 0, 0, 2}}}, "10.0.0.1", std::nullopt, true},
        {"169.254 shown, not routable", {{F::inet, {169, 254, 10, 20}}}, "169.254.10.20", std::nullopt, false},
        {"0.0.0.0 not shown", {{F::inet, {0, 0, 0, 0}}}, std::nullopt, std::nullopt, false},
        {"loopback is routable", {{F::inet, {127, 0, 0, 1}}}, "127.0.0.1", std::nullopt, true},
        {"other families ignored", {{F::other, {}}}, std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        Rig rig(Rig::Records::scripted);
        rig.links->add("en0", upRunning, 10, 10);
        rig.links->add("en1", upRunning, 10, 10);
        for (const auto& e : c.entries) rig.addresses->entries->push_back({"en0", true, e.family, e.bytes});
        // Neither of these two entries may change anything: one has no address and one names a
        // link that does not exist.
        rig.addresses->entries->push_back({"en0", false, AddressFamily::inet, {}});           // no address: skipped
        rig.addresses->entries->push_back({"en7", true, AddressFamily::inet, {10, 9, 9, 9}});  // no such link
        rig.collector->start();
        rig.collector->collect(first());
        const auto state = rig.sample(1);
        ASSERT_TRUE(state.isAvailable()) << c.what;
        const auto* en0 = find(*state.value(), "en0");
        EXPECT_EQ(en0->ipv4, c.ipv4) << c.what;
        EXPECT_EQ(en0->ipv6, c.ipv6) << c.what;
        EXPECT_EQ(en0->isActive, c.routable) << c.what;  // up and idle: active only when routable
        EXPECT_EQ(find(*state.value(), "en1")->ipv4, std::nullopt) << c.what;
    }

    Rig failing(Rig::Records::scripted);
    failing.links->add("en0", upRunning, 10, 10);
    // Null entries model an unreadable list: the sample stays a value, with no addresses and
    // nothing active.
    failing.addresses->entries.reset();  // the address list cannot be read: no addresses, nothing fails
    failing.collector->start();
    failing.collector->collect(first());
    const auto state = failing.sample(1);
    ASSERT_TRUE(state.isAvailable());
    EXPECT_EQ(find(*state.value(), "en0")->ipv4, std::nullopt);
    EXPECT_FALSE(find(*state.value(), "en0")->isActive);
}

TEST(NetworkCollectorTest, WritesMACTexts) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;  // a link-layer socket address
        std::optional<std::string> text;
    };
    const std::vector<uint8_t> hardware{0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    // Builds a valid link address for the six hardware bytes, then overwrites its declared total
    // length.
    auto declaringTotal = [&](uint8_t total) {
        auto bytes = makeLinkAddress("en0", hardware);
        bytes[LinkAddressLayout::totalLengthOffset] = total;
        return bytes;
    };
    // A declared total of 16 is one byte short for the six-byte address and 17 is exactly enough;
    // the hand-built cut-off bytes give no text.
    const Case cases[] = {
        {"six bytes", makeLinkAddress("en0", hardware), "00:1a:2b:3c:4d:5e"},
        {"tunnel without address", makeLinkAddress("en0", {}), std::nullopt},
        {"eight bytes", makeLinkAddress("en0", std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}), std::nullopt},
        {"declared too short", declaringTotal(16), std::nullopt},
        {"declared just long enough", declaringTotal(17), "00:1a:2b:3c:4d:5e"},
        {"cut off", std::vector<uint8_t>{20, 0, 0, 0, 0, 3, 6, 0, 'e', 'n', '0', 1, 2}, std::nullopt},
    };
    for (const auto& c : cases) {
        Rig rig(Rig::Records::scripted);
        rig.links->add("en0", upRunning, 10, 10);
        rig.addresses->entries->push_back({"en0", true, AddressFamily::link, c.bytes});
        rig.collector->start();
        const auto state = rig.collector->collect(first());
        // MAC text appears only from the second sample, since the first is pending.
        ASSERT_EQ(state, Snapshot::pending()) << c.what;
        const auto next = rig.sample(1);
        ASSERT_TRUE(next.isAvailable()) << c.what;
        EXPECT_EQ(find(*next.value(), "en0")->macAddress, c.text) << c.what;
    }
}

TEST(NetworkCollectorTest, AChangedMACReplacesItsText) {
    Rig rig(Rig::Records::scripted);
    rig.links->add("en0", upRunning, 10, 10);
    rig.addresses->addLink("en0", {0x02, 0, 0, 0, 0, 0x01});
    rig.collector->start();
    rig.collector->collect(first());
    EXPECT_EQ(find(*rig.sample(1).value(), "en0")->macAddress, "02:00:00:00:00:01");
    rig.addresses->entries->clear();
    rig.addresses->addLink("en0", {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
    EXPECT_EQ(find(*rig.sample(1).value(), "en0")->macAddress, "aa:bb:cc:dd:ee:ff");
    rig.addresses->entries->clear();  // no link entry this time: the last text stays
    // A missing link entry keeps the last text rather than clearing it.
    EXPECT_EQ(find(*rig.sample(1).value(), "en0")->macAddress, "aa:bb:cc:dd:ee:ff");
}

// MARK: Wi-Fi

WiFiInterfaceReading goodWiFi() {
    // Every field is set, so each case of TranslatesTheWiFiReading changes one thing.
    return {.interfaceName = "wlan0",
            .powerOn = true,
            .wlanChannel = WiFiChannel{36, WiFiBand::band5GHz},
            .rssiValue = -52,
            .noiseMeasurement = -91,
            .transmitRate = 866.7,
            .ssid = "Home",
            .bssid = "aa:bb:cc:00:11:22",
            .security = WiFiSecurity::wpa2Personal};
}

TEST(NetworkCollectorTest, TranslatesTheWiFiReading) {
    struct Case {
        const char* what;
        std::optional<WiFiInterfaceReading> reading;
        std::optional<WiFiInfo> info;
    };
    // with() edits a copy of goodWiFi() and expect() a copy of full, so each case states only its
    // difference.
    auto with = [](auto change) {
        auto reading = goodWiFi();
        change(reading);
        return reading;
    };
    const WiFiInfo full{.ssid = "Home", .bssid = "aa:bb:cc:00:11:22", .rssi = -52, .noise = -91, .channel = 36,
                        .band = "5 GHz", .transmitRateMbps = 866.7, .security = "WPA2 Personal"};
    auto expect = [&](auto change) {
        auto info = full;
        change(info);
        return info;
    };
    // Security is an index into a label table: 0 is Open, 15 the last label and 16 past the end;
    // WiFiSecurity::unknown also gives no label.
    const Case cases[] = {
        {"everything", goodWiFi(), full},
        {"zeros are absent", with([](auto& r) { r.rssiValue = 0, r.noiseMeasurement = 0, r.transmitRate = 0; }),
         expect([](auto& i) { i.rssi.reset(), i.noise.reset(), i.transmitRateMbps.reset(); })},
        {"empty names are absent", with([](auto& r) { r.ssid = "", r.bssid.reset(); }),
         expect([](auto& i) { i.ssid.reset(), i.bssid.reset(); })},
        {"2.4 GHz", with([](auto& r) { r.wlanChannel = WiFiChannel{6, WiFiBand::band2GHz}; }),
         expect([](auto& i) { i.channel = 6, i.band = "2.4 GHz"; })},
        {"6 GHz", with([](auto& r) { r.wlanChannel = WiFiChannel{37, WiFiBand::band6GHz}; }),
         expect([](auto& i) { i.channel = 37, i.band = "6 GHz"; })},
        {"unknown band", with([](auto& r) { r.wlanChannel = WiFiChannel{11, WiFiBand::unknown}; }),
         expect([](auto& i) { i.channel = 11, i.band.reset(); })},
        {"open", with([](auto& r) { r.security = 0; }), expect([](auto& i) { i.security = "Open"; })},
        {"transition", with([](auto& r) { r.security = 13; }), expect([](auto& i) { i.security = "WPA2/WPA3 Transition"; })},
        {"last label", with([](auto& r) { r.security = 15; }), expect([](auto& i) { i.security = "Enhanced Open Transition"; })},
        {"past the table", with([](auto& r) { r.security = 16; }), expect([](auto& i) { i.security.reset(); })},
        {"cannot tell", with([](auto& r) { r.security = WiFiSecurity::unknown; }), expect([](auto& i) { i.security.reset(); })},
        {"powered off", with([](auto& r) { r.powerOn = false; }), std::nullopt},
        {"no channel", with([](auto& r) { r.wlanChannel.reset(); }), std::nullopt},
        {"no interface", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        Rig rig(Rig::Records::scripted);
        rig.links->add("wlan0", upRunning, 10, 10);
        rig.wifi->reading = c.reading;
        rig.collector->start();
        rig.collector->collect(first());
        const auto state = rig.sample(1);
        ASSERT_TRUE(state.isAvailable()) << c.what;
        EXPECT_EQ(state.value()->wifi, c.info) << c.what;
    }
}

TEST(NetworkCollectorTest, ReadsWiFiAtMostEveryTenSecondsWhileTheLinkIsUp) {
    Rig rig(Rig::Records::scripted);
    rig.wifi->reading = goodWiFi();
    rig.links->add("en0", upRunning, 10, 10);
    rig.links->add("wlan0", upRunning, 10, 10);
    auto setWiFiLink = [&](uint32_t flags) {
        rig.links->data.clear();
        rig.links->add("en0", upRunning, 10, 10);
        rig.links->add("wlan0", flags, 10, 10);
    };
    rig.collector->start();
    EXPECT_EQ(rig.wifi->readings, 1);  // the start reads once
    rig.collector->collect(first());
    // The reading at start was at time 0; at 4 s and at 9.9 s the cached reading is served.
    rig.sample(4);
    EXPECT_EQ(rig.wifi->readings, 1);
    ASSERT_TRUE(rig.sample(5.9).value()->wifi.has_value());  // 9.9 s: still the cached reading
    EXPECT_EQ(rig.wifi->readings, 1);
    rig.wifi->reading->ssid = "Office";
    // At exactly 10 s a fresh reading picks up the changed SSID.
    EXPECT_EQ(rig.sample(0.1).value()->wifi->ssid, "Office");
    EXPECT_EQ(rig.wifi->readings, 2);

    // Down: cleared at once, without a reading. Up again within 10 s of the last
    // reading: nothing until those 10 s have passed.
    setWiFiLink(InterfaceLinkRecords::flagUp);
    // At 11 s the link is up but not running, so Wi-Fi is cleared without a reading.
    EXPECT_EQ(rig.sample(1).value()->wifi, std::nullopt);
    setWiFiLink(upRunning);
    // At 12 s the link is back, but the last reading was only 2 s ago.
    EXPECT_EQ(rig.sample(1).value()->wifi, std::nullopt);
    EXPECT_EQ(rig.wifi->readings, 2);
    // At 20 s, 10 s after the last reading, the third reading restores Wi-Fi.
    EXPECT_TRUE(rig.sample(8).value()->wifi.has_value());
    EXPECT_EQ(rig.wifi->readings, 3);
}

// MARK: public address

TEST(NetworkCollectorTest, CarriesThePublicAddressLookup) {
    Rig rig(Rig::Records::scripted);
    rig.links->add("en0", upRunning, 10, 10);
    rig.collector->start();
    rig.collector->collect(first());
    auto state = rig.sample(1);
    // Lookups are off by default: the sample reports unsupported and queues none.
    EXPECT_EQ(state.value()->publicIP, MetricState<std::string>(MetricFailure::unsupported("Public IP lookup is off")));
    EXPECT_TRUE(rig.lookups->empty());

    rig.collector->publicIPLookup().setEnabled(true);
    rig.links->errors = {EIO};  // a failed sample starts no lookup
    rig.sample(1);
    EXPECT_TRUE(rig.lookups->empty());
    // The next good sample queues one lookup and reports pending until it completes.
    EXPECT_EQ(rig.sample(1).value()->publicIP, MetricState<std::string>::pending());
    ASSERT_EQ(rig.lookups->size(), 1u);
    rig.lookups->front()(std::string("203.0.113.7"));
    // After the completion the address is shown, and no second lookup is queued.
    EXPECT_EQ(rig.sample(1).value()->publicIP, MetricState<std::string>(std::string("203.0.113.7")));
    EXPECT_EQ(rig.lookups->size(), 1u);
}

// MARK: this machine

TEST(NetworkCollectorLiveTest, SeesThisMachinesInterfaces) {
    NetworkCollector collector;
    collector.start();
    const auto firstState = collector.collect(first());
    // With no counted interface the first sample is already a value; otherwise it is pending.
    ASSERT_TRUE(firstState.isAvailable() || firstState == Snapshot::pending()) << failureText(firstState);
    // The context's interval is what rates are taken over; no real time needs to pass.
    const auto state = collector.collect(after(1.0));
    ASSERT_TRUE(state.isAvailable()) << failureText(state);
    const auto& s = *state.value();

    // Every interface of /proc/net/dev is listed; loopback is told apart by its flag.
    const auto dev = FileTree().read("/proc/net/dev");
    ASSERT_TRUE(dev.has_value());
    // Each listed name must appear as " name:" in the real /proc/net/dev.
    for (const auto& stats : s.interfaces) EXPECT_NE(dev->find(" " + stats.name + ":"), std::string::npos) << stats.name;
    const auto* lo = find(s, "lo");
    ASSERT_NE(lo, nullptr);
    EXPECT_EQ(lo->type, ConnectionType::loopback);
    EXPECT_EQ(lo->ipv4, "127.0.0.1");
    EXPECT_EQ(lo->macAddress, std::nullopt);

    const auto route = LinuxNetworkStateStore().defaultRouteInterface(GlobalEntity::ipv4);
    const auto route6 = LinuxNetworkStateStore().defaultRouteInterface(GlobalEntity::ipv6);
    if (route || route6) {  // a machine without a default route has no primary interface
        ASSERT_TRUE(s.primaryInterfaceName.has_value());
        // The IPv4 route's interface is preferred, else IPv6's, as in FindsThePrimaryInterface.
        EXPECT_EQ(s.primaryInterfaceName, route ? route : route6);
        ASSERT_FALSE(s.interfaces.empty());
        EXPECT_EQ(s.interfaces.front().name, *s.primaryInterfaceName);
        EXPECT_NE(s.connectionType, ConnectionType::none);
    } else {
        EXPECT_EQ(s.primaryInterfaceName, std::nullopt);
    }
    collector.stop();
}

}  // namespace
}  // namespace corvane
