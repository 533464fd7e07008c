/*
 * Tests a public IP fetcher that runs one lookup at a time through an injected transport and
 * decides its state from a switch, a generation count and a virtual clock. A manual transport
 * queues completions so tests can answer lookups late, out of order, or after the fetcher is gone.
 * A scripted HTTPS client checks how each HTTP reply is judged and what request is sent. Loopback
 * tests run the real Linux HTTPS client against a local server, using a thread-safe result log to
 * wait for replies that arrive on the client's thread.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "CorvaneKit/Collectors/PublicIPFetcher.h"
#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Platform/Linux/LinuxHTTPSClient.h"
#include "LoopbackHTTPSServer.h"

namespace corvane {
namespace {

using State = MetricState<std::string>;

// Wraps a failure message in a failed state so cases read briefly.
State failed(std::string text) { return MetricFailure::failed(std::move(text)); }
// The state the fetcher reports while switched off.
const State offState = MetricFailure::unsupported("Public IP lookup is off");

// A transport whose lookups the test completes by hand, in any order.
struct ManualTransport {
    // Held through a shared_ptr so the transport lambda keeps the queue alive after the
    // ManualTransport or the fetcher is gone.
    std::shared_ptr<std::deque<PublicIPFetcher::Completion>> calls =
        std::make_shared<std::deque<PublicIPFetcher::Completion>>();

    // Each lookup the fetcher starts only queues its completion; nothing is answered until a test
    // calls complete.
    PublicIPFetcher::Transport transport() const {
        return [calls = calls](PublicIPFetcher::Completion completion) { calls->push_back(std::move(completion)); };
    }
    size_t started() const { return calls->size(); }
    // Completes the index-th lookup started.
    void complete(size_t index, State result) const { (*calls)[index](std::move(result)); }
};

class PublicIPFetcherTest : public ::testing::Test {
protected:
    VirtualTime time;
    ManualTransport lookups;
    // Declared after time and lookups, so both exist before the fetcher is built.
    PublicIPFetcher fetcher{lookups.transport()};
};

TEST_F(PublicIPFetcherTest, StartsSwitchedOffAndLooksNothingUp) {
    EXPECT_EQ(fetcher.currentState(), offState);
    fetcher.refreshIfDue();
    EXPECT_EQ(lookups.started(), 0u);
}

// While enabled with no address yet, the state is pending. A second refreshIfDue does not start
// another lookup while one is running.
TEST_F(PublicIPFetcherTest, SwitchingOnLooksUpOnceAtATime) {
    fetcher.setEnabled(true);
    fetcher.setEnabled(true);  // no change: no new generation
    EXPECT_EQ(fetcher.currentState(), State::pending());
    fetcher.refreshIfDue();
    fetcher.refreshIfDue();
    ASSERT_EQ(lookups.started(), 1u);
    // The repeated switch did not invalidate the lookup under way.
    lookups.complete(0, std::string("203.0.113.7"));
    EXPECT_EQ(fetcher.currentState(), State(std::string("203.0.113.7")));
}

// The next refresh falls due 1800 s after the successful lookup began, not after its reply: 5 +
// 1794.9 = 1799.9 s is not due, 1800 s is.
TEST_F(PublicIPFetcherTest, RefreshesHalfAnHourAfterASuccessAndAFailureReplacesTheAddress) {
    fetcher.setEnabled(true);
    fetcher.refreshIfDue();
    time.advance(5);
    lookups.complete(0, std::string("198.51.100.4"));
    time.advance(1794.9);  // 1799.9 s after the start of the lookup
    fetcher.refreshIfDue();
    EXPECT_EQ(lookups.started(), 1u);
    EXPECT_EQ(fetcher.currentState(), State(std::string("198.51.100.4")));
    // Now 1800 s after the start, so a second lookup begins.
    time.advance(0.1);
    fetcher.refreshIfDue();
    ASSERT_EQ(lookups.started(), 2u);
    // While the refresh runs the old address stays; its failure replaces it.
    EXPECT_EQ(fetcher.currentState(), State(std::string("198.51.100.4")));
    lookups.complete(1, failed("the lookup service answered HTTP 503"));
    EXPECT_EQ(fetcher.currentState(), failed("the lookup service answered HTTP 503"));
}

// After a failure the retry falls due 120 s after the lookup began: 10 + 109.9 = 119.9 s is too
// soon, 120 s is due.
TEST_F(PublicIPFetcherTest, RetriesTwoMinutesAfterAFailedStart) {
    fetcher.setEnabled(true);
    fetcher.refreshIfDue();
    time.advance(10);
    lookups.complete(0, failed("the lookup service answered HTTP 503"));
    time.advance(109.9);
    fetcher.refreshIfDue();
    EXPECT_EQ(lookups.started(), 1u);
    time.advance(0.1);
    fetcher.refreshIfDue();
    EXPECT_EQ(lookups.started(), 2u);
}

TEST_F(PublicIPFetcherTest, ALateReplyAfterSwitchingOffIsDropped) {
    fetcher.setEnabled(true);
    fetcher.refreshIfDue();
    // Switching off shows the off state at once and makes the reply of the lookup under way stale.
    fetcher.setEnabled(false);
    EXPECT_EQ(fetcher.currentState(), offState);
    lookups.complete(0, std::string("203.0.113.7"));
    EXPECT_EQ(fetcher.currentState(), offState);

    // Off and on again while a lookup runs: pending, a fresh lookup starts at
    // once, and only its reply counts.
    fetcher.setEnabled(true);
    fetcher.refreshIfDue();
    fetcher.setEnabled(false);
    fetcher.setEnabled(true);
    EXPECT_EQ(fetcher.currentState(), State::pending());
    fetcher.refreshIfDue();
    // Lookup 1 belongs to the generation ended by the off/on switch, so its reply is ignored; only
    // lookup 2's reply is taken.
    ASSERT_EQ(lookups.started(), 3u);
    lookups.complete(1, std::string("192.0.2.1"));
    EXPECT_EQ(fetcher.currentState(), State::pending());
    lookups.complete(2, std::string("192.0.2.2"));
    EXPECT_EQ(fetcher.currentState(), State(std::string("192.0.2.2")));
}

// The transport's queue outlives the fetcher, so a completion runs after the fetcher's
// destruction.
TEST(PublicIPFetcherLifetimeTest, AReplyAfterTheFetcherIsGoneIsHarmless) {
    ManualTransport lookups;
    {
        PublicIPFetcher fetcher(lookups.transport());
        fetcher.setEnabled(true);
        fetcher.refreshIfDue();
    }
    ASSERT_EQ(lookups.started(), 1u);
    lookups.complete(0, std::string("203.0.113.7"));  // must neither crash nor touch freed memory
    SUCCEED();
}

// An HTTPS client that answers every request with a scripted reply at once.
class ScriptedHTTPSClient final : public HTTPSClient {
public:
    HTTPSReply reply;
    std::vector<HTTPSRequest> requests;
    // The reply is delivered synchronously, so refreshIfDue has already taken the result when it
    // returns.
    void get(HTTPSRequest request, Completion completion) override {
        requests.push_back(std::move(request));
        completion(reply);
    }
};

// Runs a single lookup against a fixed endpoint and returns the state it leaves. When requests is
// given, it also hands back what was sent.
State lookUpOnce(HTTPSReply reply, std::vector<HTTPSRequest>* requests = nullptr) {
    auto client = std::make_shared<ScriptedHTTPSClient>();
    client->reply = std::move(reply);
    PublicIPFetcher fetcher(PublicIPFetcher::httpTransport("https://lookup.test/ip", client));
    fetcher.setEnabled(true);
    fetcher.refreshIfDue();
    if (requests) *requests = client->requests;
    return fetcher.currentState();
}

TEST(PublicIPFetcherReplyTest, JudgesEachReply) {
    // 63 characters is one below the 64-byte length that is refused.
    const std::string longest(63, '1');
    struct Case {
        const char* what;
        HTTPSReply reply;
        State expected;
    };
    // The rules shown are as follows. A status outside 200–299 fails with that status, judged
    // before the size cap. A reply with no status is accepted. Whitespace around the body is
    // trimmed, and the address is not normalised. An empty, over-long, NUL-bearing or capped body
    // is not an address. A body that is not UTF-8, or no body at all, returns no address.
    const Case cases[] = {
        {"transport error", {.error = "Connection refused"}, failed("could not reach the lookup service: Connection refused")},
        {"server error", {.statusCode = 503, .body = "oops"}, failed("the lookup service answered HTTP 503")},
        {"below 200", {.statusCode = 199, .body = "1.2.3.4"}, failed("the lookup service answered HTTP 199")},
        {"redirect status", {.statusCode = 300, .body = "1.2.3.4"}, failed("the lookup service answered HTTP 300")},
        {"status before size", {.statusCode = 503, .body = "x", .bodyTooLarge = true}, failed("the lookup service answered HTTP 503")},
        {"IPv4 with a newline", {.statusCode = 200, .body = "203.0.113.7\n"}, State(std::string("203.0.113.7"))},
        {"blanks around", {.statusCode = 200, .body = " \t203.0.113.7\r\n"}, State(std::string("203.0.113.7"))},
        {"IPv6 unchanged", {.statusCode = 299, .body = "2001:db8::1"}, State(std::string("2001:db8::1"))},
        {"IPv6 not normalised", {.statusCode = 200, .body = "2001:0db8:0:0::1"}, State(std::string("2001:0db8:0:0::1"))},
        {"no HTTP status", {.body = "192.0.2.9"}, State(std::string("192.0.2.9"))},
        {"a word", {.statusCode = 200, .body = "none"}, failed("the reply was not an IP address")},
        {"empty", {.statusCode = 200, .body = ""}, failed("the reply was not an IP address")},
        {"only blanks", {.statusCode = 200, .body = " \n"}, failed("the reply was not an IP address")},
        {"64 bytes", {.statusCode = 200, .body = longest + "1"}, failed("the reply was not an IP address")},
        {"address then NUL", {.statusCode = 200, .body = std::string("1.2.3.4\0junk", 12)}, failed("the reply was not an IP address")},
        {"cut off at the cap", {.statusCode = 200, .body = "1.2.3.4", .bodyTooLarge = true}, failed("the reply was not an IP address")},
        {"not UTF-8", {.statusCode = 200, .body = "\xff\xfe"}, failed("the lookup service returned no address")},
        {"no body", {.statusCode = 200}, failed("the lookup service returned no address")},
    };
    for (const auto& c : cases) EXPECT_EQ(lookUpOnce(c.reply), c.expected) << c.what;
}

TEST(PublicIPFetcherReplyTest, AsksTheEndpointWithTheHeadersAndLimits) {
    std::vector<HTTPSRequest> requests;
    lookUpOnce({.statusCode = 200, .body = "1.2.3.4"}, &requests);
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.url, "https://lookup.test/ip");
    EXPECT_EQ(request.userAgent, "Rezavodi");
    EXPECT_EQ(request.headers, (std::vector<std::pair<std::string, std::string>>{{"Accept", "text/plain"}}));
    // A 10 s per-request timeout and a 15 s timeout for the whole resource, with the body capped
    // at the fetcher's own maxReplyBytes.
    EXPECT_EQ(request.requestTimeout, 10.0);
    EXPECT_EQ(request.resourceTimeout, 15.0);
    EXPECT_EQ(request.maxBodyBytes, PublicIPFetcher::maxReplyBytes);
}

// MARK: against a loopback HTTPS server

// The results of the lookups, in order of arrival on the client's thread.
class ResultLog {
public:
    // Notifies after the lock is released, so a woken waiter does not block on the mutex again.
    void add(State state) {
        {
            std::lock_guard lock(mutex_);
            results_.push_back(std::move(state));
        }
        changed_.notify_all();
    }
    // Returns false if fewer than count results arrive within patience. A zero patience checks
    // without waiting.
    bool waitFor(size_t count, std::chrono::milliseconds patience = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, patience, [&] { return results_.size() >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<State> results_;
};

class PublicIPFetcherLoopbackTest : public ::testing::Test {
protected:
    // Clears the proxy variables before each test, so no proxy sits between the client and the
    // loopback server.
    void SetUp() override {
        // Loopback traffic must not be sent through a proxy the environment names.
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY"}) ::unsetenv(name);
    }

    // A fetcher over the real HTTPS client that trusts the server's certificate
    // (unless told not to); the log hears each result after the fetcher took it.
    std::unique_ptr<PublicIPFetcher> makeFetcher(std::string endpoint, bool trustServer = true) {
        // Trusting the server's certificate file is what lets the HTTPS handshake with the local
        // test server succeed.
        LinuxHTTPSClient::Options options;
        if (trustServer) options.certificateAuthorityPath = server.certificatePath();
        auto inner = PublicIPFetcher::httpTransport(std::move(endpoint), std::make_shared<LinuxHTTPSClient>(options));
        // Calls the fetcher's completion before logging, so once the log shows a result the
        // fetcher's state already reflects it.
        return std::make_unique<PublicIPFetcher>([inner, log = log](PublicIPFetcher::Completion completion) {
            inner([completion, log](State result) {
                completion(result);
                log->add(std::move(result));
            });
        });
    }

    // resultsSoFar is the number of results the shared log already holds, so the wait is for
    // exactly one more.
    State lookUp(PublicIPFetcher& fetcher, size_t resultsSoFar = 0) {
        fetcher.setEnabled(true);
        fetcher.refreshIfDue();
        EXPECT_TRUE(log->waitFor(resultsSoFar + 1));
        return fetcher.currentState();
    }

    testing::LoopbackHTTPSServer server;
    std::shared_ptr<ResultLog> log = std::make_shared<ResultLog>();
};

TEST_F(PublicIPFetcherLoopbackTest, ReadsTheAddressAndSendsTheHeaders) {
    auto fetcher = makeFetcher(server.url("https", "/ip"));
    EXPECT_EQ(lookUp(*fetcher), State(std::string("203.0.113.7")));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The request must begin with the request line for /ip, and must carry the user agent and
    // Accept headers but no cookie.
    EXPECT_EQ(requests[0].rfind("GET /ip HTTP/1.1\r\n", 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find("\r\nUser-Agent: Rezavodi\r\n"), std::string::npos) << requests[0];
    EXPECT_NE(requests[0].find("\r\nAccept: text/plain\r\n"), std::string::npos) << requests[0];
    EXPECT_EQ(requests[0].find("Cookie"), std::string::npos) << requests[0];
}

TEST_F(PublicIPFetcherLoopbackTest, TurnsBadRepliesIntoFailures) {
    struct Case {
        const char* what;
        std::string response;
        std::string message;
    };
    const Case cases[] = {
        {"server error", testing::LoopbackHTTPSServer::response(503, "busy"), "the lookup service answered HTTP 503"},
        {"not found", testing::LoopbackHTTPSServer::response(404, "203.0.113.7"), "the lookup service answered HTTP 404"},
        {"not an address", testing::LoopbackHTTPSServer::response(200, "<html>hello</html>"), "the reply was not an IP address"},
        // An address padded past the size cap: refused, though trimming would leave a good address.
        {"oversized body", testing::LoopbackHTTPSServer::response(200, "203.0.113.7" + std::string(1 << 20, '\n')),
         "the reply was not an IP address"},
    };
    // The log is shared across cases, so each lookup waits for one more result than the previous
    // one.
    size_t results = 0;
    for (const auto& c : cases) {
        server.setResponse(c.response);
        auto fetcher = makeFetcher(server.url());
        EXPECT_EQ(lookUp(*fetcher, results++), failed(c.message)) << c.what;
    }
}

TEST_F(PublicIPFetcherLoopbackTest, AClosedPortFailsToReach) {
    // A port that was just free: bind, learn it, close.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zero-initialised, so the port is 0 and bind lets the system choose a free loopback port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(probe);

    // Nothing listens on the port after the close, so the connection is refused and reported as an
    // unreachable service.
    auto fetcher = makeFetcher("https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
    const auto state = lookUp(*fetcher);
    ASSERT_NE(state.failure(), nullptr);
    EXPECT_EQ(state.failure()->kind(), MetricFailure::Kind::failed);
    EXPECT_EQ(state.failure()->text().rfind("could not reach the lookup service: ", 0), 0u) << state.failure()->text();
}

TEST_F(PublicIPFetcherLoopbackTest, RefusesPlainHTTPAndAnUntrustedCertificate) {
    // Plain http, directly or by a redirect, is never fetched; nor is a server
    // whose certificate the system does not trust.
    auto plain = makeFetcher(server.url("http"));
    // The server accepts no connection for a plain http URL.
    const auto plainState = lookUp(*plain);
    EXPECT_EQ(server.accepted(), 0);

    // A redirect to plain http yields exactly one request, so the redirect is not followed.
    server.setResponse(testing::LoopbackHTTPSServer::response(302, "", "Location: " + server.url("http") + "\r\n"));
    auto redirected = makeFetcher(server.url());
    const auto redirectedState = lookUp(*redirected, 1);
    EXPECT_EQ(server.requests().size(), 1u);  // the redirect was not followed

    server.setResponse(testing::LoopbackHTTPSServer::response(200, "203.0.113.7"));
    // Without the trusted certificate the handshake fails before any request is sent, so the count
    // stays at 1.
    auto untrusted = makeFetcher(server.url(), false);
    const auto untrustedState = lookUp(*untrusted, 2);
    EXPECT_EQ(server.requests().size(), 1u);  // no request went out over the unverified connection

    for (const auto* state : {&plainState, &redirectedState, &untrustedState}) {
        ASSERT_NE(state->failure(), nullptr);
        EXPECT_EQ(state->failure()->text().rfind("could not reach the lookup service: ", 0), 0u)
            << state->failure()->text();
    }
}

TEST_F(PublicIPFetcherLoopbackTest, SwitchingOffDropsALateReply) {
    // The server holds its reply until release(), leaving the lookup in flight while the fetcher
    // is switched off and on again.
    server.hold();
    server.setResponse(testing::LoopbackHTTPSServer::response(200, "192.0.2.1"));
    auto fetcher = makeFetcher(server.url());
    fetcher->setEnabled(true);
    fetcher->refreshIfDue();
    ASSERT_TRUE(server.waitForRequests(1));
    fetcher->setEnabled(false);
    fetcher->setEnabled(true);
    server.release();
    ASSERT_TRUE(log->waitFor(1));
    // The log shows the reply arrived, but it belonged to the old generation.
    EXPECT_EQ(fetcher->currentState(), State::pending());  // the reply of the old generation was dropped

    server.setResponse(testing::LoopbackHTTPSServer::response(200, "192.0.2.2"));
    // After the re-enable, this call starts the lookup for the new generation.
    fetcher->refreshIfDue();
    ASSERT_TRUE(log->waitFor(2));
    EXPECT_EQ(fetcher->currentState(), State(std::string("192.0.2.2")));
}

TEST_F(PublicIPFetcherLoopbackTest, DestroyingTheFetcherMidLookupEndsItQuietly) {
    server.hold();
    auto fetcher = makeFetcher(server.url());
    fetcher->setEnabled(true);
    fetcher->refreshIfDue();
    ASSERT_TRUE(server.waitForRequests(1));
    fetcher.reset();  // ends the transfer under way and the client's thread; the completion never runs
    server.release();
    // A zero wait checks that the log is still empty and the completion never ran.
    EXPECT_FALSE(log->waitFor(1, std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace corvane
