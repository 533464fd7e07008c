#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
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

// Holds this process to files of at most `bytes` while it lives, as a disk with
// no more room than that holds a copy: a write past it fails (EFBIG), where the
// system would otherwise end the process. Expectations belong outside it, so
// that what the test prints is never held to the bound.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = saved_;
        lower.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &lower) != 0) throw std::runtime_error("cannot bound the length of files");
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t previous_ = SIG_DFL;
};

// Runs `start` in a child process that the system ends (SIGXFSZ) at its first
// write of a file past `bytes`: a start killed at that very point of its file
// work, wherever it is. True when the child was ended so; false when it ran to
// its end or died otherwise.
inline bool killedAtFileLength(rlim_t bytes, const std::function<void()>& start) {
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
        ::prctl(PR_SET_DUMPABLE, 0);  // no core file of it anywhere
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        const rlimit bound{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &bound);
        ::signal(SIGXFSZ, SIG_DFL);
        sigset_t fileSize;
        sigemptyset(&fileSize);
        sigaddset(&fileSize, SIGXFSZ);
        ::sigprocmask(SIG_UNBLOCK, &fileSize, nullptr);
        start();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

}  // namespace corvane
