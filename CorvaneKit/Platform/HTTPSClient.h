#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

// One GET over HTTPS. Only https addresses are fetched, redirects included;
// the server's certificate is always verified; no cookies are sent or kept.
struct HTTPSRequest {
    std::string url;
    std::string userAgent;
    std::vector<std::pair<std::string, std::string>> headers;
    double requestTimeout = 60;   // seconds to connect, and the longest silence while receiving
    double resourceTimeout = 0;   // seconds for the whole exchange; 0 for no limit
    size_t maxBodyBytes = 65536;  // a longer body is cut off there and flagged
};

// What came back: a transport failure, or a response with its status and body.
struct HTTPSReply {
    std::optional<std::string> error;    // why no response arrived, as the system words it
    std::optional<int64_t> statusCode;   // the HTTP status, when a response arrived
    std::optional<std::string> body;     // the body's bytes, when a response arrived
    bool bodyTooLarge = false;           // the body went past maxBodyBytes and was cut off

    bool operator==(const HTTPSReply&) const = default;
};

class HTTPSClient {
public:
    using Completion = std::function<void(HTTPSReply)>;

    virtual ~HTTPSClient() = default;
    // Starts the request and returns at once. The completion runs once, later,
    // on the client's own thread; it does not run when the client is destroyed
    // before the request ends.
    virtual void get(HTTPSRequest request, Completion completion) = 0;
};

}  // namespace corvane
