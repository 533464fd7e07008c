#include "Rezavodi/App/ApplicationMain.h"

#include <optional>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "CorvaneKit/Dispatch/SerialQueue.h"
#include "CorvaneUI/Design/DesignFonts.h"
#include "CorvaneUI/Desktop/Linux/HotKeyRegistrarX11.h"
#include "CorvaneUI/Desktop/Linux/LoginItemAutostart.h"
#include "CorvaneUI/Desktop/Linux/NotificationServer.h"
#include "CorvaneUI/Desktop/Linux/PortalAppearance.h"
#include "CorvaneUI/Desktop/Linux/PortalColorSampler.h"
#include "CorvaneUI/Desktop/Linux/StatusStrip.h"
#include "CorvaneUI/Desktop/Linux/SystemEventsLinux.h"
#include "CorvaneUI/Panel/EventLoopQueue.h"
#include "CorvaneUI/Services/WindowLog.h"
#include "Rezavodi/App/AdjustedApplication.h"
#include "Rezavodi/App/AppDelegate.h"
#include "Rezavodi/App/SingleInstance.h"
#include "Rezavodi/App/TerminationSignals.h"

namespace corvane::ApplicationMain {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

void say(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

// Logs the status strip's first paint once, with where it is: the moment it is
// on the screen, for timing the start.
class FirstPaintLog : public QObject {
public:
    explicit FirstPaintLog(QWidget& strip) : strip_(strip) { strip.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            strip_.removeEventFilter(this);
            WindowLog::log([&] {
                const QRect frame = strip_.geometry();
                return "status strip shown frame=" + std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " +
                       std::to_string(frame.width()) + "x" + std::to_string(frame.height());
            });
        }
        return false;
    }

private:
    QWidget& strip_;
};

}  // namespace

DisplayChoice chooseDisplay(const char* display, const char* waylandDisplay) {
    const auto set = [](const char* value) { return value && *value; };
    if (set(display)) return {.platform = "xcb", .refusal = {}};
    if (set(waylandDisplay)) return {.platform = std::nullopt, .refusal = noXWaylandMessage};
    return {.platform = std::nullopt, .refusal = noDisplayMessage};
}

int run(int argc, char** argv) { return runAdjusted(argc, argv, {}); }

int runAdjusted(int argc, char** argv, const std::function<void(AppCoordinator::Services&)>& adjust) {
    // Qt aborts when it finds no display for its platform: the choice is made
    // here, and the platform set, before anything of Qt exists.
    const DisplayChoice choice = chooseDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    if (!choice.platform) {
        say(choice.refusal);
        return 1;
    }
    ::setenv("QT_QPA_PLATFORM", std::string(*choice.platform).c_str(), 1);
    // Our windows are small and change a little at a time. Through shared memory
    // every frame waits on a round trip to the X server before it may paint; the
    // few changed pixels sent over the connection cost less than that wait.
    if (!isSet("QT_XCB_NO_MITSHM")) ::setenv("QT_XCB_NO_MITSHM", "1", 1);

    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Rezavodi"));
    QGuiApplication::setDesktopFileName(QStringLiteral("rezavodi"));
    QApplication::setQuitOnLastWindowClosed(false);

    // Requests arrive only from the event loop, once the delegate below exists.
    AppDelegate* running = nullptr;
    std::optional<SingleInstance> single;
    // A lock and a socket that another user could reach would let them answer for
    // the running one or start a second: better no guard than a shared one.
    if (const auto folder = SingleInstance::privateFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath()))
        single.emplace(*folder);
    else
        say("Rezavodi: no private folder for the single-instance lock (" + folder.error().message +
            "); running without it, so a later launch will not find this one.");
    if (single) {
        single->onReopen = [&running] {
            if (running) running->applicationShouldHandleReopen();
        };
        // Said at once, window log or not: the wait lasts as long as that quit
        // or that start, or that busy one's answer.
        single->onWaiting = [](qint64 pid, SingleInstance::Stage stage) {
            say(SingleInstance::waitingSentence(pid, stage));
        };
        switch (single->claim()) {
        case SingleInstance::Role::primary:
            break;
        case SingleInstance::Role::secondary:
            return 0;
        case SingleInstance::Role::silent:
            say("Rezavodi: another Rezavodi holds " + single->lockPath().toStdString() + " but does not answer.");
            return 1;
        case SingleInstance::Role::blocked:
            say("Rezavodi: " + single->lockPath().toStdString() + " is " + single->obstacle().toStdString() +
                ", not a lock file; remove it, then start Rezavodi again.");
            return 1;
        case SingleInstance::Role::stopped:
            say(SingleInstance::stoppedSentence(single->stoppedHolder(), single->lockPath(), single->stoppedWait));
            return 1;
        }
    }

    DesignFonts::registerApplicationFonts();
    TerminationSignals termination([](int) { QCoreApplication::quit(); });

    auto mainQueue = std::make_shared<EventLoopQueue>();
    SerialQueue saves("com.corvane.settings", SerialQueue::Priority::utility);
    StatusStrip strip;
    FirstPaintLog stripShown(strip);
    NotificationServer notifications;
    SystemEventsLinux systemEvents([](std::string_view line) { WindowLog::log([&] { return std::string(line); }); });
    PortalAppearance appearance;
    HotKeyRegistrarX11 hotKeys;
    LoginItemAutostart loginItem(LoginItemAutostart::defaultFolder(), LoginItemAutostart::currentProgram());
    PortalColorSampler colorSampler;
    // Declared after what the coordinator uses, so it goes before them.
    AppDelegate delegate;
    running = &delegate;

    AppCoordinator::Services services;
    services.mainQueue = mainQueue;
    services.saveQueue = &saves;
    services.statusHost = &strip;
    services.notifications = &notifications;
    services.loginItem = &loginItem;
    services.systemEvents = &systemEvents;
    services.hotKeys.keys = &hotKeys;
    services.settingsWindow.colorSampler = &colorSampler;
    services.terminate = [] { QCoreApplication::quit(); };
    services.turnMainLoopUntil = [](const std::function<bool()>& finished) {
        while (!finished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    // An installed update starts once this process has let go of everything,
    // or the new one would find this one still running and leave.
    std::optional<std::filesystem::path> relaunch;
    services.updates.relaunch = [&relaunch](const std::filesystem::path& program) { relaunch = program; };
    if (adjust) adjust(services);
    delegate.applicationDidFinishLaunching(std::move(services), appearance);
    WindowLog::log([] { return "application started pid=" + std::to_string(QCoreApplication::applicationPid()); });

    const int status = QApplication::exec();
    // A launch from now on waits for this one to end, then runs, where it would
    // ask this one to reopen and find nobody answering.
    if (single) single->quitting();
    delegate.applicationWillTerminate();
    WindowLog::log([] { return std::string("application ended"); });
    if (relaunch) {
        single.reset();
        QProcess::startDetached(QFile::decodeName(QByteArray::fromStdString(relaunch->string())), {});
    }
    return status;
}

}  // namespace corvane::ApplicationMain
