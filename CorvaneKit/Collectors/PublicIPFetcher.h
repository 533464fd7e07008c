#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "CorvaneKit/Model/MetricState.h"
#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Platform/HTTPSClient.h"
#include "CorvaneKit/Sampling/CollectorServices.h"

namespace corvane {

// Finds the machine's public address by asking a web service that answers an
// HTTPS GET with the caller's address as plain text. Off until switched on;
// after a lookup that succeeded the next one starts 30 minutes later, after one
// that failed 2 minutes later. Thread-safe: the network collector and the
// sampling core call it on the sampling queue while replies arrive on the
// transport's own thread; a generation counter drops a reply that arrives after
// the lookup was switched off (or off and on again).
class PublicIPFetcher final : public PublicIPLookupSwitch {
public:
    using Completion = std::function<void(MetricState<std::string>)>;
    // Performs one lookup and calls the completion once with its result, on any thread.
    using Transport = std::function<void(Completion)>;

    static constexpr double refreshInterval = 1800.0;  // after a lookup that succeeded
    static constexpr double retryInterval = 120.0;     // after one that failed, or while pending
    static constexpr std::string_view disabledMessage = "Public IP lookup is off";
    // The service asked unless another endpoint is configured.
    static constexpr std::string_view defaultEndpoint = "https://api.ipify.org";
    // No address comes anywhere near this; a longer reply is cut off and refused.
    static constexpr size_t maxReplyBytes = 4096;

    explicit PublicIPFetcher(Transport transport);
    ~PublicIPFetcher() override;
    PublicIPFetcher(const PublicIPFetcher&) = delete;
    PublicIPFetcher& operator=(const PublicIPFetcher&) = delete;

    void setEnabled(bool enabled) override;
    // Starts a lookup when one is due; returns at once.
    void refreshIfDue();
    MetricState<std::string> currentState() const;

    // The transport that asks `endpoint` over `client`: a GET with "User-Agent"
    // "Rezavodi" and "Accept" "text/plain", a 10-second request and a 15-second
    // resource time-out, its reply judged by the rules of interpret().
    static Transport httpTransport(std::string endpoint, std::shared_ptr<HTTPSClient> client);
    // The same over the system's HTTPS client.
    static Transport httpTransport(std::string endpoint = std::string(defaultEndpoint));

private:
    struct Shared {
        mutable std::mutex lock;  // guards every field below
        bool isEnabled = false;
        MetricState<std::string> state = MetricFailure::unsupported(std::string(disabledMessage));
        std::optional<Instant> lastAttempt;
        bool isFetching = false;
        uint64_t generation = 0;
    };

    static MetricState<std::string> interpret(const HTTPSReply& reply);
    static bool isIPAddress(std::string_view text);
    static bool isDueLocked(const Shared& shared);
    static void finish(Shared& shared, MetricState<std::string> result, uint64_t generation);

    // Completions hold `shared_` weakly, so a reply after the fetcher is gone is dropped.
    std::shared_ptr<Shared> shared_;
    Transport transport_;  // declared last: destroyed first, ending its transfers
};

}  // namespace corvane
