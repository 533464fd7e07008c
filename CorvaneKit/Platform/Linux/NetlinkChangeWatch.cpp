#include "CorvaneKit/Platform/Linux/NetlinkChangeWatch.h"

#include <fcntl.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace corvane {

NetlinkChangeWatch::NetlinkChangeWatch(uint32_t groups) {
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0) return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = groups;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

NetlinkChangeWatch NetlinkChangeWatch::overDescriptor(int fd) {
    NetlinkChangeWatch watch;
    if (fd < 0) return watch;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        ::close(fd);
        return watch;
    }
    watch.fd_ = fd;
    return watch;
}

NetlinkChangeWatch::~NetlinkChangeWatch() {
    if (fd_ >= 0) ::close(fd_);
}

NetlinkChangeWatch::NetlinkChangeWatch(NetlinkChangeWatch&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), looked_(std::exchange(other.looked_, false)) {}

NetlinkChangeWatch& NetlinkChangeWatch::operator=(NetlinkChangeWatch&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        looked_ = std::exchange(other.looked_, false);
    }
    return *this;
}

bool NetlinkChangeWatch::changed() {
    if (fd_ < 0) return true;
    bool changed = !looked_;
    looked_ = true;
    // Only whether something came matters, not what: each receive takes one
    // datagram (possibly several announcements) and drops it. What is left
    // after many is taken at the next look, which answers yes again.
    char scratch[4096];
    for (int received = 0; received < 256;) {
        const ssize_t n = ::recv(fd_, scratch, sizeof scratch, MSG_DONTWAIT | MSG_TRUNC);
        if (n >= 0) {
            changed = true;
            ++received;
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return changed;
        // ENOBUFS: announcements were lost. Anything else: the socket is no
        // longer to be trusted, so from now on every look reads afresh.
        if (errno != ENOBUFS) {
            ::close(fd_);
            fd_ = -1;
        }
        return true;
    }
    return true;
}

}  // namespace corvane
