/*
 * Implements the switchable public-address lookup. setEnabled flips the state and bumps a
 * generation. refreshIfDue marks a fetch as running under the lock and hands a completion to the
 * transport. finish stores the result only when that generation still matches. All mutable state
 * lives in the Shared block behind one mutex, which completions reach through a weak pointer. The
 * HTTP transport turns each reply into a state through interpret, which accepts only a valid UTF-8
 * body that, once trimmed, parses as an IPv4 or IPv6 address.
 */
#include "CorvaneKit/Collectors/PublicIPFetcher.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include "CorvaneKit/Model/UTF8.h"
#include "CorvaneKit/Platform/Linux/LinuxHTTPSClient.h"

namespace corvane {

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

PublicIPFetcher::PublicIPFetcher(Transport transport)
    : shared_(std::make_shared<Shared>()), transport_(std::move(transport)) {}

PublicIPFetcher::~PublicIPFetcher() = default;

void PublicIPFetcher::setEnabled(bool enabled) {
    std::lock_guard guard(shared_->lock);
    // Repeating the current setting changes nothing, so a lookup in flight keeps its generation
    // and its reply still lands.
    if (shared_->isEnabled == enabled) return;
    shared_->isEnabled = enabled;
    // Bumping the generation makes finish drop any reply to a lookup started before this switch.
    // Clearing lastAttempt and isFetching lets the next refreshIfDue start a lookup at once when
    // enabled.
    shared_->generation += 1;
    shared_->lastAttempt.reset();
    shared_->isFetching = false;
    shared_->state = enabled ? MetricState<std::string>::pending()
                             : MetricState<std::string>(MetricFailure::unsupported(std::string(disabledMessage)));
}

void PublicIPFetcher::refreshIfDue() {
    uint64_t generation = 0;
    {
        std::lock_guard guard(shared_->lock);
        // The due check and the flag are set under the same lock, so two callers cannot both start
        // a lookup.
        if (!shared_->isEnabled || shared_->isFetching || !isDueLocked(*shared_)) return;
        shared_->isFetching = true;
        shared_->lastAttempt = Monotonic::now();
        generation = shared_->generation;
    }
    if (!transport_) return;
    // The completion holds only a weak reference and the captured generation. If the fetcher is
    // gone the reply is discarded, and if it was switched since, finish ignores it.
    std::weak_ptr<Shared> weak = shared_;
    transport_([weak, generation](MetricState<std::string> result) {
        if (auto shared = weak.lock()) finish(*shared, std::move(result), generation);
    });
}

MetricState<std::string> PublicIPFetcher::currentState() const {
    std::lock_guard guard(shared_->lock);
    return shared_->state;
}

bool PublicIPFetcher::isDueLocked(const Shared& shared) {
    // With no attempt on record a lookup is due at once. Otherwise 1800 seconds must pass after a
    // success, and 120 seconds after a failure or while the state is pending.
    if (!shared.lastAttempt) return true;
    const double interval = shared.state.isAvailable() ? refreshInterval : retryInterval;
    return Monotonic::seconds(*shared.lastAttempt) >= interval;
}

void PublicIPFetcher::finish(Shared& shared, MetricState<std::string> result, uint64_t generation) {
    std::lock_guard guard(shared.lock);
    // A stale or disabled reply changes nothing, leaving isFetching as setEnabled set it.
    if (generation != shared.generation || !shared.isEnabled) return;
    shared.isFetching = false;
    shared.state = std::move(result);
}

MetricState<std::string> PublicIPFetcher::interpret(const HTTPSReply& reply) {
    // Checks run in order: transport error, then HTTP status (a reply without a status passes),
    // then the size cap, then the body. A missing or non-UTF-8 body counts as no address.
    if (reply.error) return MetricFailure::failed("could not reach the lookup service: " + *reply.error);
    if (reply.statusCode && (*reply.statusCode < 200 || *reply.statusCode > 299))
        return MetricFailure::failed("the lookup service answered HTTP " + std::to_string(*reply.statusCode));
    // A body cut off at the size cap is far longer than any address.
    if (reply.bodyTooLarge) return MetricFailure::failed("the reply was not an IP address");
    if (reply.body && utf8::isValid(std::span(reinterpret_cast<const uint8_t*>(reply.body->data()), reply.body->size()))) {
        const std::string_view text = trimmed(*reply.body);
        if (isIPAddress(text)) return std::string(text);
        return MetricFailure::failed("the reply was not an IP address");
    }
    return MetricFailure::failed("the lookup service returned no address");
}

bool PublicIPFetcher::isIPAddress(std::string_view text) {
    // Refuses empty text, more than 63 bytes, or an embedded NUL. A NUL would end the copied C
    // string early, so text after it would never be checked.
    if (text.empty() || text.size() > 63 || text.find('\0') != std::string_view::npos) return false;
    const std::string address(text);  // inet_pton needs the terminating NUL
    in6_addr buffer{};
    // in6_addr is large enough for either family's result. The text is tried as IPv4 first, then
    // IPv6, and only an exact parse (return value 1) counts.
    return ::inet_pton(AF_INET, address.c_str(), &buffer) == 1 || ::inet_pton(AF_INET6, address.c_str(), &buffer) == 1;
}

PublicIPFetcher::Transport PublicIPFetcher::httpTransport(std::string endpoint, std::shared_ptr<HTTPSClient> client) {
    // The endpoint and client are moved into the transport, so every call reuses the same client.
    // The completion is moved into the reply handler and called with interpret's verdict.
    return [endpoint = std::move(endpoint), client = std::move(client)](Completion completion) {
        HTTPSRequest request;
        request.url = endpoint;
        request.userAgent = "Rezavodi";
        request.headers = {{"Accept", "text/plain"}};
        request.requestTimeout = 10;
        request.resourceTimeout = 15;
        request.maxBodyBytes = maxReplyBytes;
        client->get(std::move(request), [completion = std::move(completion)](HTTPSReply reply) {
            completion(interpret(reply));
        });
    };
}

PublicIPFetcher::Transport PublicIPFetcher::httpTransport(std::string endpoint) {
    return httpTransport(std::move(endpoint), std::make_shared<LinuxHTTPSClient>());
}

}  // namespace corvane
