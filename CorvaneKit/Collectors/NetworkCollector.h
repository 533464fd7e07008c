/*
 * Declares the network collector and the bundle of backends it reads through; the two-argument
 * constructor lets other backends and a public-address transport be supplied. The private state
 * falls into per-interface baselines and caches keyed by raw interface name, hardware-port maps
 * rebuilt by rescans, a reusable link buffer, and Wi-Fi and primary-interface state set by `start`
 * and cleared by `stop`. The maps use `std::less<>`, so they can also be searched by
 * `std::string_view` without building a string.
 */
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "CorvaneKit/Collectors/PublicIPFetcher.h"
#include "CorvaneKit/Model/CounterDelta.h"
#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Model/NetworkSnapshot.h"
#include "CorvaneKit/Platform/HardwarePorts.h"
#include "CorvaneKit/Platform/InterfaceAddresses.h"
#include "CorvaneKit/Platform/InterfaceLinkRecords.h"
#include "CorvaneKit/Platform/NetworkStateStore.h"
#include "CorvaneKit/Platform/WiFiClient.h"
#include "CorvaneKit/Sampling/CollectorServices.h"

namespace corvane {

// What the network collector reads the system through.
struct NetworkBackends {
    // Fills a buffer with fixed-size per-interface records.
    std::unique_ptr<InterfaceLinkRecords> links;
    std::unique_ptr<HardwarePorts> ports;
    std::unique_ptr<InterfaceAddresses> addresses;
    std::unique_ptr<NetworkStateStore> stateStore;
    std::unique_ptr<WiFiClient> wifi;

    // This machine's.
    static NetworkBackends system();
};

// Per-interface and total throughput, session totals, each interface's kind,
// addresses and hardware address, the primary interface, the Wi-Fi details and
// the public address. Reads every interface's byte counters in one call per
// sample; used from one thread at a time and takes no lock (the public-address
// lookup guards itself).
class NetworkCollector final : public NetworkSource {
public:
    // This machine's backends; the public address is asked of `publicIPEndpoint`.
    explicit NetworkCollector(std::string publicIPEndpoint = std::string(PublicIPFetcher::defaultEndpoint));
    NetworkCollector(NetworkBackends backends, PublicIPFetcher::Transport publicIPTransport);
    ~NetworkCollector() override;
    NetworkCollector(const NetworkCollector&) = delete;
    NetworkCollector& operator=(const NetworkCollector&) = delete;

    CollectorID identifier() const override { return CollectorID::network; }
    double preferredInterval() const override { return 1.0; }
    void start() override;
    void stop() override;
    MetricState<NetworkSnapshot> collect(const SampleContext& context) override;
    PublicIPLookupSwitch& publicIPLookup() override { return *publicIPLookup_; }

private:
    // One interface from one sample, with its addresses filled in afterwards by `applyAddresses`.
    struct Link {
        std::string name;
        int32_t flags = 0;
        uint64_t inBytes = 0;
        uint64_t outBytes = 0;
        std::optional<std::string> ipv4;
        std::optional<std::string> ipv6;
        bool hasRoutableAddress = false;
    };
    struct HardwarePort {
        std::string displayName;
        ConnectionType type = ConnectionType::other;
        bool aggregatesMembers = false;
    };
    // One pair per direction: the `...Rate` members give bytes per second, and the
    // `inBytes`/`outBytes` members give the bytes moved since the previous sample.
    struct Baselines {
        CounterDelta inRate, outRate, inBytes, outBytes;
    };
    // `packed` holds the six bytes in order, so a change can be found without comparing the text.
    struct MACEntry {
        uint64_t packed = 0;
        std::string text;
    };
    struct Classification {
        ConnectionType type = ConnectionType::other;
        std::string displayName;
    };
    // A failed link read, with its message.
    struct ReadFailure {
        std::string message;
    };
    using LinkResult = std::variant<std::vector<Link>, ReadFailure>;

    void acquire();
    void rescanHardwarePorts();
    LinkResult readLinks();
    static LinkResult parseLinks(const std::byte* buffer, size_t count);
    void classifyNewNames(const std::vector<Link>& links);
    bool countsTowardTotal(const std::string& name) const;
    Classification classify(const Link& link) const;
    void pruneVanishedInterfaces(const std::vector<Link>& links);
    void sort(std::vector<NetworkInterfaceStats>& interfaces, const std::optional<std::string>& primaryName) const;
    MetricState<NetworkSnapshot> sample(const SampleContext& context);

    void applyAddresses(std::vector<Link>& links, const std::map<std::string, size_t, std::less<>>& indexByName);
    void cacheMAC(const std::string& name, const std::vector<uint8_t>& address);
    std::optional<std::string> primaryInterfaceName() const;
    void refreshWiFi(bool force, bool linkIsUp);
    std::optional<WiFiInfo> readWiFi();
    static std::optional<std::string> securityLabel(int64_t security);
    std::optional<std::string> formatAddress(int family, const uint8_t* bytes);

    NetworkBackends backends_;
    // Kept across `stop`. `acquire` resets each entry, and only `pruneVanishedInterfaces` removes
    // names.
    std::map<std::string, Baselines, std::less<>> baselines_;
    std::map<std::string, HardwarePort, std::less<>> hardwarePorts_;
    // Names known not to be hardware ports, so they do not trigger a rescan.
    std::set<std::string, std::less<>> nonHardwarePorts_;
    // Unset until the first scan and after `stop`. An unset time lets the next new name rescan at
    // once.
    std::optional<Instant> lastPortScan_;
    std::map<std::string, MACEntry, std::less<>> macCache_;
    std::unique_ptr<NetworkStateSession> store_;
    std::optional<GlobalEntity> primaryIPv4Key_;
    std::optional<GlobalEntity> primaryIPv6Key_;
    // Null before `start` and after `stop`. `linkBufferSize_` holds its capacity in bytes.
    std::unique_ptr<std::byte[]> linkBuffer_;
    int64_t linkBufferSize_ = 0;
    std::array<char, 46> addressText_{};
    // Bytes moved on counted interfaces since the collector was made. These are never reset.
    uint64_t sessionIn_ = 0;
    uint64_t sessionOut_ = 0;
    // Set by `acquire`; the next sample then only records baselines.
    bool needsBaseline_ = true;
    // The last Wi-Fi reading, reused until `wifiCacheInterval` passes or the link goes down.
    std::optional<WiFiInfo> wifi_;
    std::optional<Instant> lastWiFiRead_;
    std::optional<std::string> wifiInterfaceName_;
    std::unique_ptr<PublicIPFetcher> publicIPLookup_;
};

}  // namespace corvane
