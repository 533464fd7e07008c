/*
 * Serves HTTPS on a free loopback port using a self-signed P-256 certificate built in memory and
 * written as PEM into a fresh temporary directory. An acceptor thread polls the listener together
 * with a stop pipe and starts one serving thread per connection. Each serving thread completes the
 * TLS handshake and reads one request head, records it, waits while the server is held, then
 * writes the current scripted reply and closes. The recorded heads, the reply, the hold and stop
 * flags and the connection count share one mutex. One condition variable wakes both test-side
 * waiters and held connections.
 */
#pragma once

// A small HTTPS server on 127.0.0.1 for the public-address lookup tests: it makes
// its own self-signed certificate (for 127.0.0.1), writes it to a file the client
// can trust, and answers every request with one scripted response, optionally
// held back until the test releases it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace corvane::testing {

class LoopbackHTTPSServer {
public:
    LoopbackHTTPSServer() {
        ::signal(SIGPIPE, SIG_IGN);  // a client that hangs up early must not end the test program
        // The certificate and key must exist before the TLS context is built, because the next
        // lines install both into it.
        makeCertificate();
        context_ = SSL_CTX_new(TLS_server_method());
        if (context_ == nullptr || SSL_CTX_use_certificate(context_, certificate_) != 1 ||
            SSL_CTX_use_PrivateKey(context_, key_) != 1)
            throw std::runtime_error("TLS context");
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // Only family and host are set, so the zero port asks the kernel for a free one;
        // getsockname then reads the chosen port back into the same struct.
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("loopback listener");
        port_ = ntohs(address.sin_port);
        // The pipe's read end is polled beside the listener so the destructor can wake the
        // acceptor out of its unbounded poll.
        if (::pipe(stopPipe_) != 0) throw std::runtime_error("pipe");
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~LoopbackHTTPSServer() {
        {
            std::lock_guard lock(mutex_);
            // stopping_ lets connections blocked by hold() finish without a release, so the joins
            // below cannot hang on them.
            stopping_ = true;
        }
        changed_.notify_all();
        (void)!::write(stopPipe_[1], "x", 1);
        // The acceptor is joined first because it is the only thread that appends to connections_;
        // once it returns, the vector no longer changes while it is walked.
        acceptor_.join();
        for (auto& connection : connections_) connection.join();
        ::close(listener_);
        ::close(stopPipe_[0]);
        ::close(stopPipe_[1]);
        SSL_CTX_free(context_);
        X509_free(certificate_);
        EVP_PKEY_free(key_);
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(directory_, ignored);
    }

    LoopbackHTTPSServer(const LoopbackHTTPSServer&) = delete;
    LoopbackHTTPSServer& operator=(const LoopbackHTTPSServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& scheme = "https", const std::string& path = "/") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The file of the certificate, to be trusted by the client.
    std::string certificatePath() const { return (directory_ / "loopback.pem").string(); }

    static std::string response(int status, const std::string& body, const std::string& extraHeaders = {}) {
        // Content-Length is the body's byte size, e.g. response(404, "no") gives "Content-Length:
        // 2". extraHeaders lands just before the blank line, so each header in it needs its own
        // trailing CRLF. The reason phrase is always "Status".
        return "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Type: text/plain\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
    }

    void setResponse(std::string raw) {
        std::lock_guard lock(mutex_);
        // The text is sent byte for byte. It is read only when a connection replies, so a change
        // made while held also reaches connections already waiting.
        response_ = std::move(raw);
    }
    // While held, requests are read and recorded but not answered.
    void hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            // Release is the other half of hold(); the notify after the lock is dropped wakes
            // every held connection, and each then copies the current response_.
            held_ = false;
        }
        changed_.notify_all();
    }

    // Every request head received so far, in order.
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int accepted() const {
        std::lock_guard lock(mutex_);
        // Counts TCP connections taken from the listener, including ones whose TLS handshake fails
        // and so never record a request.
        return accepted_;
    }
    // Waits for the n-th request to arrive (the client runs on its own thread).
    bool waitForRequests(size_t count) {
        std::unique_lock lock(mutex_);
        // Returns false if fewer than count heads have arrived after 20 seconds; a count already
        // reached, including 0, returns true at once.
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return requests_.size() >= count; });
    }

private:
    void makeCertificate() {
        char pattern[] = "/tmp/loopback-https-XXXXXX";
        // mkdtemp rewrites the XXXXXX in the buffer itself, so directory_ is taken from it only
        // after success.
        if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
        directory_ = pattern;
        key_ = EVP_EC_gen("P-256");
        certificate_ = X509_new();
        if (key_ == nullptr || certificate_ == nullptr) throw std::runtime_error("key");
        // Version value 2 means X.509 v3, which the extensions added below need.
        X509_set_version(certificate_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
        // Validity runs from an hour before now to a day after.
        X509_gmtime_adj(X509_getm_notBefore(certificate_), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate_), 86400);
        X509_set_pubkey(certificate_, key_);
        X509_NAME* name = X509_get_subject_name(certificate_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(certificate_, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        // Passing the certificate as both issuer and subject lets the subject key identifier be
        // hashed from its own public key.
        X509V3_set_ctx(&context, certificate_, certificate_, nullptr, nullptr, 0);
        const std::pair<int, const char*> extensions[] = {
            {NID_basic_constraints, "critical,CA:TRUE"},
            {NID_key_usage, "critical,digitalSignature,keyCertSign"},
            {NID_subject_alt_name, "IP:127.0.0.1"},
            {NID_subject_key_identifier, "hash"},
        };
        for (const auto& [nid, value] : extensions) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
            if (extension == nullptr) throw std::runtime_error("certificate extension");
            // X509_add_ext stores its own copy, so the local extension is freed on every pass.
            X509_add_ext(certificate_, extension, -1);
            X509_EXTENSION_free(extension);
        }
        if (X509_sign(certificate_, key_, EVP_sha256()) == 0) throw std::runtime_error("sign");
        FILE* file = std::fopen(certificatePath().c_str(), "w");
        if (file == nullptr) throw std::runtime_error("certificate file");
        PEM_write_X509(file, certificate_);
        std::fclose(file);
    }

    void acceptLoop() {
        for (;;) {
            pollfd fds[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
            // A failed poll, such as one interrupted by a signal, is simply retried.
            if (::poll(fds, 2, -1) < 0) continue;
            // The stop pipe is checked before accepting, so a pending connection cannot delay
            // shutdown.
            if (fds[1].revents != 0) return;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::lock_guard lock(mutex_);
            ++accepted_;
            connections_.emplace_back([this, client] { serve(client); });
        }
    }

    void serve(int client) {
        // The 20-second receive timeout makes a silent client fail SSL_accept or SSL_read, so its
        // thread does not block the destructor's join forever.
        timeval timeout{20, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        SSL* ssl = SSL_new(context_);
        SSL_set_fd(ssl, client);
        if (SSL_accept(ssl) == 1) {
            std::string head;
            char buffer[1024];
            // Reads until the blank line that ends the head. Body bytes that came in the same
            // reads stay in head. A read error or a closed connection leaves head partial or
            // empty, and it is still recorded.
            while (head.find("\r\n\r\n") == std::string::npos) {
                const int n = SSL_read(ssl, buffer, sizeof buffer);
                if (n <= 0) break;
                head.append(buffer, static_cast<size_t>(n));
            }
            std::string reply;
            {
                std::unique_lock lock(mutex_);
                requests_.push_back(head);
                // Waiters are woken before this thread may block on the hold, so a test can see
                // the request while its reply is withheld.
                changed_.notify_all();
                changed_.wait(lock, [&] { return !held_ || stopping_; });
                // Copied under the lock so setResponse can run while the write below is in
                // progress.
                reply = response_;
            }
            size_t sent = 0;
            // SSL_write may send less than asked, so the loop resumes at sent until all bytes are
            // out or a write fails.
            while (sent < reply.size()) {
                const int n = SSL_write(ssl, reply.data() + sent, static_cast<int>(reply.size() - sent));
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        ::close(client);
    }

    std::filesystem::path directory_;
    EVP_PKEY* key_ = nullptr;
    X509* certificate_ = nullptr;
    SSL_CTX* context_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    int stopPipe_[2] = {-1, -1};
    std::thread acceptor_;

    // Mutable so the const readers requests() and accepted() can lock it.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> connections_;
    std::vector<std::string> requests_;
    // The reply used until setResponse is called: status 200 with a one-line text body.
    std::string response_ = response(200, "203.0.113.7\n");
    bool held_ = false;
    bool stopping_ = false;
    int accepted_ = 0;
};

}  // namespace corvane::testing
