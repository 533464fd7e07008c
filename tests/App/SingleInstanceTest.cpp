// One running application per user: the roles two launches take, a lock and a
// socket left by a crashed run or another machine, a holder that does not
// answer, is starting, busy, quitting or has stopped going on for good, what a
// launch says of it, requests answered before they are acted on and acted on
// once, something other than a
// lock file at the lock's path, a stranger writing to the socket, keeping
// connections open idle or connecting in a loop, launches whose steps
// interleave, and the folder that holds them. The second launch runs on a
// thread of its own while the first serves its event loop, as two processes
// would; a holder that is to be stopped runs in a process of its own.
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSysInfo>

#include <gtest/gtest.h>

#include "CorvaneUI/Services/WindowLog.h"
#include "Rezavodi/App/SingleInstance.h"
#include "tests/Support/EventLoopPoll.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {
namespace {

using testing::pollUntil;
using Role = SingleInstance::Role;

// A call on a file at which the launch making it stops, and what runs meanwhile
// before the call goes on: as a loaded machine may stop a process between any
// two of its steps and run another.
struct Stop {
    const char* call;  // "flock" or "unlink"
    std::string name;  // the file's name
    std::function<void()> meanwhile;
};
std::atomic<Stop*> armedStop{nullptr};

// Runs what the armed stop holds when `call` on `path` is the one it waits for,
// once: the launch that runs meanwhile makes the same calls.
void stopAt(const char* call, const std::string& path) {
    Stop* stop = armedStop.load();
    if (!stop || std::strcmp(stop->call, call) != 0 || std::filesystem::path(path).filename() != stop->name) return;
    if (armedStop.compare_exchange_strong(stop, nullptr)) stop->meanwhile();
}

}  // namespace
}  // namespace corvane

// A launch's calls on its lock file reach these first (the program's own come
// before the C library's), so a test can stop a launch at one of them; unarmed,
// they only pass the call on.
extern "C" int flock(int fd, int operation) noexcept {
    static const auto next = reinterpret_cast<int (*)(int, int)>(::dlsym(RTLD_NEXT, "flock"));
    if (corvane::armedStop.load()) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
        if (length > 0) corvane::stopAt("flock", std::string(target, static_cast<size_t>(length)));
    }
    return next(fd, operation);
}

extern "C" int unlink(const char* path) noexcept {
    static const auto next = reinterpret_cast<int (*)(const char*)>(::dlsym(RTLD_NEXT, "unlink"));
    if (corvane::armedStop.load()) corvane::stopAt("unlink", path);
    return next(path);
}

namespace corvane {

// Roles by name in failure messages.
void PrintTo(SingleInstance::Role role, std::ostream* out) {
    switch (role) {
    case SingleInstance::Role::primary: *out << "primary"; return;
    case SingleInstance::Role::secondary: *out << "secondary"; return;
    case SingleInstance::Role::silent: *out << "silent"; return;
    case SingleInstance::Role::blocked: *out << "blocked"; return;
    case SingleInstance::Role::stopped: *out << "stopped"; return;
    }
    *out << static_cast<int>(role);
}

void PrintTo(const SingleInstance::Holder& holder, std::ostream* out) {
    *out << "process " << holder.pid << ", stage " << static_cast<int>(holder.stage) << ", seen "
         << static_cast<int>(holder.seen);
}

namespace {

// Waits, without turning the event loop, until `done` holds or `seconds` have
// passed: on a thread of a test's own, or on the loop's thread while it stands
// for a holder whose loop has not turned yet.
bool waitWithoutTurning(double seconds, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Counts a launch's looks at the lock, each a flock on it, up to `wanted`: a
// launch that waits looks again and again, one that gave up no more.
struct Looks {
    explicit Looks(int wanted) : wanted(wanted) {
        stop.meanwhile = [this] {
            if (++seen < this->wanted) armedStop = &stop;
        };
        armedStop = &stop;
    }
    ~Looks() {
        Stop* self = &stop;
        armedStop.compare_exchange_strong(self, nullptr);
    }
    bool reached() const { return seen >= wanted; }

    const int wanted;
    std::atomic<int> seen{0};
    Stop stop{"flock", "rezavodi.lock", {}};
};

// A monitor in a process of its own that holds the lock, with `state` (quitting
// or starting, or none for one that runs) as its last line, and listens on
// nothing unless told to: one that quits, or one whose start has not reached its
// event loop. Listening, it never takes a connection in: one that runs and hangs.
// Between commands it sleeps, never running. Stopped and let go on as a whole,
// as a signal or a debugger does; told to, it removes its lock while it still
// holds it and ends, as a quitting one does, or only removes it.
class HolderProcess {
public:
    HolderProcess(const std::filesystem::path& lock, const char* state, bool listens = false) {
        // Made here: after the fork only a few plain calls are made.
        const std::string program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
        const std::string rest =
            program + "\n" + QSysInfo::machineHostName().toStdString() + "\nmachine\nboot\n" + state;
        const std::string path = lock.string();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, (lock.parent_path() / "rezavodi.socket").c_str(), sizeof address.sun_path - 1);
        (void)::flock(-1, LOCK_UN);  // the interposed flock looks up the C library's now, not in the child
        int commands[2];
        int ready[2];
        if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(ready, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipes";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(commands[1]);
            ::close(ready[0]);
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) ::_exit(1);
            char number[32];
            const int length = std::snprintf(number, sizeof number, "%d\n", static_cast<int>(::getpid()));
            if (::write(fd, number, static_cast<size_t>(length)) != length ||
                ::write(fd, rest.data(), rest.size()) != static_cast<ssize_t>(rest.size()))
                ::_exit(1);
            if (listens) {
                const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (server < 0 || ::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                    ::listen(server, 8) != 0)
                    ::_exit(1);
            }
            bool removed = false;
            (void)::write(ready[1], "r", 1);
            char command = 0;
            while (::read(commands[0], &command, 1) == 1 && command != 'x') {
                if (command == 'u' && !removed) removed = ::unlink(path.c_str()) == 0;
                (void)::write(ready[1], "u", 1);
            }
            if (!removed) ::unlink(path.c_str());
            ::_exit(0);
        }
        ::close(commands[0]);
        ::close(ready[1]);
        commands_ = commands[1];
        ready_ = ready[0];
        if (pid_ < 0 || !heard()) ADD_FAILURE() << "the holder did not start";
    }
    ~HolderProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (commands_ >= 0) ::close(commands_);
        if (ready_ >= 0) ::close(ready_);
    }
    HolderProcess(const HolderProcess&) = delete;
    HolderProcess& operator=(const HolderProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Stopped once the kernel says so.
    void stop() {
        ::kill(pid_, SIGSTOP);
        const bool stopped = waitWithoutTurning(30, [&] {
            std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
            const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            const size_t name = text.rfind(')');
            return name != std::string::npos && name + 2 < text.size() && text[name + 2] == 'T';
        });
        EXPECT_TRUE(stopped) << "the holder was not stopped";
    }
    void resume() { ::kill(pid_, SIGCONT); }
    // Its lock is gone from its path; it still holds it.
    void removeLock() {
        EXPECT_EQ(::write(commands_, "u", 1), 1);
        EXPECT_TRUE(heard()) << "the holder did not remove its lock";
    }
    // Removes its lock, unless it did so before, and ends.
    void end() {
        EXPECT_EQ(::write(commands_, "x", 1), 1);
        int status = 0;
        EXPECT_EQ(::waitpid(pid_, &status, 0), pid_);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        pid_ = -1;
    }

private:
    // A byte from the holder, within a bound far beyond what it takes.
    bool heard() const {
        pollfd entry{ready_, POLLIN, 0};
        char byte = 0;
        return ::poll(&entry, 1, 30'000) == 1 && ::read(ready_, &byte, 1) == 1;
    }

    pid_t pid_ = -1;
    int commands_ = -1;
    int ready_ = -1;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { qtTestApplication(); }

    QString folder() const { return QString::fromStdString(directory.path().string()); }

    // A later launch's claim, on a thread of its own, while this thread serves the loop.
    Role claimElsewhere(double waitSeconds) {
        std::promise<Role> answer;
        auto role = answer.get_future();
        std::thread launch([&] {
            SingleInstance later(folder());
            answer.set_value(later.claim(waitSeconds));
        });
        pollUntil(waitSeconds + 5, [&] { return role.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        launch.join();
        return role.get();
    }

    // A launch that met what an earlier run left claims the lock, and the launch
    // after it is handed over to it.
    void expectStartsAndServes(const std::function<void()>& leaveBehind) {
        leaveBehind();
        SingleInstance next(folder());
        int reopened = 0;
        next.onReopen = [&] { ++reopened; };
        const Role role = next.claim(0.5);
        EXPECT_EQ(role, Role::primary);
        if (role == Role::primary) {
            EXPECT_EQ(claimElsewhere(3), Role::secondary);
            EXPECT_TRUE(pollUntil(5, [&] { return reopened == 1; }));
        }
    }

    // A process id that no process has now: a child that has already ended.
    static pid_t endedProcess() {
        const pid_t child = fork();
        if (child == 0) _exit(0);
        int status = 0;
        waitpid(child, &status, 0);
        return child;
    }

    // A connected socket to `path`, or -1; blocking, so a full listen queue makes
    // it wait (at most `timeout`) as a launch would.
    static int connectTo(const QString& path, std::chrono::milliseconds timeout = std::chrono::seconds(2)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), std::min<size_t>(name.size(), sizeof address.sun_path - 1));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const timeval limit{static_cast<time_t>(timeout.count() / 1000),
                            static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
        ::close(fd);
        return -1;
    }

    // What a launch in a process of its own decides, or nothing when it has not
    // decided within `seconds` (the process is then killed), so that a launch
    // that hangs cannot hang the tests. Its memory is bounded: a read that never
    // ends fails there, not on the machine. `adjust` sets the launch up before
    // it claims.
    struct Decision {
        Role role = Role::silent;
        std::string obstacle;
        SingleInstance::Holder stopped;  // when it said stopped
        std::vector<std::pair<qint64, SingleInstance::Stage>> waitedFor;  // what it said it waits for, in order
    };
    std::optional<Decision> claimInAnotherProcess(std::chrono::seconds seconds, double waitSeconds = 3,
                                                  const std::function<void(SingleInstance&)>& adjust = {}) const {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ends[0]);
            long pages = 0;
            if (std::ifstream statm("/proc/self/statm"); statm >> pages) {
                const rlim_t size = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
                const rlimit bound{size + (rlim_t{256} << 20), size + (rlim_t{256} << 20)};
                ::setrlimit(RLIMIT_AS, &bound);
            }
            SingleInstance launch(folder());
            std::string waited;
            launch.onWaiting = [&](qint64 pid, SingleInstance::Stage stage) {
                waited += ' ' + std::to_string(pid) + ' ' + std::to_string(static_cast<int>(stage));
            };
            if (adjust) adjust(launch);
            const Role role = launch.claim(waitSeconds);
            const SingleInstance::Holder holder = launch.stoppedHolder();
            // The role, then lines: the obstacle, the holder, what it waited for.
            const std::string told = static_cast<char>(role) + launch.obstacle().toStdString() + '\n' +
                                     std::to_string(holder.pid) + ' ' + std::to_string(static_cast<int>(holder.stage)) +
                                     ' ' + std::to_string(static_cast<int>(holder.seen)) + '\n' + waited;
            const bool sent = ::write(ends[1], told.data(), told.size()) == static_cast<ssize_t>(told.size());
            ::_exit(sent ? 0 : 1);
        }
        ::close(ends[1]);
        std::string received;
        bool decided = false;
        const auto deadline = std::chrono::steady_clock::now() + seconds;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd entry{ends[0], POLLIN, 0};
            if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) == 0) break;
            char buffer[256];
            const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                decided = true;
                break;
            }
            received.append(buffer, static_cast<size_t>(got));
        }
        if (!decided) ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ends[0]);
        if (!decided || received.empty()) return std::nullopt;
        Decision decision;
        decision.role = static_cast<Role>(received[0]);
        std::istringstream lines(received.substr(1));
        std::getline(lines, decision.obstacle);
        int stage = 0;
        int seen = 0;
        lines >> decision.stopped.pid >> stage >> seen;
        decision.stopped.stage = static_cast<SingleInstance::Stage>(stage);
        decision.stopped.seen = static_cast<SingleInstance::Seen>(seen);
        for (qint64 pid = 0; lines >> pid >> stage;)
            decision.waitedFor.emplace_back(pid, static_cast<SingleInstance::Stage>(stage));
        return decision;
    }

    // A socket file that nobody listens on any more, as a run that ended without
    // tidying up leaves it.
    static void leaveSocketFile(const std::filesystem::path& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }

    testing::TemporaryDirectory directory;
};

TEST_F(SingleInstanceTest, TheFirstLaunchRunsAndALaterOneAsksItToReopen) {
    SingleInstance first(folder());
    int reopened = 0;
    first.onReopen = [&] { ++reopened; };
    ASSERT_EQ(first.claim(), Role::primary);
    EXPECT_EQ(claimElsewhere(3), Role::secondary);
    EXPECT_TRUE(pollUntil(5, [&] { return reopened == 1; }));
    // Again: every later launch is heard.
    EXPECT_EQ(claimElsewhere(3), Role::secondary);
    EXPECT_TRUE(pollUntil(5, [&] { return reopened == 2; }));
}

TEST_F(SingleInstanceTest, WhatACrashedRunLeftIsTakenOver) {
    // Its lock names a process that is gone; its socket file is still there.
    {
        std::ofstream lock((directory.path() / "rezavodi.lock").string());
        lock << endedProcess() << "\nRezavodi\n" << QSysInfo::machineHostName().toStdString() << "\n";
    }
    std::ofstream((directory.path() / "rezavodi.socket").string()) << "left behind";
    SingleInstance next(folder());
    int reopened = 0;
    next.onReopen = [&] { ++reopened; };
    ASSERT_EQ(next.claim(), Role::primary);
    EXPECT_EQ(claimElsewhere(3), Role::secondary);
    EXPECT_TRUE(pollUntil(5, [&] { return reopened == 1; }));
}

TEST_F(SingleInstanceTest, AHolderThatDoesNotAnswerIsReportedNotWaitedForEndlessly) {
    SingleInstance first(folder());
    ASSERT_EQ(first.claim(), Role::primary);
    // It holds the lock but its socket is gone, as for a hung process.
    QLocalServer::removeServer(first.socketPath());
    EXPECT_EQ(claimElsewhere(0.5), Role::silent);
}

// A launch made while the running one quits (its lock marked so, its socket
// closed, its settings still being written) waits for it to let go of the lock,
// however long it takes, then runs and serves, and says at once whom it waits
// for. It used to give up after a fixed while (two minutes) though the quitting
// one went on to end, on a busy machine, and no monitor was left. A holder held
// stopped for a while is waited for too: only one stopped for good is given up on.
TEST_F(SingleInstanceTest, ALaunchWhileTheRunningOneQuitsWaitsForItThenRuns) {
    using namespace std::chrono_literals;
    const struct Case {
        const char* what;
        bool heldStopped;  // stopped before the launch comes, let go on once it waits
        std::chrono::milliseconds stoppedWait;
    } cases[] = {
        // It runs on through the launch's looks, however many, past any while.
        {"it goes on long after the while a stopped one is given", false, 0ms},
        {"it is held stopped for a while, then goes on", true, 10min},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HolderProcess quitter(directory.path() / "rezavodi.lock", SingleInstance::quittingLine);
        if (c.heldStopped) quitter.stop();
        SingleInstance later(folder());
        later.stoppedWait = c.stoppedWait;
        std::atomic<qint64> waitedFor{0};
        later.onWaiting = [&](qint64 pid, SingleInstance::Stage stage) {
            if (stage == SingleInstance::Stage::quitting) waitedFor = pid;
        };
        int reopened = 0;
        later.onReopen = [&] { ++reopened; };
        // Once the launch has looked at its lock a few times, the quitting one
        // ends, while the launch's claim holds this thread.
        std::optional<Looks> looks;
        looks.emplace(4);
        std::thread quit([&] {
            if (!waitWithoutTurning(30, [&] { return looks->reached(); })) return;
            if (c.heldStopped) quitter.resume();
            quitter.end();
        });
        const pid_t quitterPid = quitter.pid();
        const Role role = later.claim(0.3);
        quit.join();
        EXPECT_TRUE(looks->reached()) << "the launch did not wait";
        looks.reset();
        EXPECT_EQ(waitedFor, quitterPid);
        ASSERT_EQ(role, Role::primary);
        EXPECT_EQ(claimElsewhere(3), Role::secondary);
        EXPECT_TRUE(pollUntil(5, [&] { return reopened == 1; }));
    }
}

// One that holds the lock and has stopped going on for good is named with its
// process id, what it was doing and what the launch saw, and is not reported as
// not answering: one stopped (by a signal or a debugger) as it quits, starts or
// runs, and one whose start or whose loop waits for good for something that
// never comes (here a read of a pipe; a named pipe in the place of the day's
// history file held a start so), its main thread never running. Those were
// waited for without end and without a word, or said not to answer after two
// short waits. Its lock, and a socket it listens on, stay where they are. The
// launch says at once whom it waits for.
TEST_F(SingleInstanceTest, AHolderThatStoppedGoingOnIsNamedAndLeftItsLock) {
    using Stage = SingleInstance::Stage;
    using Seen = SingleInstance::Seen;
    const struct Case {
        const char* what;
        const char* state;  // its lock's last line
        bool listens;
        bool stopped;  // else it sleeps
        Stage stage;
    } cases[] = {
        {"stopped as it quits", SingleInstance::quittingLine, false, true, Stage::quitting},
        {"stopped as it starts", SingleInstance::startingLine, false, true, Stage::starting},
        {"stopped as it starts, listening", SingleInstance::startingLine, true, true, Stage::starting},
        {"stopped as it runs", "", true, true, Stage::running},
        {"its start waiting for good", SingleInstance::startingLine, false, false, Stage::starting},
        {"its start waiting for good, listening", SingleInstance::startingLine, true, false, Stage::starting},
        {"its loop waiting for good", "", true, false, Stage::running},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
            std::filesystem::remove_all(entry.path());
        const std::filesystem::path lock = directory.path() / "rezavodi.lock";
        const std::filesystem::path socket = directory.path() / "rezavodi.socket";
        HolderProcess holder(lock, c.state, c.listens);
        if (c.stopped) holder.stop();
        struct stat lockBefore {};
        ASSERT_EQ(::lstat(lock.c_str(), &lockBefore), 0);
        // Bounded far beyond the launch's while, so that a loaded machine cannot fail it.
        const std::optional<Decision> decision =
            claimInAnotherProcess(std::chrono::seconds(60), 0.1, [](SingleInstance& launch) {
                launch.stoppedWait = std::chrono::milliseconds(200);
            });
        ASSERT_TRUE(decision) << "the launch did not decide";
        EXPECT_EQ(decision->role, Role::stopped);
        EXPECT_EQ(decision->stopped,
                  (SingleInstance::Holder{holder.pid(), c.stage, c.stopped ? Seen::stopped : Seen::asleep}));
        // A running one is said to be waited for once its answer is late; one that quits or starts at once.
        ASSERT_FALSE(decision->waitedFor.empty());
        EXPECT_EQ(decision->waitedFor.front(), std::make_pair(static_cast<qint64>(holder.pid()), c.stage));
        struct stat lockAfter {};
        ASSERT_EQ(::lstat(lock.c_str(), &lockAfter), 0);
        EXPECT_EQ(lockAfter.st_ino, lockBefore.st_ino);
        EXPECT_EQ(std::filesystem::is_socket(socket), c.listens);
        if (c.stopped) holder.resume();
        holder.end();
    }
}

// What a launch says as it waits and as it gives up, on one line each: which
// process it waits for and what that one does, or what it saw of it, how long,
// and what to do.
TEST_F(SingleInstanceTest, WhatALaunchSaysNamesTheProcessAndWhatItSaw) {
    using Stage = SingleInstance::Stage;
    using Seen = SingleInstance::Seen;
    EXPECT_EQ(SingleInstance::waitingSentence(42, Stage::quitting),
              "Rezavodi: waiting for the one quitting (process 42) to end.");
    EXPECT_EQ(SingleInstance::waitingSentence(42, Stage::starting),
              "Rezavodi: waiting for the one starting (process 42) to answer.");
    EXPECT_EQ(SingleInstance::waitingSentence(42, Stage::running),
              "Rezavodi: waiting for the one running (process 42) to answer.");
    const struct Case {
        SingleInstance::Holder holder;
        const char* said;
    } cases[] = {
        {{42, Stage::quitting, Seen::stopped},
         "Rezavodi: the Rezavodi quitting (process 42) has been stopped for 2 minutes and still holds /run/r.lock; "
         "let it go on (kill -CONT 42) or end it (kill -KILL 42), then start Rezavodi again."},
        {{42, Stage::starting, Seen::asleep},
         "Rezavodi: the Rezavodi starting (process 42) does not answer: its main thread has waited 2 minutes, "
         "without running once, for something that does not come, and still holds /run/r.lock; end it "
         "(kill -KILL 42), then start Rezavodi again."},
        {{42, Stage::running, Seen::onDevice},
         "Rezavodi: the Rezavodi running (process 42) does not answer: its main thread has waited 2 minutes, "
         "without running once, on a disk or a mount that does not respond, and still holds /run/r.lock; end it "
         "(kill -KILL 42), then start Rezavodi again."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SingleInstance::stoppedSentence(c.holder, QStringLiteral("/run/r.lock"), std::chrono::minutes(2)),
                  c.said);
}

// A launch made while the one that holds the lock is still starting (its event
// loop has not turned yet: a large settings file read on a busy machine) says
// at once that it waits for that one and which process it is, waits for its
// answer as long as that start goes on, and is heard once that loop turns. It
// gave up after two waits for an answer and ended saying nobody answered, its
// reopen lost, and later waited without a word. The launch here would give up
// on a start that went nowhere at its next look: it waits because this one goes
// on (this thread, polling).
TEST_F(SingleInstanceTest, ALaunchWhileTheRunningOneStartsSaysSoAndWaitsForItsAnswer) {
    SingleInstance first(folder());
    int reopened = 0;
    first.onReopen = [&] { ++reopened; };
    ASSERT_EQ(first.claim(), Role::primary);
    Looks looks(6);
    std::promise<Role> answer;
    std::future<Role> role = answer.get_future();
    std::atomic<qint64> waitedFor{0};
    std::atomic<int> told{0};
    // The window log's lines, from any thread, until the test ends.
    std::mutex logged;
    std::vector<std::string> lines;
    WindowLog::setTestCapture([&](std::string_view line) {
        const std::lock_guard lock(logged);
        lines.emplace_back(line);
    });
    const std::shared_ptr<void> uncapture(nullptr, [](void*) { WindowLog::clearTestCapture(); });
    std::thread launch([&] {
        SingleInstance later(folder());
        later.stoppedWait = std::chrono::milliseconds(0);
        later.onWaiting = [&](qint64 pid, SingleInstance::Stage stage) {
            if (stage == SingleInstance::Stage::starting) waitedFor = pid;
            ++told;
        };
        answer.set_value(later.claim(0.1));
    });
    const auto decided = [&] { return role.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    // Its loop stays still until the launch has said whom it waits for and gone
    // unanswered for several of its waits.
    EXPECT_TRUE(waitWithoutTurning(30, [&] { return (looks.reached() && told > 0) || decided(); }));
    EXPECT_EQ(waitedFor, QCoreApplication::applicationPid()) << "the launch did not say it waits for the one starting";
    EXPECT_EQ(told, 1);
    {
        const std::lock_guard lock(logged);
        const std::string said = std::string(WindowLog::prefix) +
                                 "single instance: waiting for the one starting (process " +
                                 std::to_string(QCoreApplication::applicationPid()) + ") to answer: " +
                                 first.lockPath().toStdString() + "\n";
        EXPECT_EQ(std::count(lines.begin(), lines.end(), said), 1) << "the launch did not say so in the log";
    }
    EXPECT_TRUE(looks.reached()) << "the launch did not wait";
    EXPECT_FALSE(decided());
    EXPECT_TRUE(pollUntil(30, decided));
    launch.join();
    EXPECT_EQ(role.get(), Role::secondary);
    EXPECT_TRUE(pollUntil(5, [&] { return reopened == 1; }));
}

// A launch that waits for a quit hands over to the launch that runs next,
// however its looks at the lock fall: here its look at the quitting one's lock
// finds it still held, and only then does that one let go, after another launch
// made its own lock in its place. The waiting launch took that new lock for the
// quitting one's, waited for it to end too, and gave up on it.
TEST_F(SingleInstanceTest, ALaunchThatWaitedForAQuitHandsOverToTheOneThatRunsNext) {
    HolderProcess quitter(directory.path() / "rezavodi.lock", SingleInstance::quittingLine);
    std::promise<void> paused;
    std::promise<void> swapped;
    std::shared_future<void> swappedFuture = swapped.get_future().share();
    Stop pause{"flock", "rezavodi.lock", [&] {
                   paused.set_value();
                   swappedFuture.wait();
               }};
    std::atomic<qint64> waitedFor{0};
    std::promise<Role> answer;
    std::future<Role> role = answer.get_future();
    std::thread launch([&] {
        SingleInstance later(folder());
        // Its next call on the lock is its first look at whether it is let go.
        later.onWaiting = [&](qint64 pid, SingleInstance::Stage stage) {
            if (stage != SingleInstance::Stage::quitting) return;
            waitedFor = pid;
            armedStop = &pause;
        };
        answer.set_value(later.claim(0.3));
    });
    const bool stood = paused.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    std::optional<SingleInstance> next;
    int reopened = 0;
    if (stood) {
        quitter.removeLock();
        next.emplace(folder());
        next->onReopen = [&] { ++reopened; };
        EXPECT_EQ(next->claim(0.3), Role::primary);
    } else {
        ADD_FAILURE() << "the launch did not wait for the quitting one";
        armedStop = nullptr;
    }
    swapped.set_value();
    const bool decided =
        pollUntil(30, [&] { return role.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    const pid_t quitterPid = quitter.pid();
    quitter.end();
    EXPECT_TRUE(decided) << "the launch still waits";
    if (!decided) next.reset();  // what it waits for ends
    launch.join();
    EXPECT_EQ(waitedFor, quitterPid);
    EXPECT_EQ(role.get(), Role::secondary);
    EXPECT_TRUE(pollUntil(5, [&] { return reopened == 1; }));
}

// Something other than a lock file at the lock's path is nothing a launch of
// ours made: a launch names it at once and leaves it where it is. Read as a lock,
// a named pipe blocked the launch for good and a link to /dev/zero was read
// without end, and a folder kept every launch waiting for an answer.
TEST_F(SingleInstanceTest, SomethingOtherThanALockFileInItsPlaceIsNamedAtOnce) {
    namespace fs = std::filesystem;
    const fs::path lock = directory.path() / "rezavodi.lock";
    const fs::path aside = directory.path() / "aside";
    // A lock as a running launch of this program writes it.
    const std::string running = std::to_string(::getpid()) + "\n" +
                                QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString() + "\n";
    const struct Case {
        const char* what;
        std::function<bool()> make;  // false: this machine may not make it
        const char* obstacle;
    } cases[] = {
        {"a folder", [&] { return fs::create_directory(lock); }, "a folder"},
        {"a named pipe", [&] { return ::mkfifo(lock.c_str(), 0600) == 0; }, "a named pipe"},
        {"a link to /dev/zero", [&] { return fs::create_symlink("/dev/zero", lock), true; }, "a link"},
        {"a link to the lock of a running launch",
         [&] { return testing::writeFile(aside, running), fs::create_symlink(aside, lock), true; }, "a link"},
        {"a link to nothing", [&] { return fs::create_symlink(aside / "none", lock), true; }, "a link"},
        {"a socket", [&] { return leaveSocketFile(lock), true; }, "a socket"},
        // Only where devices may be made.
        {"a device", [&] { return ::mknod(lock.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0; }, "a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(directory.path())) fs::remove_all(entry.path());
        if (!c.make()) continue;
        struct stat before {};
        ASSERT_EQ(::lstat(lock.c_str(), &before), 0);
        // Bounded far beyond what the launch takes, so that a loaded machine cannot fail it.
        const std::optional<Decision> decision = claimInAnotherProcess(std::chrono::seconds(30));
        if (!decision) {
            ADD_FAILURE() << "the launch did not decide";
            continue;
        }
        EXPECT_EQ(decision->role, Role::blocked);
        EXPECT_EQ(decision->obstacle, c.obstacle);
        struct stat after {};
        ASSERT_EQ(::lstat(lock.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
}

TEST_F(SingleInstanceTest, AStrangersWordsDoNotReopen) {
    SingleInstance first(folder());
    int reopened = 0;
    first.onReopen = [&] { ++reopened; };
    ASSERT_EQ(first.claim(), Role::primary);
    for (const QByteArray& words : {QByteArray("open /etc/passwd\n"), QByteArray("reopen"), QByteArray(200, 'x')}) {
        SCOPED_TRACE(words.left(20).toStdString());
        QLocalSocket stranger;
        stranger.connectToServer(first.socketPath());
        ASSERT_TRUE(stranger.waitForConnected(2000));
        stranger.write(words);
        stranger.flush();
        // A line that is not the request ends the connection; an unfinished
        // short one waits for the rest, and is dropped when the stranger leaves.
        pollUntil(1, [&] { return stranger.state() == QLocalSocket::UnconnectedState; });
        stranger.abort();
    }
    EXPECT_EQ(reopened, 0);
    // The real request after them is heard, once.
    EXPECT_EQ(claimElsewhere(3), Role::secondary);
    EXPECT_TRUE(pollUntil(5, [&] { return reopened >= 1; }));
    EXPECT_EQ(reopened, 1);
}

// What a run, a crash or a machine of another name left behind keeps no launch
// out when nobody answers for it: a lock that names a process that runs now under
// another host name (a lock kept on disk across a restart that changed the name,
// or written on another machine), the lock beside it that removals take turns
// under, left as a folder or an empty file, and a socket file nobody listens on.
// The launch starts, and serves.
TEST_F(SingleInstanceTest, LeftoversNobodyAnswersForKeepNoLaunchOut) {
    namespace fs = std::filesystem;
    const std::string host = QSysInfo::machineHostName().toStdString();
    // As the toolkit writes it on another machine (its id and its boot's id
    // follow the host name), and as a lock of only three lines has it.
    const std::string running = std::to_string(::getpid()) +
                                "\nRezavodi\nanother-host-name\n0123456789abcdef0123456789abcdef\n"
                                "01234567-89ab-cdef-0123-456789abcdef\n";
    const std::string runningShort = std::to_string(::getpid()) + "\nRezavodi\nanother-host-name\n";
    const std::string gone = std::to_string(endedProcess()) + "\nRezavodi\n" + host + "\n";
    // A running process of this very program, its lock marked as it began to
    // quit, but no longer held: it crashed as it quit.
    const std::string quitting = std::to_string(::getpid()) + "\n" +
                                 QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString() + "\n" +
                                 host + "\nmachine\nboot\n" + SingleInstance::quittingLine;
    enum class Beside { nothing, folder, emptyFile };
    const struct Case {
        const char* what;
        std::optional<std::string> lock;  // the lock file's text, when there is one
        Beside removal;                   // what stands at "<lock>.rmlock"
        bool socketFile;                  // a socket file nobody listens on
    } cases[] = {
        {"a running process under another host name", running, Beside::nothing, false},
        {"the same, with the socket it had", running, Beside::nothing, true},
        {"the same in three lines", runningShort, Beside::nothing, true},
        {"a process gone, with a folder beside it", gone, Beside::folder, false},
        {"a process gone, with an empty file beside it", gone, Beside::emptyFile, false},
        {"a running process under another host name, with a folder beside it", running, Beside::folder, true},
        {"a running process under another host name, with an empty file beside it", running, Beside::emptyFile,
         false},
        {"no lock, only a socket file", std::nullopt, Beside::nothing, true},
        {"a lock marked by a run that crashed as it quit", quitting, Beside::nothing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectStartsAndServes([&] {
            for (const auto& entry : fs::directory_iterator(directory.path())) fs::remove_all(entry.path());
            if (c.lock) testing::writeFile(directory.path() / "rezavodi.lock", *c.lock);
            if (c.removal == Beside::folder) fs::create_directory(directory.path() / "rezavodi.lock.rmlock");
            if (c.removal == Beside::emptyFile) testing::writeFile(directory.path() / "rezavodi.lock.rmlock", "");
            if (c.socketFile) leaveSocketFile(directory.path() / "rezavodi.socket");
        });
    }
}

// However the steps of two launches interleave, one monitor runs at a time and a
// later launch is handed over to it. The first stops at a call on its lock file
// while a second launches: between making the lock file and locking it (a
// second could take the file, still empty, for a crash's leftover and make its
// own in its place), between opening a leftover and locking it to remove it (a
// second could take it over first, and lose its new lock to that removal), and,
// running, as it removes its lock as it ends (a second could take the lock over
// once it is let go, and lose its new one to that removal).
TEST_F(SingleInstanceTest, InterleavedLaunchesLeaveOneMonitor) {
    const struct Case {
        const char* what;
        const char* call;  // the call on the lock file the first one stops at
        bool leftover;     // an empty lock file, as a crash leaves it, is there before
        bool firstEnds;    // the first one runs, and stops as it ends rather than as it starts
    } cases[] = {
        {"the first launch between making its lock file and locking it", "flock", false, false},
        {"the first launch taking a leftover over, before it locks it to remove it", "flock", true, false},
        {"the running one ending, as it removes its lock", "unlink", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
            std::filesystem::remove_all(entry.path());
        if (c.leftover) testing::writeFile(directory.path() / "rezavodi.lock", "");
        std::optional<SingleInstance> first(std::in_place, folder());
        std::optional<SingleInstance> second;
        std::optional<Role> firstRole;
        std::optional<Role> secondRole;
        if (c.firstEnds) {
            ASSERT_EQ(first->claim(0.3), Role::primary);
        }
        bool stopped = false;
        Stop stop{c.call, "rezavodi.lock", [&] {
                      stopped = true;
                      second.emplace(folder());
                      secondRole = second->claim(0.3);
                  }};
        armedStop = &stop;
        if (c.firstEnds)
            first.reset();
        else
            firstRole = first->claim(0.3);
        armedStop = nullptr;
        ASSERT_TRUE(stopped);
        EXPECT_FALSE(firstRole == Role::primary && secondRole == Role::primary) << "two monitors run";
        // A launch after them is handed over to the one that runs, or runs when none does.
        SingleInstance* running = firstRole == Role::primary    ? &*first
                                  : secondRole == Role::primary ? &*second
                                                                : nullptr;
        std::optional<SingleInstance> next;
        if (!running) {
            next.emplace(folder());
            ASSERT_EQ(next->claim(0.3), Role::primary);
            running = &*next;
        }
        int reopened = 0;
        running->onReopen = [&] { ++reopened; };
        EXPECT_EQ(claimElsewhere(3), Role::secondary);
        EXPECT_TRUE(pollUntil(5, [&] { return reopened == 1; }));
    }
}

// A monitor whose lock and socket were removed behind its back (by a cleaner of
// old temporary files, say) cannot keep a new launch from running too; when it
// ends, it leaves the new one's lock and socket alone, so later launches are
// still handed over to that one.
TEST_F(SingleInstanceTest, AnEndingMonitorRemovesOnlyItsOwnLockAndSocket) {
    std::optional<SingleInstance> first(std::in_place, folder());
    ASSERT_EQ(first->claim(), Role::primary);
    ASSERT_TRUE(QFile::remove(first->lockPath()));
    ASSERT_TRUE(QFile::remove(first->socketPath()));
    SingleInstance second(folder());
    int reopened = 0;
    second.onReopen = [&] { ++reopened; };
    ASSERT_EQ(second.claim(0.3), Role::primary);
    first.reset();
    EXPECT_TRUE(QFileInfo::exists(second.lockPath()));
    EXPECT_TRUE(QFileInfo::exists(second.socketPath()));
    EXPECT_EQ(claimElsewhere(3), Role::secondary);
    EXPECT_TRUE(pollUntil(5, [&] { return reopened == 1; }));
}

// The socket only this user may connect to, whatever the umask, and gone with
// the guard, so the next launch finds no socket that nobody answers.
TEST_F(SingleInstanceTest, TheSocketIsThisUsersAloneAndGoesWithTheGuard) {
    const mode_t umask = ::umask(0);
    QString socketPath;
    {
        SingleInstance first(folder());
        ASSERT_EQ(first.claim(), Role::primary);
        ::umask(umask);
        socketPath = first.socketPath();
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(socketPath).constData(), &status), 0);
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
    ::umask(umask);
    EXPECT_FALSE(QFileInfo::exists(socketPath));
}

// A lock file whose owner cannot be read (cut short by a crash or a full disk
// while it was written) or names a process that is gone, on this host or under
// another name, blocks no later start: the next launch takes it over and serves.
TEST_F(SingleInstanceTest, AnOrphanedLockIsTakenOver) {
    const std::string gone = std::to_string(endedProcess());
    const struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"blank lines", "\n\n\n"},
        {"zeros", std::string(16, '\0')},
        {"garbage", "not a lock at all\n"},
        {"no process id", "-4\nRezavodi\n"},
        {"cut short", gone + "\nRezav"},
        {"a process gone, under another host name", gone + "\nRezavodi\nsome-other-host\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectStartsAndServes([&] { testing::writeFile(directory.path() / "rezavodi.lock", c.text); });
        std::filesystem::remove(directory.path() / "rezavodi.lock");
    }
}

// An empty lock file is not orphaned while a living process still holds on to
// it: the launch that has just made it (it holds the file's own lock before it
// writes its owner into it), or another launch that is taking it over at this
// moment (it holds the lock beside it). Once they are gone, it is what a crash left.
TEST_F(SingleInstanceTest, AnEmptyLockThatALaunchHoldsOnToIsLeftAlone) {
    const std::string lockPath = (directory.path() / "rezavodi.lock").string();
    const struct Case {
        const char* what;
        std::function<std::function<void()>()> holdOn;  // gives what lets go
    } cases[] = {
        {"its maker, still writing it",
         [&]() -> std::function<void()> {
             const int maker = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
             EXPECT_GE(maker, 0);
             EXPECT_EQ(::flock(maker, LOCK_EX | LOCK_NB), 0);
             return [maker] { ::close(maker); };
         }},
        {"another launch taking it over",
         [&]() -> std::function<void()> {
             testing::writeFile(lockPath, "");
             auto removal = std::make_shared<QLockFile>(QString::fromStdString(lockPath + ".rmlock"));
             EXPECT_TRUE(removal->tryLock(0));
             return [removal] { removal->unlock(); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::function<void()> letGo = c.holdOn();
        EXPECT_EQ(claimElsewhere(0.5), Role::silent);
        EXPECT_TRUE(std::filesystem::exists(lockPath));
        letGo();
        {
            SingleInstance next(folder());
            EXPECT_EQ(next.claim(0.5), Role::primary);
        }
        EXPECT_FALSE(std::filesystem::exists(lockPath + ".rmlock"));
        std::filesystem::remove(lockPath);
    }
}

// A connection that does not send its request in time is closed, whether it
// sent nothing or only part of a line; the real request after them is heard.
TEST_F(SingleInstanceTest, AConnectionThatKeepsSilentIsClosed) {
    SingleInstance first(folder());
    first.requestTimeout = std::chrono::milliseconds(50);
    int reopened = 0;
    first.onReopen = [&] { ++reopened; };
    ASSERT_EQ(first.claim(), Role::primary);
    for (const QByteArray& words : {QByteArray(), QByteArray("reop")}) {
        SCOPED_TRACE(words.toStdString());
        QLocalSocket stranger;
        stranger.connectToServer(first.socketPath());
        ASSERT_TRUE(stranger.waitForConnected(2000));
        stranger.write(words);
        stranger.flush();
        EXPECT_TRUE(pollUntil(10, [&] { return stranger.state() == QLocalSocket::UnconnectedState; }));
    }
    EXPECT_EQ(reopened, 0);
    EXPECT_EQ(claimElsewhere(3), Role::secondary);
    EXPECT_TRUE(pollUntil(5, [&] { return reopened == 1; }));
}

// Only so many connections are open at once: each new one beyond them closes
// the oldest, so idle ones neither use up the descriptors nor shut out a launch.
TEST_F(SingleInstanceTest, ConnectionsKeptOpenIdleMakeRoomForNewOnes) {
    SingleInstance first(folder());
    first.maxConnections = 4;
    first.requestTimeout = std::chrono::minutes(1);  // none is closed for its silence here
    int reopened = 0;
    first.onReopen = [&] { ++reopened; };
    ASSERT_EQ(first.claim(), Role::primary);
    std::vector<std::unique_ptr<QLocalSocket>> strangers;
    for (int i = 0; i < 10; ++i) {
        strangers.push_back(std::make_unique<QLocalSocket>());
        strangers.back()->connectToServer(first.socketPath());
        ASSERT_TRUE(strangers.back()->waitForConnected(2000));
    }
    const auto closed = [&] {
        std::vector<bool> state;
        for (const auto& stranger : strangers) state.push_back(stranger->state() == QLocalSocket::UnconnectedState);
        return state;
    };
    const std::vector<bool> oldestSixClosed{true, true, true, true, true, true, false, false, false, false};
    EXPECT_TRUE(pollUntil(10, [&] { return closed() == oldestSixClosed; }));
    // A later launch is heard while the four newest are still open (its request
    // is mostly answered as it is taken in, and so takes no place), and new idle
    // ones after it go on closing the oldest.
    EXPECT_EQ(claimElsewhere(3), Role::secondary);
    EXPECT_TRUE(pollUntil(5, [&] { return reopened == 1; }));
    for (int i = 0; i < 4; ++i) {
        strangers.push_back(std::make_unique<QLocalSocket>());
        strangers.back()->connectToServer(first.socketPath());
        ASSERT_TRUE(strangers.back()->waitForConnected(2000));
    }
    std::vector<bool> allButTheNewestFourClosed(strangers.size(), true);
    std::fill(allButTheNewestFourClosed.end() - 4, allButTheNewestFourClosed.end(), false);
    EXPECT_TRUE(pollUntil(10, [&] { return closed() == allButTheNewestFourClosed; }));
    EXPECT_TRUE(QFileInfo::exists(first.socketPath()));
}

// Making room, the oldest that has sent nothing goes first: one that has sent
// part of a line may be a launch whose request is still on its way.
TEST_F(SingleInstanceTest, AnIdleConnectionMakesRoomBeforeOneThatHasBegunItsRequest) {
    SingleInstance first(folder());
    first.maxConnections = 2;
    first.requestTimeout = std::chrono::minutes(1);  // none is closed for its silence here
    ASSERT_EQ(first.claim(), Role::primary);
    // All of them wait in the listen queue until this thread serves the loop.
    const int begun = connectTo(first.socketPath());
    ASSERT_GE(begun, 0);
    ASSERT_EQ(::send(begun, "reop", 4, MSG_NOSIGNAL), 4);
    std::vector<int> idle;
    for (int i = 0; i < 2; ++i) {
        idle.push_back(connectTo(first.socketPath()));
        ASSERT_GE(idle.back(), 0);
    }
    const auto isClosed = [](int fd) {
        pollfd entry{fd, POLLIN, 0};
        char byte = 0;
        return ::poll(&entry, 1, 0) == 1 && ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
    };
    EXPECT_TRUE(pollUntil(5, [&] { return isClosed(idle[0]); }));
    EXPECT_FALSE(isClosed(begun));
    EXPECT_FALSE(isClosed(idle[1]));
    // The rest of its line is heard.
    ASSERT_EQ(::send(begun, "en\n", 3, MSG_NOSIGNAL), 3);
    std::string answer;
    EXPECT_TRUE(pollUntil(5, [&] {
        char buffer[16];
        const ssize_t got = ::recv(begun, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) answer.append(buffer, static_cast<size_t>(got));
        return got == 0 || answer.find('\n') != std::string::npos;
    }));
    EXPECT_EQ(answer, SingleInstance::reopenAnswer);
    ::close(begun);
    for (const int fd : idle) ::close(fd);
}

// A launch's request that waits among idle connections is read before any of
// them is closed to make room: here it was sent before the holder took in the
// connection, and the idle ones that came after it are more than it may keep.
TEST_F(SingleInstanceTest, ARequestAmongIdleConnectionsIsHeard) {
    SingleInstance first(folder());
    first.maxConnections = 4;
    first.requestTimeout = std::chrono::minutes(1);  // none is closed for its silence here
    int reopened = 0;
    first.onReopen = [&] { ++reopened; };
    ASSERT_EQ(first.claim(), Role::primary);
    // All of them wait in the listen queue: this thread has not served the loop yet.
    const int launch = connectTo(first.socketPath());
    ASSERT_GE(launch, 0);
    ASSERT_EQ(::send(launch, SingleInstance::reopenMessage, std::strlen(SingleInstance::reopenMessage), MSG_NOSIGNAL),
              static_cast<ssize_t>(std::strlen(SingleInstance::reopenMessage)));
    std::vector<int> idle;
    for (int i = 0; i < 3 * first.maxConnections; ++i) {
        idle.push_back(connectTo(first.socketPath()));
        ASSERT_GE(idle.back(), 0);
    }
    ::fcntl(launch, F_SETFL, O_NONBLOCK);
    std::string answer;
    const auto answered = [&] {
        char buffer[16];
        const ssize_t got = ::recv(launch, buffer, sizeof buffer, 0);
        if (got > 0) answer.append(buffer, static_cast<size_t>(got));
        return got == 0 || answer.find('\n') != std::string::npos;  // closed, or a whole line
    };
    EXPECT_TRUE(pollUntil(5, answered));
    EXPECT_EQ(answer, SingleInstance::reopenAnswer);
    EXPECT_TRUE(pollUntil(5, [&] { return reopened == 1; }));
    ::close(launch);
    for (const int fd : idle) ::close(fd);
}

// A launch whose connection the running one closes with the request unread (it
// made room for newer connections first) asks again while its wait lasts. The
// running one here: a lock held, and a socket whose first connections are
// closed once their request is there.
TEST_F(SingleInstanceTest, ALaunchClosedUnreadAsksAgain) {
    QLockFile held(QString::fromStdString((directory.path() / "rezavodi.lock").string()));
    ASSERT_TRUE(held.tryLock(0));
    const std::string socketPath = (directory.path() / "rezavodi.socket").string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 8), 0);
    const auto ready = [](int fd) {
        pollfd entry{fd, POLLIN, 0};
        return ::poll(&entry, 1, 5000) == 1;
    };
    std::atomic<int> closedUnread{0};
    std::thread holder([&] {
        for (int connection = 0; connection < 4 && ready(server); ++connection) {
            const int fd = ::accept(server, nullptr, nullptr);
            if (fd < 0) break;
            if (ready(fd) && connection < 3) {
                ++closedUnread;
            } else {
                char buffer[64];
                if (::recv(fd, buffer, sizeof buffer, 0) > 0)
                    (void)::send(fd, SingleInstance::reopenAnswer, std::strlen(SingleInstance::reopenAnswer),
                                 MSG_NOSIGNAL);
            }
            ::close(fd);
        }
    });
    SingleInstance later(folder());
    EXPECT_EQ(later.claim(3), Role::secondary);
    EXPECT_EQ(closedUnread, 3);
    holder.join();
    ::close(server);
}

// A launch made while the running one is busy (its loop does not come back to
// its socket within the launch's wait for an answer: the settings window built
// for an earlier launch on a busy machine) says it waits for that one, waits on
// as long as that one goes on, and is heard: its request, sent once, is acted on
// once. It gave up after two short waits, ended saying nobody answered, and its
// two requests were acted on later, both.
TEST_F(SingleInstanceTest, ALaunchWaitsForABusyRunningOneAndIsActedOnOnce) {
    SingleInstance first(folder());
    int reopened = 0;
    first.onReopen = [&] { ++reopened; };
    ASSERT_EQ(first.claim(), Role::primary);
    QCoreApplication::processEvents();  // its loop has turned: it runs, no longer starts
    Looks looks(6);
    std::promise<Role> answer;
    std::future<Role> role = answer.get_future();
    std::atomic<qint64> waitedFor{0};
    std::thread launch([&] {
        SingleInstance later(folder());
        later.onWaiting = [&](qint64 pid, SingleInstance::Stage stage) {
            if (stage == SingleInstance::Stage::running) waitedFor = pid;
        };
        answer.set_value(later.claim(0.1));
    });
    const auto decided = [&] { return role.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    // Busy, its loop stays still for several of the launch's waits.
    EXPECT_TRUE(waitWithoutTurning(30, [&] { return looks.reached() || decided(); }));
    EXPECT_TRUE(looks.reached()) << "the launch gave up";
    EXPECT_EQ(waitedFor, QCoreApplication::applicationPid());
    EXPECT_TRUE(pollUntil(30, decided));
    launch.join();
    EXPECT_EQ(role.get(), Role::secondary);
    // A later launch is heard after any other request of the first's.
    EXPECT_EQ(claimElsewhere(3), Role::secondary);
    EXPECT_TRUE(pollUntil(5, [&] { return reopened >= 2; }));
    EXPECT_EQ(reopened, 2);
}

// Requests waiting together are all answered before the first is acted on:
// acting (the settings window built on a busy machine) may take long, and the
// launches behind the first waited for it unanswered.
TEST_F(SingleInstanceTest, EveryWaitingRequestIsAnsweredBeforeOneIsActedOn) {
    SingleInstance first(folder());
    ASSERT_EQ(first.claim(), Role::primary);
    QCoreApplication::processEvents();
    // They wait in the listen queue: this thread has not served the loop since.
    std::vector<int> launches;
    for (int i = 0; i < 3; ++i) {
        launches.push_back(connectTo(first.socketPath()));
        ASSERT_GE(launches.back(), 0);
        ASSERT_EQ(::send(launches.back(), SingleInstance::reopenMessage, std::strlen(SingleInstance::reopenMessage),
                         MSG_NOSIGNAL),
                  static_cast<ssize_t>(std::strlen(SingleInstance::reopenMessage)));
    }
    const auto answered = [](int fd) {
        char buffer[16];
        return ::recv(fd, buffer, sizeof buffer, MSG_PEEK | MSG_DONTWAIT) ==
               static_cast<ssize_t>(std::strlen(SingleInstance::reopenAnswer));
    };
    std::vector<long> answeredAtEachAct;
    first.onReopen = [&] { answeredAtEachAct.push_back(std::count_if(launches.begin(), launches.end(), answered)); };
    EXPECT_TRUE(pollUntil(5, [&] { return answeredAtEachAct.size() >= 3; }));
    EXPECT_EQ(answeredAtEachAct, (std::vector<long>{3, 3, 3}));
    for (const int fd : launches) ::close(fd);
}

// A request whose launch went before it was answered is not acted on: that
// launch has said itself that nobody answered, and if it asks again, its second
// request is the one acted on. Both were acted on.
TEST_F(SingleInstanceTest, ARequestAskedAgainIsActedOnOnce) {
    SingleInstance first(folder());
    int reopened = 0;
    first.onReopen = [&] { ++reopened; };
    ASSERT_EQ(first.claim(), Role::primary);
    QCoreApplication::processEvents();
    const auto ask = [&] {
        const int fd = connectTo(first.socketPath());
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::send(fd, SingleInstance::reopenMessage, std::strlen(SingleInstance::reopenMessage), MSG_NOSIGNAL),
                  static_cast<ssize_t>(std::strlen(SingleInstance::reopenMessage)));
        return fd;
    };
    ::close(ask());  // gave up before the loop came back to its socket
    const int again = ask();
    std::string answer;
    EXPECT_TRUE(pollUntil(5, [&] {
        char buffer[16];
        const ssize_t got = ::recv(again, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) answer.append(buffer, static_cast<size_t>(got));
        return got == 0 || answer.find('\n') != std::string::npos;
    }));
    EXPECT_EQ(answer, SingleInstance::reopenAnswer);
    ::close(again);
    // A later launch is heard after both.
    EXPECT_EQ(claimElsewhere(3), Role::secondary);
    EXPECT_TRUE(pollUntil(5, [&] { return reopened >= 2; }));
    EXPECT_EQ(reopened, 2);
}

// A client that opens connections in a loop, keeping the latest ones open,
// neither shuts out the launches that come meanwhile nor holds the event loop:
// each turn of the loop takes in only so many connections, so the flood makes at
// most a listen queue's worth and two turns' worth between two turns.
TEST_F(SingleInstanceTest, AFloodOfConnectionsShutsOutNoLaunchAndLetsTheLoopTurn) {
    SingleInstance first(folder());
    int reopened = 0;
    first.onReopen = [&] { ++reopened; };
    ASSERT_EQ(first.claim(), Role::primary);

    // Every turn of the loop serves the posted events once: this one marks it.
    std::atomic<int> sinceTurn{0};
    std::atomic<int> mostBetweenTurns{0};
    std::atomic<bool> stop{false};
    QObject turns;
    std::function<void()> turn = [&] {
        sinceTurn = 0;
        if (!stop) QMetaObject::invokeMethod(&turns, turn, Qt::QueuedConnection);
    };
    turn();

    std::atomic<int> made{0};
    std::atomic<bool> flooding{true};
    const QString socketPath = first.socketPath();
    std::thread flood([&] {
        std::deque<int> held;
        // Bounded: it stops when told or after this many, whichever comes first.
        while (!stop && made < 500000) {
            const int fd = connectTo(socketPath, std::chrono::milliseconds(100));
            if (fd < 0) continue;
            ++made;
            const int count = ++sinceTurn;
            int most = mostBetweenTurns;
            while (count > most && !mostBetweenTurns.compare_exchange_weak(most, count)) {}
            held.push_back(fd);
            if (held.size() > 64) {
                ::close(held.front());
                held.pop_front();
            }
        }
        for (const int fd : held) ::close(fd);
        flooding = false;
    });
    // The launches come once the flood is in full swing, and go on alongside it.
    EXPECT_TRUE(pollUntil(60, [&] { return made >= 2000; }));
    for (int launch = 0; launch < 10; ++launch) {
        SCOPED_TRACE(launch);
        EXPECT_EQ(claimElsewhere(3), Role::secondary);
    }
    stop = true;
    EXPECT_TRUE(pollUntil(10, [&] { return !flooding; }));
    flood.join();
    EXPECT_TRUE(pollUntil(5, [&] { return reopened == 10; })) << reopened;
    // The queue holds one more than its length; the connection made last may be
    // counted just after the mark.
    EXPECT_LE(mostBetweenTurns, SingleInstance::listenQueue + 1 + 2 * first.maxConnections + 1);
}

// The lock and the socket go into a folder only this user can reach: the
// runtime folder where it is one, otherwise a folder of the program's own in the
// temporary folder, made private; never a link, another user's folder or one
// open to others, and never the working folder.
TEST_F(SingleInstanceTest, TheGuardsFolderIsOneOnlyThisUserCanReach) {
    namespace fs = std::filesystem;
    const fs::path runtime = directory.path() / "runtime";
    const fs::path temporary = directory.path() / "tmp";
    const fs::path fallback = temporary / ("rezavodi-" + std::to_string(::geteuid()));
    const auto makePrivate = [](const fs::path& path) {
        fs::create_directories(path);
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
    };
    const auto makeOpen = [](const fs::path& path) {
        fs::create_directories(path);
        fs::permissions(path, fs::perms::all, fs::perm_options::replace);
    };
    const auto giveAway = [](const fs::path& path) { return ::chown(path.c_str(), 65534, 65534) == 0; };
    enum class Chosen { theRuntimeFolder, theProgramsFolder, none };
    const struct Case {
        const char* what;
        std::string runtimeValue;  // the variable's value
        std::function<bool()> setUp;  // false: this machine cannot set it up
        Chosen chosen;
        const char* why;  // a part of the error, for none
    } cases[] = {
        {"a private runtime folder", runtime.string(), [&] { return makePrivate(runtime), true; },
         Chosen::theRuntimeFolder, ""},
        {"no runtime folder", "", [] { return true; }, Chosen::theProgramsFolder, ""},
        {"a relative runtime folder", "runtime", [&] { return makePrivate(runtime), true; },
         Chosen::theProgramsFolder, ""},
        {"a runtime folder that is not there", runtime.string(), [] { return true; }, Chosen::theProgramsFolder, ""},
        {"a runtime folder open to others", runtime.string(), [&] { return makeOpen(runtime), true; },
         Chosen::theProgramsFolder, ""},
        {"a runtime folder of another user's", runtime.string(),
         [&] { return makePrivate(runtime), giveAway(runtime); }, Chosen::theProgramsFolder, ""},
        {"a link to a private runtime folder", runtime.string(),
         [&] {
             makePrivate(directory.path() / "elsewhere");
             fs::create_directory_symlink(directory.path() / "elsewhere", runtime);
             return true;
         },
         Chosen::theProgramsFolder, ""},
        {"the program's own folder, made before", "", [&] { return makePrivate(fallback), true; },
         Chosen::theProgramsFolder, ""},
        {"the program's folder open to others", "", [&] { return makeOpen(fallback), true; }, Chosen::none,
         "is open to other users"},
        {"the program's folder made by another user", "", [&] { return makePrivate(fallback), giveAway(fallback); },
         Chosen::none, "belongs to another user"},
        {"a link in the program's folder's place", "",
         [&] {
             makePrivate(directory.path() / "elsewhere");
             fs::create_directories(temporary);
             fs::create_directory_symlink(directory.path() / "elsewhere", fallback);
             return true;
         },
         Chosen::none, "is a link"},
        {"a file in the program's folder's place", "",
         [&] {
             fs::create_directories(temporary);
             testing::writeFile(fallback, "");
             return true;
         },
         Chosen::none, "is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& made : {runtime, temporary, directory.path() / "elsewhere"}) fs::remove_all(made);
        if (!c.setUp()) continue;  // another user's folder: only where files can be given away
        fs::create_directories(temporary);
        const fs::perms temporaryBefore = fs::status(temporary).permissions();
        const auto before = fs::symlink_status(fallback);
        const auto chosen = SingleInstance::privateFolder(QString::fromStdString(c.runtimeValue),
                                                          QString::fromStdString(temporary.string()));
        switch (c.chosen) {
        case Chosen::theRuntimeFolder:
            ASSERT_TRUE(chosen) << chosen.error().message;
            EXPECT_EQ(chosen->toStdString(), runtime.string());
            EXPECT_FALSE(fs::exists(fallback));
            break;
        case Chosen::theProgramsFolder:
            ASSERT_TRUE(chosen) << chosen.error().message;
            EXPECT_EQ(chosen->toStdString(), fallback.string());
            EXPECT_EQ(fs::symlink_status(fallback).type(), fs::file_type::directory);
            EXPECT_EQ(fs::status(fallback).permissions(), fs::perms::owner_all);
            break;
        case Chosen::none:
            ASSERT_FALSE(chosen) << chosen->toStdString();
            EXPECT_NE(chosen.error().message.find(fallback.string() + " " + c.why), std::string::npos)
                << chosen.error().message;
            // Left as it was found: nothing is made private behind another's back.
            EXPECT_EQ(fs::symlink_status(fallback).type(), before.type());
            EXPECT_EQ(fs::symlink_status(fallback).permissions(), before.permissions());
            break;
        }
        EXPECT_EQ(fs::status(temporary).permissions(), temporaryBefore);
        fs::remove_all(fallback);
    }
    // With no temporary folder either, there is no private folder to be had.
    fs::remove_all(temporary);
    const auto none = SingleInstance::privateFolder({}, QString::fromStdString(temporary.string()));
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().message.find("XDG_RUNTIME_DIR is not set"), std::string::npos) << none.error().message;
}

}  // namespace
}  // namespace corvane
