#pragma once

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "tests/Support/TemporaryDirectory.h"

#include "CorvaneKit/Dispatch/Executor.h"
#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Settings/SettingsStore.h"

namespace corvane {

using testing::TemporaryDirectory;
using testing::readFile;
using testing::writeFile;

// Passes work on to another executor and counts what was posted: one post is one save.
class CountingExecutor final : public Executor {
public:
    explicit CountingExecutor(Executor& inner) : inner_(inner) {}
    void post(Task task) override {
        ++posted;
        inner_.post(std::move(task));
    }
    TimerID scheduleRepeating(Duration period, Duration leeway, Task handler) override {
        return inner_.scheduleRepeating(period, leeway, std::move(handler));
    }
    void cancelTimer(TimerID id) override { inner_.cancelTimer(id); }

    int posted = 0;

private:
    Executor& inner_;
};

// Holds posted work until the test runs it, so that a save can be caught queued
// but not yet written.
class ManualExecutor final : public Executor {
public:
    void post(Task task) override { tasks_.push_back(std::move(task)); }
    TimerID scheduleRepeating(Duration, Duration, Task) override { return 0; }
    void cancelTimer(TimerID) override {}

    size_t pending() const { return tasks_.size(); }
    Task take() {
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        return task;
    }
    void runAll() {
        while (!tasks_.empty()) take()();
    }

private:
    std::deque<Task> tasks_;
};

}  // namespace corvane
