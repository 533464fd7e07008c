/*
 * Fills a caller-kept PID buffer from the process table, doubling the buffer until a listing comes
 * back short of full, and returns how many leading entries are valid.
 */
#include "CorvaneKit/Collectors/PIDListing.h"

#include <algorithm>
#include <cerrno>
#include <climits>

namespace corvane {

namespace {
constexpr size_t kInitialPIDRoom = 1024;
}  // namespace

std::optional<int64_t> listPIDs(ProcessTable& table, std::vector<int32_t>& buffer, uint32_t filter, uint32_t argument) {
    if (buffer.empty()) buffer.assign(kInitialPIDRoom, 0);
    for (;;) {
        // The listing takes its size in bytes as a signed 32-bit value.
        if (buffer.size() > static_cast<size_t>(INT_MAX) / sizeof(int32_t)) {
            errno = EOVERFLOW;
            return std::nullopt;
        }
        const int bytes = static_cast<int>(buffer.size() * sizeof(int32_t));
        const int result = table.listPIDs(filter, argument, buffer.data(), bytes);
        if (result < 1) return std::nullopt;
        const size_t count = static_cast<size_t>(result) / sizeof(int32_t);
        // For example, 4,096 bytes back from a 1,024-entry buffer is 1,024 PIDs, exactly full, so
        // the buffer grows to 2,048 and the listing runs again.
        if (count != buffer.size()) return static_cast<int64_t>(std::min(count, buffer.size()));
        buffer.assign(count * 2, 0);
    }
}

}  // namespace corvane
