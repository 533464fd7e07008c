#include "CorvaneUI/Services/WindowLog.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <unistd.h>

#include "CorvaneKit/Probe/ProbeText.h"

namespace corvane::WindowLog {

namespace {

// The test capture: rare and test-only, so a lock around it costs the real path
// nothing but one atomic read.
std::atomic<bool> captureActive{false};
std::mutex captureMutex;
std::function<void(std::string_view)>& capture() {
    static std::function<void(std::string_view)> sink;
    return sink;
}

}  // namespace

bool switchValue(const char* value) { return value != nullptr && std::strcmp(value, "1") == 0; }

bool isEnabled() {
    // A function-local static is initialised once, safely under concurrent first reads.
    static const bool enabled = switchValue(std::getenv("CORVANE_WINDOW_LOG"));
    return enabled || captureActive.load(std::memory_order_acquire);
}

void write(std::string_view message) {
    std::string line;
    line.reserve(prefix.size() + message.size() + 1);
    line.append(prefix).append(message).push_back('\n');
    if (captureActive.load(std::memory_order_acquire)) {
        std::lock_guard lock(captureMutex);
        if (capture()) {
            capture()(line);
            return;
        }
    }
    // Best effort: the lines are diagnostics and nothing depends on them. A write
    // cut short by a signal goes on with the rest; any other failure drops the line.
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
}

std::string_view boolean(bool value) { return value ? "true" : "false"; }

std::string number(double value) { return ProbeText::shortestDecimal(value); }

void setTestCapture(std::function<void(std::string_view line)> sink) {
    std::lock_guard lock(captureMutex);
    capture() = std::move(sink);
    captureActive.store(static_cast<bool>(capture()), std::memory_order_release);
}

void clearTestCapture() { setTestCapture(nullptr); }

}  // namespace corvane::WindowLog
