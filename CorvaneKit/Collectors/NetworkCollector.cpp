/*
 * Turns one read of every network interface's byte counters into a snapshot of per-interface and
 * total rates, session totals, kinds, addresses, Wi-Fi details and the public address. `sample`
 * drives each call: `readLinks` fills a reusable buffer and `parseLinks` splits it into links,
 * `applyAddresses` attaches addresses and hardware addresses, and `classifyNewNames` keeps the
 * hardware-port maps current. Per-interface `Baselines` turn counters into rates and deltas, and
 * `countsTowardTotal` picks which interfaces feed the totals. `start` must run before `collect`,
 * because `readLinks` fails until `acquire` has made the link buffer, and `stop` discards it
 * again.
 */
#include "CorvaneKit/Collectors/NetworkCollector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "CorvaneKit/Model/UTF8.h"
#include "CorvaneKit/Platform/Linux/LinuxHardwarePorts.h"
#include "CorvaneKit/Platform/Linux/LinuxInterfaceAddresses.h"
#include "CorvaneKit/Platform/Linux/LinuxInterfaceLinkRecords.h"
#include "CorvaneKit/Platform/Linux/LinuxNetworkStateStore.h"
#include "CorvaneKit/Platform/Linux/LinuxWiFiClient.h"

namespace corvane {

namespace {

// Interface names and network names are chosen by whoever set them up; what the
// snapshot carries is fit to show in one row. The collector's own bookkeeping keeps
// the raw names, and the snapshot's names are all cleaned alike, so they still match.
void shownAsText(NetworkSnapshot& snapshot) {
    const auto clean = [](std::string& text) { text = utf8::displayText(text); };
    const auto cleanOptional = [&](std::optional<std::string>& text) {
        if (text) clean(*text);
    };
    // Both the interface name and the shown name are cleaned. This runs last in `sample`, after
    // the primary lookup and the sort have compared the raw names.
    for (auto& stats : snapshot.interfaces) {
        clean(stats.name);
        clean(stats.displayName);
    }
    cleanOptional(snapshot.primaryInterfaceName);
    if (snapshot.wifi) {
        cleanOptional(snapshot.wifi->ssid);
        cleanOptional(snapshot.wifi->bssid);
    }
}

// Starting size in bytes of the link buffer. `readLinks` grows it only when a read reports ENOMEM,
// and it then keeps the larger size until `stop`.
constexpr int64_t initialLinkBufferSize = 16384;
// In seconds: a new, unclassified interface name triggers a port rescan at most this often.
constexpr double portScanInterval = 5.0;
// In seconds: while the Wi-Fi link stays up, a Wi-Fi reading is reused for this long.
constexpr double wifiCacheInterval = 10.0;
constexpr std::string_view sessionName = "com.corvane.network";
constexpr std::string_view readFailedPrefix = "reading /proc/net/dev failed: ";
constexpr std::string_view sizingFailedPrefix = "sizing the interface list from /proc/net/dev failed: ";

// The kind of each interface type of a hardware port; any other type is `other`.
const std::map<std::string_view, ConnectionType>& portTypes() {
    // Built once, on first use. Bonds, VLANs and bridges count as wired, and modems as cellular.
    static const std::map<std::string_view, ConnectionType> table{
        {PortType::ieee80211, ConnectionType::wifi},   {PortType::ethernet, ConnectionType::ethernet},
        {PortType::fireWire, ConnectionType::ethernet}, {PortType::bond, ConnectionType::ethernet},
        {PortType::vlan, ConnectionType::ethernet},     {PortType::wwan, ConnectionType::cellular},
        {PortType::modem, ConnectionType::cellular},    {PortType::ppp, ConnectionType::vpn},
        {PortType::ipsec, ConnectionType::vpn},         {PortType::l2tp, ConnectionType::vpn},
        {PortType::bridge, ConnectionType::ethernet},
    };
    return table;
}

// Ports of these types bundle other ports, whose traffic is counted on the members.
bool aggregates(std::string_view type) {
    // `rescanHardwarePorts` stores this as `aggregatesMembers`, and `countsTowardTotal` then
    // leaves the port out of the totals so its bytes are not counted twice.
    return type == PortType::bond || type == PortType::vlan || type == PortType::bridge;
}

// Interfaces with these prefixes are never hardware ports.
constexpr std::array<std::string_view, 15> virtualPrefixes{"lo",  "utun", "ipsec", "ppp", "tun",   "tap", "awdl",  "llw",
                                                           "anpi", "ap",  "gif",   "stf", "vmnet", "XHC", "pktap"};

// True when `name` begins with any one of `prefixes`. An empty list gives false.
bool startsWithAny(std::string_view name, std::initializer_list<std::string_view> prefixes) {
    for (auto prefix : prefixes)
        if (name.starts_with(prefix)) return true;
    return false;
}

// Both the up flag and the running flag must be set. An interface that is administratively up but
// has no carrier counts as down.
bool isUp(int32_t flags) {
    constexpr auto upAndRunning = static_cast<int32_t>(InterfaceLinkRecords::flagUp | InterfaceLinkRecords::flagRunning);
    return (flags & upAndRunning) == upAndRunning;
}

// Text of an errno value, used in link-read failure messages.
std::string errorText(int error) { return std::strerror(error); }

// The bytes of a name field up to the first NUL, invalid UTF-8 replaced by U+FFFD.
std::string decodeName(const std::byte* field, size_t size) {
    // The field need not hold a NUL: the length stops at `size`, so a name that fills the whole
    // field is kept whole.
    const auto* bytes = reinterpret_cast<const unsigned char*>(field);
    size_t length = 0;
    while (length < size && bytes[length] != 0) ++length;
    std::string name;
    size_t i = 0;
    // Decodes one UTF-8 sequence per step. The lead byte gives its length, and a lead byte that
    // fits no pattern (a stray continuation byte, or 0xF8 and above) gives 0.
    while (i < length) {
        const unsigned char byte = bytes[i];
        // For example, 0xC3 matches 110xxxxx and so starts a two-byte sequence, while 0x80 matches
        // none of the patterns and gives 0.
        size_t sequence = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 0;
        bool valid = sequence != 0 && i + sequence <= length;
        // Keeps the payload bits of the lead byte. Each continuation byte checked below then adds
        // six more bits.
        uint32_t codePoint = sequence == 1 ? byte : sequence == 2 ? byte & 0x1F : sequence == 3 ? byte & 0x0F : byte & 0x07;
        for (size_t k = 1; valid && k < sequence; ++k) {
            valid = (bytes[i + k] & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
        }
        // The smallest code point each length may encode, indexed by sequence length. For C3 A9
        // the code point is 0xE9, which is at least 0x80, so it is kept. For C0 80 the code point
        // is 0, which is below 0x80, so the sequence is overlong and rejected. Surrogates and
        // values above U+10FFFF are rejected as well.
        static constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && sequence > 1 &&
            (codePoint < smallest[sequence] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)))
            valid = false;
        // The replacement consumes only the lead byte, so decoding picks up again at the next
        // byte. C0 80 thus becomes two U+FFFD, because 0x80 on its own is invalid too.
        if (!valid) {
            name += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        name.append(reinterpret_cast<const char*>(bytes + i), sequence);
        i += sequence;
    }
    return name;
}

// Copies the value out with memcpy, because record fields sit at byte offsets that need not be
// aligned for `T`.
template <typename T>
T load(const std::byte* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

// Each backend is the Linux implementation of its interface.
NetworkBackends NetworkBackends::system() {
    NetworkBackends backends;
    backends.links = std::make_unique<LinuxInterfaceLinkRecords>();
    backends.ports = std::make_unique<LinuxHardwarePorts>();
    backends.addresses = std::make_unique<LinuxInterfaceAddresses>();
    backends.stateStore = std::make_unique<LinuxNetworkStateStore>();
    backends.wifi = std::make_unique<LinuxWiFiClient>();
    return backends;
}

// Uses this machine's backends and an HTTP transport to `publicIPEndpoint`.
NetworkCollector::NetworkCollector(std::string publicIPEndpoint)
    : NetworkCollector(NetworkBackends::system(), PublicIPFetcher::httpTransport(std::move(publicIPEndpoint))) {}

// The public-address fetcher is made here and not in `start`, so it is never reset by `stop`.
NetworkCollector::NetworkCollector(NetworkBackends backends, PublicIPFetcher::Transport publicIPTransport)
    : backends_(std::move(backends)), publicIPLookup_(std::make_unique<PublicIPFetcher>(std::move(publicIPTransport))) {}

NetworkCollector::~NetworkCollector() = default;

// MARK: lifecycle

void NetworkCollector::start() { acquire(); }

// Opening the state store, setting the primary keys, making the buffer, naming the Wi-Fi interface
// and scanning ports are all repeated on every start. The buffer is only made when none exists.
void NetworkCollector::acquire() {
    store_ = backends_.stateStore->open(sessionName);
    primaryIPv4Key_ = GlobalEntity::ipv4;
    primaryIPv6Key_ = GlobalEntity::ipv6;
    if (!linkBuffer_) {
        linkBuffer_ = std::make_unique<std::byte[]>(initialLinkBufferSize);
        linkBufferSize_ = initialLinkBufferSize;
    }
    wifiInterfaceName_ = backends_.wifi->defaultInterfaceName();
    rescanHardwarePorts();
    // Resets the counters but keeps the names, and `needsBaseline_` makes the next sample a
    // baseline-only one. `sessionIn_` and `sessionOut_` are not touched, so session totals carry
    // on across a stop and a start.
    for (auto& [name, baselines] : baselines_) baselines = Baselines{};
    needsBaseline_ = true;
    // Stamps the read time first, so the next ten seconds of samples reuse this reading.
    lastWiFiRead_ = Monotonic::now();
    wifi_ = readWiFi();
}

// Releases everything `acquire` sets up. Baselines, the MAC cache and the session totals stay, and
// a later `collect` fails in `readLinks` until `start` runs again.
void NetworkCollector::stop() {
    store_.reset();
    primaryIPv4Key_.reset();
    primaryIPv6Key_.reset();
    linkBuffer_.reset();
    linkBufferSize_ = 0;
    hardwarePorts_.clear();
    nonHardwarePorts_.clear();
    lastPortScan_.reset();
    wifi_.reset();
    wifiInterfaceName_.reset();
}

MetricState<NetworkSnapshot> NetworkCollector::collect(const SampleContext& context) { return sample(context); }

// MARK: links

NetworkCollector::LinkResult NetworkCollector::readLinks() {
    // `stop` clears the buffer, so this is also the result of a collect after a stop.
    if (!linkBuffer_) return ReadFailure{"collector was not started"};
    size_t size = static_cast<size_t>(linkBufferSize_);
    // `size` goes in as the buffer capacity and comes back as the number of bytes written.
    int error = backends_.links->read(linkBuffer_.get(), size);
    if (error == 0) return parseLinks(linkBuffer_.get(), size);
    // Any error other than ENOMEM fails the sample without growing the buffer.
    if (error != ENOMEM) return ReadFailure{std::string(readFailedPrefix) + errorText(error)};

    // A null buffer asks the backend only for the size it needs, returned in `needed`.
    size_t needed = 0;
    if (const int sizing = backends_.links->read(nullptr, needed); sizing != 0)
        return ReadFailure{std::string(sizingFailedPrefix) + errorText(sizing)};
    // A quarter plus 1 KiB of headroom, so a few added interfaces do not force another grow. For
    // example, needed 20000 gives a capacity of 20000 + 5000 + 1024 = 26024.
    const size_t capacity = needed + needed / 4 + 1024;
    std::unique_ptr<std::byte[]> grown(new (std::nothrow) std::byte[capacity]);
    if (!grown) return ReadFailure{"could not allocate " + std::to_string(capacity) + " bytes for the interface list"};
    // The old buffer is replaced only once the allocation has succeeded. If it fails, the old
    // buffer and its size stay in place.
    linkBuffer_ = std::move(grown);
    linkBufferSize_ = static_cast<int64_t>(capacity);

    size = capacity;
    error = backends_.links->read(linkBuffer_.get(), size);
    // There is no second retry. An ENOMEM here fails the sample, and the next sample starts from
    // the grown buffer.
    if (error != 0) return ReadFailure{std::string(readFailedPrefix) + errorText(error)};
    return parseLinks(linkBuffer_.get(), size);
}

NetworkCollector::LinkResult NetworkCollector::parseLinks(const std::byte* buffer, size_t count) {
    constexpr size_t record = InterfaceLinkRecords::recordSize;
    // A partial record means the list cannot be split safely, so the whole read fails rather than
    // parsing a prefix.
    if (count % record != 0)
        return ReadFailure{"the interface list held " + std::to_string(count) + " bytes, not a multiple of " +
                           std::to_string(record)};
    std::vector<Link> links;
    links.reserve(count / record);
    for (size_t offset = 0; offset < count; offset += record) {
        const std::byte* at = buffer + offset;
        std::string name = decodeName(at + InterfaceLinkRecords::nameOffset, InterfaceLinkRecords::nameSize);
        // Records whose name is empty, or starts with a NUL, are dropped.
        if (name.empty()) continue;
        Link link;
        link.name = std::move(name);
        // The flags field is read as unsigned and stored signed, and `isUp` and `classify` mask it
        // as bits.
        link.flags = static_cast<int32_t>(load<uint32_t>(at + InterfaceLinkRecords::flagsOffset));
        link.inBytes = load<uint64_t>(at + InterfaceLinkRecords::inBytesOffset);
        link.outBytes = load<uint64_t>(at + InterfaceLinkRecords::outBytesOffset);
        links.push_back(std::move(link));
    }
    return links;
}

// MARK: hardware ports and classification

void NetworkCollector::rescanHardwarePorts() {
    // Stamped first, so that a scan that fails also counts against the interval.
    lastPortScan_ = Monotonic::now();
    // The old maps survive a failed copy. Only a successful copy replaces both of them.
    auto ports = backends_.ports->copyAll();
    if (!ports) return;
    hardwarePorts_.clear();
    nonHardwarePorts_.clear();
    for (const auto& port : *ports) {
        // Ports without an interface name cannot be matched to a link, so they are skipped.
        if (!port.bsdName) continue;
        const std::string type = port.type.value_or("");
        HardwarePort entry;
        // A port with no display name is shown under its interface name, and a missing type maps
        // to `other`.
        entry.displayName = port.displayName.value_or(*port.bsdName);
        const auto it = portTypes().find(type);
        entry.type = it != portTypes().end() ? it->second : ConnectionType::other;
        entry.aggregatesMembers = aggregates(type);
        hardwarePorts_[*port.bsdName] = std::move(entry);
    }
}

// Each name not yet in either map is sorted once: a virtual-prefix name goes straight to
// `nonHardwarePorts_`, and any other name asks for a port rescan.
void NetworkCollector::classifyNewNames(const std::vector<Link>& links) {
    bool anyNew = false;
    for (const auto& link : links) {
        if (hardwarePorts_.contains(link.name) || nonHardwarePorts_.contains(link.name)) continue;
        bool isVirtual = false;
        // Plain prefix match, so every name starting with "ap" or "lo", for instance, counts as
        // virtual.
        for (auto prefix : virtualPrefixes) isVirtual = isVirtual || link.name.starts_with(prefix);
        if (isVirtual)
            nonHardwarePorts_.insert(link.name);
        else
            anyNew = true;
    }
    if (!anyNew) return;
    // Throttled by `portScanInterval`. While throttled the new names stay unclassified, so a later
    // sample asks again.
    if (lastPortScan_ && Monotonic::seconds(*lastPortScan_) < portScanInterval) return;
    rescanHardwarePorts();
    // After a rescan, every link that is still not a hardware port is marked as non-hardware, so
    // it does not trigger another rescan.
    for (const auto& link : links)
        if (!hardwarePorts_.contains(link.name)) nonHardwarePorts_.insert(link.name);
}

// A known hardware port counts unless it aggregates members. When a port list exists, names not in
// it never count. When no port is known at all, the name prefixes en and eth decide.
bool NetworkCollector::countsTowardTotal(const std::string& name) const {
    if (auto it = hardwarePorts_.find(name); it != hardwarePorts_.end()) return !it->second.aggregatesMembers;
    if (!hardwarePorts_.empty()) return false;
    return name.starts_with("en") || name.starts_with("eth");
}

NetworkCollector::Classification NetworkCollector::classify(const Link& link) const {
    const std::string& name = link.name;
    // The loopback flag wins over any port entry or name.
    if ((static_cast<uint32_t>(link.flags) & InterfaceLinkRecords::flagLoopback) != 0)
        return {ConnectionType::loopback, "Loopback"};
    // A scanned hardware port supplies both the kind and the label. The name checks below apply
    // only to interfaces that are not ports.
    if (auto it = hardwarePorts_.find(name); it != hardwarePorts_.end()) return {it->second.type, it->second.displayName};
    // This is the interface the Wi-Fi client named at start.
    if (wifiInterfaceName_ && *wifiInterfaceName_ == name) return {ConnectionType::wifi, "Wi-Fi"};
    if (startsWithAny(name, {"utun", "ipsec", "ppp", "tun", "tap"})) return {ConnectionType::vpn, "Tunnel (" + name + ")"};
    if (name.starts_with("awdl")) return {ConnectionType::other, "AirDrop"};
    if (name.starts_with("llw")) return {ConnectionType::other, "Low Latency WLAN"};
    if (name.starts_with("anpi")) return {ConnectionType::other, "Apple Network Processor"};
    if (name.starts_with("ap")) return {ConnectionType::other, "Personal Hotspot"};
    if (name.starts_with("bridge")) return {ConnectionType::ethernet, "Bridge (" + name + ")"};
    if (startsWithAny(name, {"gif", "stf"})) return {ConnectionType::other, "Transition Tunnel"};
    if (startsWithAny(name, {"en", "eth"})) return {ConnectionType::ethernet, name};
    return {ConnectionType::other, name};
}

void NetworkCollector::pruneVanishedInterfaces(const std::vector<Link>& links) {
    // Prunes only when there are fewer links than baselines or MAC entries, so a sample with no
    // vanished interface skips building the set. `nonHardwarePorts_` is only trimmed when one of
    // those two checks triggers a prune.
    if (links.size() >= baselines_.size() && links.size() >= macCache_.size()) return;
    std::set<std::string_view> current;
    for (const auto& link : links) current.insert(link.name);
    std::erase_if(baselines_, [&](const auto& entry) { return !current.contains(entry.first); });
    std::erase_if(macCache_, [&](const auto& entry) { return !current.contains(entry.first); });
    std::erase_if(nonHardwarePorts_, [&](const std::string& name) { return !current.contains(name); });
}

// Orders the primary interface first, then active before inactive, then counted before uncounted,
// then by name. Because the sort is stable, rows that compare equal keep the order in which they
// were read.
void NetworkCollector::sort(std::vector<NetworkInterfaceStats>& interfaces,
                            const std::optional<std::string>& primaryName) const {
    std::stable_sort(interfaces.begin(), interfaces.end(), [&](const auto& a, const auto& b) {
        if (primaryName) {
            const bool aPrimary = a.name == *primaryName;
            const bool bPrimary = b.name == *primaryName;
            if (aPrimary != bPrimary) return aPrimary;
        }
        if (a.isActive != b.isActive) return a.isActive;
        const bool aCounted = countsTowardTotal(a.name);
        const bool bCounted = countsTowardTotal(b.name);
        if (aCounted != bCounted) return aCounted;
        return a.name < b.name;
    });
}

// MARK: sample

MetricState<NetworkSnapshot> NetworkCollector::sample(const SampleContext& context) {
    // Any link-read failure ends the sample before any baseline or session total changes.
    auto read = readLinks();
    if (auto* failure = std::get_if<ReadFailure>(&read)) return MetricFailure::failed(failure->message);
    auto& links = std::get<std::vector<Link>>(read);
    if (links.empty()) return MetricFailure::failed("the kernel reported no network interfaces");

    // Maps each name to its position in `links`, for `applyAddresses`. If a name appears twice,
    // the later index wins.
    std::map<std::string, size_t, std::less<>> indexByName;
    for (size_t i = 0; i < links.size(); ++i) indexByName[links[i].name] = i;
    // Addresses come first, because `hasRoutableAddress` is needed below for `isActive` and the
    // VPN flag.
    applyAddresses(links, indexByName);
    classifyNewNames(links);

    // On a reset sample no rates or deltas are taken. Every baseline is simply set to this
    // sample's counters.
    const bool reset = context.isFirstSample || context.didWakeFromSleep || needsBaseline_;
    needsBaseline_ = false;

    NetworkSnapshot snapshot;
    int counted = 0;
    int ratesFound = 0;
    uint64_t sessionReceived = 0;
    uint64_t sessionSent = 0;
    snapshot.interfaces.reserve(links.size());
    for (const auto& link : links) {
        std::optional<double> downloadRate;
        std::optional<double> uploadRate;
        uint64_t receivedDelta = 0;
        uint64_t sentDelta = 0;
        auto entry = baselines_.find(link.name);
        // An interface seen for the first time also gets no rate or delta. It only gets a
        // baseline.
        if (!reset && entry != baselines_.end()) {
            Baselines& previous = entry->second;
            downloadRate = previous.inRate.rate(link.inBytes, context.elapsed);
            uploadRate = previous.outRate.rate(link.outBytes, context.elapsed);
            receivedDelta = previous.inBytes.delta(link.inBytes);
            sentDelta = previous.outBytes.delta(link.outBytes);
        }
        // After every sample all four hold this sample's counters.
        Baselines& baselines = entry != baselines_.end() ? entry->second : baselines_[link.name];
        // This runs even when the sample later returns failed or pending, so the next rates are
        // measured from these counters.
        baselines.inRate.previous = link.inBytes;
        baselines.inBytes.previous = link.inBytes;
        baselines.outRate.previous = link.outBytes;
        baselines.outBytes.previous = link.outBytes;

        // Totals use the raw counters, while session totals use only the deltas since the previous
        // sample.
        if (countsTowardTotal(link.name)) {
            ++counted;
            snapshot.totalDownloadBytes += link.inBytes;
            snapshot.totalUploadBytes += link.outBytes;
            sessionReceived += receivedDelta;
            sessionSent += sentDelta;
            if (downloadRate) {
                ++ratesFound;
                snapshot.downloadBytesPerSecond += *downloadRate;
            }
            if (uploadRate) {
                ++ratesFound;
                snapshot.uploadBytesPerSecond += *uploadRate;
            }
        }

        auto [type, displayName] = classify(link);
        const bool up = isUp(link.flags);
        // A VPN counts as active only when its tunnel interface is up and has an address other
        // than link-local or unspecified.
        if (type == ConnectionType::vpn && up && link.hasRoutableAddress) snapshot.isVPNActive = true;
        NetworkInterfaceStats stats;
        stats.name = link.name;
        stats.displayName = std::move(displayName);
        stats.type = type;
        // An up interface with no routable address still counts as active if any bytes moved since
        // the last sample.
        stats.isActive = up && (link.hasRoutableAddress || receivedDelta != 0 || sentDelta != 0);
        stats.uploadBytesPerSecond = uploadRate.value_or(0);
        stats.downloadBytesPerSecond = downloadRate.value_or(0);
        stats.totalUploadBytes = link.outBytes;
        stats.totalDownloadBytes = link.inBytes;
        stats.ipv4 = link.ipv4;
        stats.ipv6 = link.ipv6;
        // The hardware address comes from the cache, which `applyAddresses` refreshed earlier in
        // this sample.
        if (auto it = macCache_.find(link.name); it != macCache_.end()) stats.macAddress = it->second.text;
        snapshot.interfaces.push_back(std::move(stats));
    }

    // Runs before the early returns below, so vanished names are dropped on failed samples too.
    pruneVanishedInterfaces(links);

    // Counted interfaces exist but none yielded a rate. On a reset sample this is expected and
    // gives pending; otherwise it is reported with the interval used. Either way this sample's
    // deltas are dropped from the session totals.
    if (counted > 0 && ratesFound == 0) {
        if (reset) return MetricFailure::pending();
        // Four decimals with a full stop, whatever the C locale says.
        char number[64];
        const auto written = std::to_chars(number, number + sizeof number, context.elapsed, std::chars_format::fixed, 4);
        const std::string elapsed = written.ec == std::errc() ? std::string(number, written.ptr) : "nan";
        return MetricFailure::failed("no usable sampling interval (elapsed " + elapsed + "s)");
    }

    // Session totals grow only on samples that return a snapshot.
    sessionIn_ += sessionReceived;
    sessionOut_ += sessionSent;

    // Stays false when no Wi-Fi interface is known or it is not among the links, so the cached
    // Wi-Fi details are cleared.
    bool wifiLinkIsUp = false;
    if (wifiInterfaceName_) {
        for (const auto& link : links) {
            if (link.name != *wifiInterfaceName_) continue;
            wifiLinkIsUp = isUp(link.flags);
            break;
        }
    }
    // Not forced, so an up link reuses the cached reading until `wifiCacheInterval` has passed.
    refreshWiFi(false, wifiLinkIsUp);

    // Lets the fetcher start its own lookup when one is due, and its current state is copied into
    // the snapshot below.
    publicIPLookup_->refreshIfDue();

    // Connection type and local IPv4 both come from this primary interface's row. With no primary,
    // the type is `none` and the IPv4 address is empty.
    const auto primary = primaryInterfaceName();
    const NetworkInterfaceStats* primaryStats = nullptr;
    if (primary) {
        for (const auto& stats : snapshot.interfaces) {
            if (stats.name != *primary) continue;
            primaryStats = &stats;
            break;
        }
    }
    snapshot.connectionType = primaryStats ? primaryStats->type : ConnectionType::none;
    snapshot.localIPv4 = primaryStats ? primaryStats->ipv4 : std::nullopt;
    // Sorted after the primary row's fields have been read, because sorting moves the row that
    // `primaryStats` points at.
    sort(snapshot.interfaces, primary);

    snapshot.sessionUploadBytes = sessionOut_;
    snapshot.sessionDownloadBytes = sessionIn_;
    snapshot.primaryInterfaceName = primary;
    snapshot.wifi = wifi_;
    snapshot.publicIP = publicIPLookup_->currentState();
    // Cleaned last, after every comparison against raw names is done.
    shownAsText(snapshot);
    return snapshot;
}

// MARK: addresses

std::optional<std::string> NetworkCollector::formatAddress(int family, const uint8_t* bytes) {
    // `addressText_` is 46 bytes, enough for the longest IPv6 text form and its NUL.
    if (::inet_ntop(family, bytes, addressText_.data(), static_cast<socklen_t>(addressText_.size())) == nullptr)
        return std::nullopt;
    return std::string(addressText_.data());
}

void NetworkCollector::applyAddresses(std::vector<Link>& links,
                                      const std::map<std::string, size_t, std::less<>>& indexByName) {
    // If the address list cannot be read, the links keep no addresses, and the sample goes on with
    // every link treated as having no routable address.
    const auto entries = backends_.addresses->list();
    if (!entries) return;
    for (const auto& entry : *entries) {
        // Entries without an address, or for names that are not among this sample's links, are
        // skipped.
        if (!entry.hasAddress) continue;
        const auto index = indexByName.find(entry.name);
        if (index == indexByName.end()) continue;
        Link& link = links[index->second];
        switch (entry.family) {
        case AddressFamily::link:
            cacheMAC(entry.name, entry.bytes);
            break;
        case AddressFamily::inet6: {
            if (entry.bytes.size() != 16) break;
            // fe80::/10 is link-local. A routable IPv6 address replaces whatever was stored before
            // it, so the last one listed wins.
            const bool linkLocal = entry.bytes[0] == 0xfe && (entry.bytes[1] & 0xc0) == 0x80;
            // A link-local address is stored only when nothing has been stored yet, so it never
            // replaces a routable one.
            if (!linkLocal) {
                link.hasRoutableAddress = true;
                link.ipv6 = formatAddress(AF_INET6, entry.bytes.data());
            } else if (!link.ipv6) {
                link.ipv6 = formatAddress(AF_INET6, entry.bytes.data());
            }
            break;
        }
        case AddressFamily::inet: {
            if (entry.bytes.size() != 4) break;
            const auto& b = entry.bytes;
            if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0) break;
            // The first IPv4 address listed is the one shown.
            if (!link.ipv4) link.ipv4 = formatAddress(AF_INET, b.data());
            // A 169.254.x.x address is shown but does not make the link routable.
            if (!(b[0] == 169 && b[1] == 254)) link.hasRoutableAddress = true;
            break;
        }
        case AddressFamily::other:
            break;
        }
    }
}

void NetworkCollector::cacheMAC(const std::string& name, const std::vector<uint8_t>& address) {
    using namespace LinkAddressLayout;
    // The header must be present before its length bytes are read.
    if (address.size() < dataOffset) return;
    const size_t total = address[totalLengthOffset];
    const size_t nameLength = address[nameLengthOffset];
    const size_t addressLength = address[addressLengthOffset];
    // The six bytes must lie within the address as its own length declares it
    // (and within what was handed over).
    if (addressLength != 6 || nameLength + 14 > total || dataOffset + nameLength + 6 > address.size()) return;
    // The hardware address follows the interface name inside the address data.
    const uint8_t* bytes = address.data() + dataOffset + nameLength;
    uint64_t packed = 0;
    for (size_t i = 0; i < 6; ++i) packed = (packed << 8) | bytes[i];
    // When the six bytes are unchanged, the cached text is kept and not formatted again.
    if (auto it = macCache_.find(name); it != macCache_.end() && it->second.packed == packed) return;
    char text[18];
    // Six lower-case hex pairs joined by colons: 17 characters plus the NUL, which fits in
    // `text[18]`.
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                  bytes[5]);
    macCache_[name] = MACEntry{packed, text};
}

std::optional<std::string> NetworkCollector::primaryInterfaceName() const {
    if (!store_) return std::nullopt;
    // The IPv4 primary is tried first. The IPv6 primary is used only when the IPv4 key is unset or
    // yields no name.
    for (const auto& key : {primaryIPv4Key_, primaryIPv6Key_}) {
        if (!key) continue;
        if (auto name = store_->primaryInterface(*key)) return name;
    }
    return std::nullopt;
}

// MARK: Wi-Fi

void NetworkCollector::refreshWiFi(bool force, bool linkIsUp) {
    // A down link clears the details at once, whatever the cache interval says.
    if (!linkIsUp) {
        wifi_.reset();
        return;
    }
    // `lastWiFiRead_` is stamped before reading, so a failed reading is also cached for the
    // interval.
    if (!force && lastWiFiRead_ && Monotonic::seconds(*lastWiFiRead_) < wifiCacheInterval) return;
    lastWiFiRead_ = Monotonic::now();
    wifi_ = readWiFi();
}

std::optional<WiFiInfo> NetworkCollector::readWiFi() {
    const auto reading = backends_.wifi->defaultInterface();
    // The radio being off or having no channel means no Wi-Fi details at all.
    if (!reading || !reading->powerOn || !reading->wlanChannel) return std::nullopt;
    WiFiInfo info;
    // A zero signal or noise value, or a rate of zero or less, is left absent rather than
    // reported.
    if (reading->rssiValue != 0) info.rssi = reading->rssiValue;
    if (reading->noiseMeasurement != 0) info.noise = reading->noiseMeasurement;
    if (reading->transmitRate > 0) info.transmitRateMbps = reading->transmitRate;
    if (reading->ssid && !reading->ssid->empty()) info.ssid = reading->ssid;
    if (reading->bssid && !reading->bssid->empty()) info.bssid = reading->bssid;
    info.channel = reading->wlanChannel->channelNumber;
    // Any other band leaves `band` unset.
    switch (reading->wlanChannel->channelBand) {
    case WiFiBand::band2GHz: info.band = "2.4 GHz"; break;
    case WiFiBand::band5GHz: info.band = "5 GHz"; break;
    case WiFiBand::band6GHz: info.band = "6 GHz"; break;
    default: break;
    }
    info.security = securityLabel(reading->security);
    return info;
}

std::optional<std::string> NetworkCollector::securityLabel(int64_t security) {
    static constexpr std::array<std::string_view, 16> labels{
        "Open",           "WEP",          "WPA Personal",         "WPA/WPA2 Personal",
        "WPA2 Personal",  "Personal",     "Dynamic WEP",          "WPA Enterprise",
        "WPA/WPA2 Enterprise", "WPA2 Enterprise", "Enterprise",   "WPA3 Personal",
        "WPA3 Enterprise", "WPA2/WPA3 Transition", "Enhanced Open", "Enhanced Open Transition"};
    // Values outside the table give no label, and the field is left empty.
    if (security < 0 || security >= static_cast<int64_t>(labels.size())) return std::nullopt;
    return std::string(labels[static_cast<size_t>(security)]);
}

}  // namespace corvane
