#pragma once

#include <map>

#include "CorvaneKit/Platform/ProcessInfo.h"

namespace corvane {

// Scripted processes: each read answers what the test set for that PID, and
// a PID without an entry cannot be read at all. Counts the expensive reads.
class FakeProcessInfo final : public ProcessInfo {
public:
    struct Process {
        std::optional<TaskInfo> task = TaskInfo{};
        std::optional<BSDInfo> bsd = BSDInfo{};  // absent: the combined record cannot be read
        std::optional<ResourceUsage> usage = ResourceUsage{};
        std::optional<std::string> path;
    };

    std::optional<Timebase> timebaseAnswer = Timebase{1, 1};
    std::map<int32_t, Process> processes;
    int timebaseReads = 0;
    int taskAllInfoReads = 0;

    std::optional<Timebase> timebase() override {
        ++timebaseReads;
        return timebaseAnswer;
    }
    std::optional<TaskInfo> taskInfo(int32_t pid) override {
        const auto* process = find(pid);
        return process ? process->task : std::nullopt;
    }
    std::optional<TaskAllInfo> taskAllInfo(int32_t pid) override {
        ++taskAllInfoReads;
        const auto* process = find(pid);
        if (!process || !process->task || !process->bsd) return std::nullopt;
        return TaskAllInfo{*process->bsd, *process->task};
    }
    std::optional<ResourceUsage> resourceUsage(int32_t pid) override {
        const auto* process = find(pid);
        return process ? process->usage : std::nullopt;
    }
    std::optional<std::string> path(int32_t pid) override {
        const auto* process = find(pid);
        return process ? process->path : std::nullopt;
    }

private:
    const Process* find(int32_t pid) const {
        auto it = processes.find(pid);
        return it == processes.end() ? nullptr : &it->second;
    }
};

}  // namespace corvane
