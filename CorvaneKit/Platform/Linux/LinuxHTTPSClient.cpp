/*
 * Runs HTTPS GET requests through libcurl's multi interface on one worker thread. On first use,
 * get() loads the library, makes the multi handle and starts the worker; after that it only queues
 * each request under the mutex and wakes the worker. run() turns queued requests into easy handles
 * and drives them with multi_perform. It turns each finished transfer into a reply for its
 * completion. A Transfer owns one request's easy handle, header list, body and error buffer. It
 * lives on the heap so that libcurl's pointers into it stay valid.
 */
#include "CorvaneKit/Platform/Linux/LinuxHTTPSClient.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <system_error>

#include "CorvaneKit/Platform/Linux/CurlLibrary.h"

namespace corvane {

namespace {

// Rounds to whole milliseconds: 1.5 gives 1500 and 0.0004 gives 0. Zero, negative and NaN all give
// 0, which libcurl takes as its default connect time-out and as no limit on the whole transfer.
long milliseconds(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<long>(std::llround(seconds * 1000.0));
}

// Not copyable, because libcurl holds this object's address as write data and the address of
// errorText as its error buffer.
struct Transfer {
    const CurlLibrary& curl;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HTTPSClient::Completion completion;
    size_t maxBodyBytes = 0;
    std::string body;
    bool bodyTooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    explicit Transfer(const CurlLibrary& library) : curl(library) {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy != nullptr) curl.easy_cleanup(easy);
        if (headers != nullptr) curl.slist_free_all(headers);
    }
};

// room is what is left under maxBodyBytes, and it is 0 once the body has reached the limit.
// Returning less than the length makes libcurl abort with a write error, which bodyTooLarge lets
// replyOf() accept. Example: with a limit of 10, 8 bytes held and 5 arriving, 2 are kept and the
// transfer ends.
size_t receive(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t length = size * count;
    const size_t room = transfer->maxBodyBytes - std::min(transfer->maxBodyBytes, transfer->body.size());
    if (length > room) {
        // Keep what fits and end the transfer: a longer body is no answer we want.
        transfer->body.append(data, room);
        transfer->bodyTooLarge = true;
        return 0;
    }
    transfer->body.append(data, length);
    return length;
}

std::unique_ptr<Transfer> makeTransfer(const CurlLibrary& curl, const HTTPSRequest& request,
                                       HTTPSClient::Completion completion,
                                       const std::optional<std::string>& certificateAuthorityPath) {
    auto transfer = std::make_unique<Transfer>(curl);
    transfer->completion = std::move(completion);
    transfer->maxBodyBytes = request.maxBodyBytes;
    transfer->easy = curl.easy_init();
    CURL* easy = transfer->easy;
    // A transfer without a handle goes back to run(), which answers that request with an error.
    if (easy == nullptr) return transfer;
    for (const auto& [name, value] : request.headers)
        transfer->headers = curl.slist_append(transfer->headers, (name + ": " + value).c_str());

    curl.easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // HTTPS and nothing else, also where a redirect leads.
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (certificateAuthorityPath) curl.easy_setopt(easy, CURLOPT_CAINFO, certificateAuthorityPath->c_str());
    // The cookie engine stays off: no cookie file or jar is ever named.
    curl.easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent.c_str());
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    // The request time-out bounds the connection and any silence while
    // receiving; the resource time-out bounds the whole exchange.
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(request.requestTimeout));
    // Together these end a transfer that moves less than 1 byte a second for the request time-out
    // in whole seconds, at least one: 2.5 s gives 2 and 0.4 s gives 1.
    curl.easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, milliseconds(request.requestTimeout) / 1000));
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(request.resourceTimeout));
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &receive);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    return transfer;
}

HTTPSReply replyOf(Transfer& transfer, CURLcode result) {
    const CurlLibrary& curl = transfer.curl;
    HTTPSReply reply;
    // A write error caused by the body limit still counts as an answer with status, kept body and
    // bodyTooLarge. Any other failure gives only error text: the buffer's detail if libcurl filled
    // it, or else the generic text for the code.
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && transfer.bodyTooLarge)) {
        reply.error = transfer.errorText[0] != '\0' ? std::string(transfer.errorText) : curl.easy_strerror(result);
        return reply;
    }
    long status = 0;
    curl.easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    // A status of 0 means that no response code came, so it is not copied.
    if (status != 0) reply.statusCode = status;
    reply.body = std::move(transfer.body);
    reply.bodyTooLarge = transfer.bodyTooLarge;
    return reply;
}

}  // namespace

LinuxHTTPSClient::LinuxHTTPSClient(Options options) : options_(std::move(options)) {}

// stopping_ is set under the lock so run() sees it on its next pass, and the wakeup cuts its
// one-second poll short so the join does not wait.
LinuxHTTPSClient::~LinuxHTTPSClient() {
    void* multi = nullptr;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        multi = multi_;
    }
    if (multi != nullptr) curl_->multi_wakeup(static_cast<CURLM*>(multi));
    if (worker_.joinable()) worker_.join();
    // The multi handle is freed only after the worker has detached its easy handles and returned.
    if (multi_ != nullptr) curl_->multi_cleanup(static_cast<CURLM*>(multi_));
}

void LinuxHTTPSClient::get(HTTPSRequest request, Completion completion) {
    void* multi = nullptr;
    bool started = false;
    std::string why = "could not start the request";
    {
        std::lock_guard lock(mutex_);
        // Start-up runs only while there is no multi handle, so a failed load or a failed thread
        // start is tried again on the next request.
        if (!stopping_ && multi_ == nullptr) {
            std::string missing;
            curl_ = CurlLibrary::load(&missing);
            if (curl_ == nullptr) why += ": " + missing;
            multi_ = curl_ != nullptr ? curl_->multi_init() : nullptr;
            if (multi_ != nullptr) {
                try {
                    worker_ = std::thread([this] { run(); });
                } catch (const std::system_error&) {
                    // A multi handle with no worker would never be served, so it is freed and the
                    // request falls through to the error reply.
                    curl_->multi_cleanup(static_cast<CURLM*>(multi_));
                    multi_ = nullptr;
                }
            }
        }
        if (!stopping_ && multi_ != nullptr) {
            queue_.push_back({std::move(request), std::move(completion)});
            multi = multi_;
            started = true;
        }
    }
    if (started) {
        curl_->multi_wakeup(static_cast<CURLM*>(multi));
        return;
    }
    // A request that cannot even start still gets its answer, or its caller would wait forever.
    HTTPSReply reply;
    reply.error = why;
    // The completion runs here, on the caller's thread.
    if (completion) completion(std::move(reply));
}

void LinuxHTTPSClient::run() {
    auto* multi = static_cast<CURLM*>(multi_);  // set before the worker started, never changed
    const CurlLibrary& curl = *curl_;
    // The map is keyed by easy handle, so a finished message finds its Transfer; it owns every
    // transfer added to the multi handle.
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
    for (;;) {
        std::deque<Pending> arrived;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            // The swap takes every queued request at once and releases the lock before any libcurl
            // work or completion.
            arrived.swap(queue_);
        }
        for (auto& pending : arrived) {
            auto transfer = makeTransfer(curl, pending.request, std::move(pending.completion), options_.certificateAuthorityPath);
            if (transfer->easy == nullptr || curl.multi_add_handle(multi, transfer->easy) != CURLM_OK) {
                HTTPSReply reply;
                reply.error = "could not start the request";
                if (transfer->completion) transfer->completion(std::move(reply));
                continue;
            }
            CURL* easy = transfer->easy;
            transfers.emplace(easy, std::move(transfer));
        }
        int running = 0;
        // Advances every running transfer; libcurl then reports the finished ones through
        // multi_info_read.
        curl.multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl.multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            auto it = transfers.find(easy);
            // The handle leaves the multi set before its Transfer, whose destructor frees it, is
            // destroyed.
            curl.multi_remove_handle(multi, easy);
            if (it == transfers.end()) continue;
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            transfers.erase(it);
            HTTPSReply reply = replyOf(*transfer, result);
            if (transfer->completion) transfer->completion(std::move(reply));
        }
        // Waits up to one second for socket activity or for a multi_wakeup() from get() or the
        // destructor.
        curl.multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Detaches the remaining handles before the map frees them; their completions never run.
    for (auto& [easy, transfer] : transfers) curl.multi_remove_handle(multi, easy);
}

}  // namespace corvane
