#pragma once

#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <QProcess>
#include <QStringList>

#include "CorvaneKit/Update/ArchiveSignature.h"
#include "tests/Support/EventLoopPoll.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane::testing {

// A loopback HTTPS server with a certificate made for this test, and a signing
// key of the test's own. The files it serves are written into `folder()`;
// "/trickle/NAME" sends the file NAME at two bytes a second.
class LoopbackUpdateServer {
public:
    LoopbackUpdateServer() {
        if (sodium_init() < 0) return;
        crypto_sign_keypair(publicKey_.data(), secretKey_);
        certificate_ = directory_.path() / "certificate.pem";
        const auto key = directory_.path() / "key.pem";
        std::filesystem::create_directories(folder());
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                  "-keyout", QString::fromStdString(key.string()), "-out",
                                  QString::fromStdString(certificate_.string()), "-days", "2", "-subj", "/CN=127.0.0.1",
                                  "-addext", "subjectAltName=IP:127.0.0.1"});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) return;
        server_.setProgram("/usr/bin/python3");
        server_.setArguments({QString::fromUtf8(CORVANE_TEST_FIXTURES "/update_server.py"),
                              QString::fromStdString(folder().string()), QString::fromStdString(certificate_.string()),
                              QString::fromStdString(key.string()),
                              QString::fromStdString((directory_.path() / "trickle.log").string())});
        server_.start();
        // The port is the server's first line: it listens from then on.
        std::string line;
        pollUntil(30, [&] {
            line += server_.readAllStandardOutput().toStdString();
            return line.find('\n') != std::string::npos || server_.state() == QProcess::NotRunning;
        });
        if (line.find('\n') != std::string::npos) port_ = std::stoi(line);
    }
    ~LoopbackUpdateServer() {
        server_.closeWriteChannel();  // the server ends when its input closes
        if (!server_.waitForFinished(10000)) server_.kill();
        server_.waitForFinished(10000);
    }
    LoopbackUpdateServer(const LoopbackUpdateServer&) = delete;
    LoopbackUpdateServer& operator=(const LoopbackUpdateServer&) = delete;

    bool isRunning() const { return port_ > 0; }
    std::filesystem::path folder() const { return directory_.path() / "served"; }
    const std::filesystem::path& certificate() const { return certificate_; }
    const ArchiveSignature::PublicKey& publicKey() const { return publicKey_; }
    std::string url(const std::string& name) const { return "https://127.0.0.1:" + std::to_string(port_) + "/" + name; }
    std::string plainURL(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
    }

    // The base64 signature of the update `build` with `archive`, as a feed carries it.
    std::string signUpdate(const std::string& build, const std::string& archive) const {
        return sign(ArchiveSignature::signedText(build, archive));
    }

    // The base64 signature of `bytes` with the test's key.
    std::string sign(const std::string& bytes) const {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             secretKey_);
        char text[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
        sodium_bin2base64(text, sizeof text, signature, sizeof signature, sodium_base64_VARIANT_ORIGINAL);
        return text;
    }

    void serve(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder() / name, std::ios::binary | std::ios::trunc) << bytes;
    }

    // What the server wrote of its trickled answers ("/trickle/NAME"): a line
    // "started NAME" when one began, "ended NAME" when the client went away.
    std::string trickleLog() const {
        std::ifstream in(directory_.path() / "trickle.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    TemporaryDirectory directory_;
    std::filesystem::path certificate_;
    ArchiveSignature::PublicKey publicKey_{};
    unsigned char secretKey_[crypto_sign_SECRETKEYBYTES] = {};
    QProcess server_;
    int port_ = 0;
};

}  // namespace corvane::testing
