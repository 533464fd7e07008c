// The running application follows the system as a user's machine would tell it:
// a login manager on the (private) system bus and a screen saver on the session
// bus, both stand-ins owned by this test, send sleep, wake, lock, session and
// screen-saver changes, and the application's window log says how sampling
// answered each. Skipped outside scripts/desktop-session.sh.
#include <csignal>
#include <string>

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "tests/DesktopSession/BusStandIns.h"
#include "tests/Support/DesktopSessionTools.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {
namespace {

using testing::inDesktopSession;
using testing::pollUntil;

// The application in a process of its own, with folders of its own, its window
// log read as it comes.
class RunningApplication {
public:
    explicit RunningApplication(const testing::TemporaryDirectory& home) {
        const QString root = QString::fromStdString(home.path().string());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CORVANE_WINDOW_LOG"), QStringLiteral("1"));
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            const QString folder = root + QLatin1Char('/') + QString::fromLatin1(name);
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            environment.insert(QString::fromLatin1(name), folder);
        }
        process_.setProcessEnvironment(environment);
        process_.start(QStringLiteral(REZAVODI_EXECUTABLE), {});
    }
    ~RunningApplication() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Waits until a line containing `text` has come, after the lines already
    // awaited; true when it came.
    bool awaitLine(const std::string& text, double seconds = 15) {
        return pollUntil(seconds, [&] {
            log_ += process_.readAllStandardError().toStdString();
            const auto found = log_.find(text, consumed_);
            if (found == std::string::npos) return false;
            consumed_ = log_.find('\n', found);
            return true;
        });
    }
    bool terminate() {
        ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
        return pollUntil(15, [&] { return process_.state() == QProcess::NotRunning; }) &&
               process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }
    const std::string& log() {
        log_ += process_.readAllStandardError().toStdString();
        return log_;
    }

private:
    QProcess process_;
    std::string log_;
    std::size_t consumed_ = 0;
};

TEST(ApplicationSystemEvents, SleepLockSessionAndScreenSaverSuspendAndResumeSampling) {
    if (!inDesktopSession()) GTEST_SKIP() << "needs scripts/desktop-session.sh";
    qtTestApplication();
    testing::FakeLoginManager login;
    testing::FakeScreenSaver screenSaver;
    ASSERT_TRUE(login.owned());
    ASSERT_TRUE(screenSaver.owned());

    testing::TemporaryDirectory home;
    RunningApplication app(home);
    ASSERT_TRUE(app.awaitLine("application started")) << app.log();
    // Sampling waits for no one: the inhibitor is held while awake.
    ASSERT_TRUE(pollUntil(15, [&] { return login.inhibitorCount() == 1 && login.inhibitorOpen(0); })) << app.log();
    EXPECT_EQ(login.inhibitor(0).mode, QStringLiteral("delay"));
    // It found its session and listens to it (it listens before it reads).
    ASSERT_TRUE(pollUntil(15, [&] { return login.sessionReadsAnswered() >= 1; })) << app.log();

    // The machine goes to sleep: sampling stops, and the inhibitor is let go once
    // the history is written, as the login manager waits for before sleeping.
    login.prepareForSleep(true);
    EXPECT_TRUE(app.awaitLine("system event willSleep; sampling suspended")) << app.log();
    ASSERT_TRUE(pollUntil(15, [&] { return !login.inhibitorOpen(0); })) << app.log();
    // It wakes: sampling resumes, and a new inhibitor is held for the next sleep.
    login.prepareForSleep(false);
    EXPECT_TRUE(app.awaitLine("system event didWake; sampling menuBar")) << app.log();
    ASSERT_TRUE(pollUntil(15, [&] { return login.inhibitorCount() == 2 && login.inhibitorOpen(1); })) << app.log();

    struct Step {
        const char* what;
        std::function<void()> act;
        const char* line;
    };
    const Step steps[] = {
        {"the screen is locked", [&] { login.setSession(std::nullopt, true); }, "system event screenLocked; sampling suspended"},
        {"and unlocked", [&] { login.setSession(std::nullopt, false); }, "system event screenUnlocked; sampling menuBar"},
        {"another session takes the seat", [&] { login.setSession(false, std::nullopt); },
         "system event sessionDidResignActive; sampling suspended"},
        {"and gives it back", [&] { login.setSession(true, std::nullopt); },
         "system event sessionDidBecomeActive; sampling menuBar"},
        {"the screen saver starts", [&] { screenSaver.setActive(true, {testing::FakeScreenSaver::path()}); },
         "system event screensDidSleep; sampling suspended"},
        {"and ends", [&] { screenSaver.setActive(false, {testing::FakeScreenSaver::path()}); },
         "system event screensDidWake; sampling menuBar"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_TRUE(app.awaitLine(step.line)) << app.log();
    }

    // Ended: the inhibitor goes with it, and nothing more is heard.
    ASSERT_TRUE(app.terminate()) << app.log();
    EXPECT_NE(app.log().find("application ended"), std::string::npos);
    EXPECT_TRUE(pollUntil(10, [&] { return !login.inhibitorOpen(1); }));
}

}  // namespace
}  // namespace corvane
