// One running application per user: the roles two launches take, a lock and a
// socket left by a crashed run, a holder that does not answer, and a stranger
// writing to the socket. The second launch runs on a thread of its own while the
// first serves its event loop, as two processes would.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <thread>

#include <QLocalServer>
#include <QLocalSocket>
#include <QSysInfo>

#include <gtest/gtest.h>

#include "Rezavodi/App/SingleInstance.h"
#include "tests/Support/EventLoopPoll.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {
namespace {

using testing::pollUntil;
using Role = SingleInstance::Role;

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

    // A process id that no process has now: a child that has already ended.
    static pid_t endedProcess() {
        const pid_t child = fork();
        if (child == 0) _exit(0);
        int status = 0;
        waitpid(child, &status, 0);
        return child;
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

}  // namespace
}  // namespace corvane
