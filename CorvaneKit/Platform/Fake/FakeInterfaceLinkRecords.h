#pragma once

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "CorvaneKit/Platform/InterfaceLinkRecords.h"

namespace corvane {

// Interface records a test sets, with scripted errors.
class FakeInterfaceLinkRecords final : public InterfaceLinkRecords {
public:
    std::vector<std::byte> data;  // the reply, records or not
    std::deque<int> errors;       // returned by the next reads into a buffer, in order
    int sizingError = 0;          // returned by a size query when nonzero
    std::vector<size_t> capacities;  // the buffer capacity of each read into a buffer

    void add(std::string_view name, uint32_t flags, uint64_t inBytes, uint64_t outBytes) {
        const size_t at = data.size();
        data.resize(at + recordSize);
        packLinkRecord(data.data() + at, name, flags, inBytes, outBytes);
    }

    int read(std::byte* buffer, size_t& size) override {
        if (buffer == nullptr) {
            if (sizingError != 0) return sizingError;
            size = data.size();
            return 0;
        }
        capacities.push_back(size);
        if (!errors.empty()) {
            const int error = errors.front();
            errors.pop_front();
            return error;
        }
        if (size < data.size()) return ENOMEM;
        if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
        size = data.size();
        return 0;
    }
};

}  // namespace corvane
