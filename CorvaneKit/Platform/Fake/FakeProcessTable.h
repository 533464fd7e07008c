#pragma once

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "CorvaneKit/Platform/ProcessTable.h"

namespace corvane {

// A scripted process table: the processes, their users and thread counts, the
// zone counts, and failures with the errno a test chooses. It records
// every listing asked for, so a test can see a caller's buffer grow.
class FakeProcessTable final : public ProcessTable {
public:
    struct Process {
        int32_t pid = 0;
        uint32_t uid = 0;
        std::optional<int64_t> threads;  // absent: the process cannot be read
    };

    std::vector<Process> processes;
    std::map<std::string, int64_t, std::less<>> zones;
    uint32_t userID = 501;      // what effectiveUserID answers
    int listErrno = 0;          // not 0: every listing fails with this errno
    int uidListErrno = 0;       // not 0: listings by user fail with this errno
    bool zonesReadable = true;  // false: every zone query fails

    struct ListCall {
        uint32_t filter = 0;
        uint32_t argument = 0;
        int bufferBytes = 0;
        bool operator==(const ListCall&) const = default;
    };
    std::vector<ListCall> listCalls;  // every listPIDs call, in order
    int zoneQueries = 0;
    int threadCountQueries = 0;

    int listPIDs(uint32_t filter, uint32_t argument, int32_t* buffer, int bufferBytes) override {
        listCalls.push_back(ListCall{filter, argument, bufferBytes});
        if (listErrno != 0 || (filter == uidOnly && uidListErrno != 0)) {
            errno = listErrno != 0 ? listErrno : uidListErrno;
            return -1;
        }
        if ((filter != allPIDs && filter != uidOnly) || buffer == nullptr || bufferBytes < 4) {
            errno = EINVAL;
            return -1;
        }
        const size_t capacity = static_cast<size_t>(bufferBytes) / 4;
        size_t count = 0;
        for (const auto& process : processes) {
            if (count == capacity) break;
            if (filter == uidOnly && process.uid != argument) continue;
            buffer[count++] = process.pid;
        }
        return static_cast<int>(count * 4);
    }

    std::optional<int64_t> threadCount(int32_t pid) override {
        ++threadCountQueries;
        const auto it = std::find_if(processes.begin(), processes.end(),
                                     [pid](const Process& process) { return process.pid == pid; });
        if (it == processes.end()) return std::nullopt;
        return it->threads;
    }

    uint32_t effectiveUserID() const override { return userID; }

    std::optional<int64_t> zoneCount(std::string_view zoneName) override {
        ++zoneQueries;
        if (!zonesReadable) return std::nullopt;
        if (auto it = zones.find(zoneName); it != zones.end()) return it->second;
        return std::nullopt;
    }
};

}  // namespace corvane
