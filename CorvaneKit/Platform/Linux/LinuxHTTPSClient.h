#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "CorvaneKit/Platform/HTTPSClient.h"

namespace corvane {

struct CurlLibrary;

// HTTPS over libcurl, on a worker thread of its own that the first request
// starts. Transfers run side by side; each completion runs on the worker.
class LinuxHTTPSClient final : public HTTPSClient {
public:
    struct Options {
        // A file of trusted certificates in place of the system's; for tests
        // that talk to a server of their own.
        std::optional<std::string> certificateAuthorityPath;
    };

    explicit LinuxHTTPSClient(Options options = {});
    // Ends the transfers under way without running their completions.
    ~LinuxHTTPSClient() override;
    LinuxHTTPSClient(const LinuxHTTPSClient&) = delete;
    LinuxHTTPSClient& operator=(const LinuxHTTPSClient&) = delete;

    void get(HTTPSRequest request, Completion completion) override;

private:
    struct Pending {
        HTTPSRequest request;
        Completion completion;
    };
    void run();

    const Options options_;
    std::mutex mutex_;  // guards the three fields below
    std::deque<Pending> queue_;
    bool stopping_ = false;
    const CurlLibrary* curl_ = nullptr;  // loaded with the first request
    void* multi_ = nullptr;  // the transfer set (CURLM), made with the worker
    std::thread worker_;
};

}  // namespace corvane
