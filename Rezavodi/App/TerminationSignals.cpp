/*
 * Turns SIGTERM, SIGINT and SIGHUP into calls from the event loop. The handler writes the signal's
 * number as one byte into a socket pair, and a notifier on the other end reads every waiting byte
 * and passes each one to onSignal_. The pair is file-wide state shared with the handler. If the
 * pair cannot be made, nothing is installed.
 */
#include "Rezavodi/App/TerminationSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include <QSocketNotifier>

namespace corvane {

namespace {

std::array<int, 2> pipeEnds{-1, -1};  // [0] written by the handler, [1] read by the loop
constexpr std::array<int, 3> handled{SIGTERM, SIGINT, SIGHUP};

void handle(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // Nothing to do if it fails: a byte already waiting ends the loop all the same.
    [[maybe_unused]] const auto written = ::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
    int ends[2];
    // Both ends are non-blocking, so the handler never stalls on a full buffer and the read loop
    // ends once no byte is left.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) return;
    pipeEnds = {ends[0], ends[1]};
    notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(pipeEnds[1], &byte, 1) == 1) {
            if (onSignal_) onSignal_(byte);
        }
    });
    struct sigaction action {};
    action.sa_handler = handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : handled) ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // The default handlers are restored before the ends close, so no handler can write to a closed
    // descriptor.
    for (const int signal : handled) ::sigaction(signal, &action, nullptr);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds = {-1, -1};
}

}  // namespace corvane
