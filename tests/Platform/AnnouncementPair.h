#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

#include "CorvaneKit/Platform/Linux/NetlinkChangeWatch.h"

namespace corvane::testing {

// A change watch over one end of a datagram socket pair, with the test playing
// the kernel at the other end: `announce()` sends what a change would.
class AnnouncementPair {
public:
    AnnouncementPair() {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, ends) != 0) throw std::runtime_error("socketpair failed");
        watchEnd_ = ends[0];
        kernelEnd_ = ends[1];
    }
    ~AnnouncementPair() {
        if (watchEnd_ >= 0) ::close(watchEnd_);
        ::close(kernelEnd_);
    }
    AnnouncementPair(const AnnouncementPair&) = delete;
    AnnouncementPair& operator=(const AnnouncementPair&) = delete;

    // The watch, handed out once.
    NetlinkChangeWatch watch() { return NetlinkChangeWatch::overDescriptor(std::exchange(watchEnd_, -1)); }

    void announce() {
        if (::send(kernelEnd_, "change", 6, 0) != 6) throw std::runtime_error("send failed");
    }

private:
    int watchEnd_ = -1;
    int kernelEnd_ = -1;
};

}  // namespace corvane::testing
