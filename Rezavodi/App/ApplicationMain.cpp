#include "Rezavodi/App/ApplicationMain.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include "CorvaneKit/Dispatch/SerialQueue.h"
#include "CorvaneUI/Design/DesignFonts.h"
#include "CorvaneUI/Desktop/Linux/NotificationServer.h"
#include "CorvaneUI/Desktop/Linux/PortalAppearance.h"
#include "CorvaneUI/Desktop/Linux/PortalColorSampler.h"
#include "CorvaneUI/Desktop/Linux/StatusStrip.h"
#include "CorvaneUI/Desktop/Linux/SystemEventsLinux.h"
#include "CorvaneUI/Panel/EventLoopQueue.h"
#include "CorvaneUI/Services/WindowLog.h"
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

// Where the single-instance lock and socket live: the user's runtime folder.
QString runtimeFolder() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder;
}

}  // namespace

int run(int argc, char** argv) {
    // QApplication would abort without a display: say what works instead.
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        say(noDisplayMessage);
        return 1;
    }
    // The status strip, the panel's placement and the global monitors are X11's:
    // on a Wayland session the application runs through XWayland, unless the user chose.
    if (isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
        if (!isSet("DISPLAY")) {
            say(noDisplayMessage);
            return 1;
        }
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }

    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Rezavodi"));
    QGuiApplication::setDesktopFileName(QStringLiteral("rezavodi"));
    QApplication::setQuitOnLastWindowClosed(false);

    // Requests arrive only from the event loop, once the delegate below exists.
    AppDelegate* running = nullptr;
    SingleInstance instance(runtimeFolder());
    instance.onReopen = [&running] {
        if (running) running->applicationShouldHandleReopen();
    };
    switch (instance.claim()) {
    case SingleInstance::Role::primary:
        break;
    case SingleInstance::Role::secondary:
        return 0;
    case SingleInstance::Role::silent:
        say("Rezavodi: another Rezavodi holds " + instance.lockPath().toStdString() + " but does not answer.");
        return 1;
    }

    DesignFonts::registerApplicationFonts();
    TerminationSignals termination([](int) { QCoreApplication::quit(); });

    auto mainQueue = std::make_shared<EventLoopQueue>();
    SerialQueue saves("com.corvane.settings", SerialQueue::Priority::utility);
    StatusStrip strip;
    NotificationServer notifications;
    SystemEventsLinux systemEvents([](std::string_view line) { WindowLog::log([&] { return std::string(line); }); });
    PortalAppearance appearance;
    PortalColorSampler colorSampler;
    // Declared after what the coordinator uses, so it goes before them.
    AppDelegate delegate;
    running = &delegate;

    AppCoordinator::Services services;
    services.mainQueue = mainQueue;
    services.saveQueue = &saves;
    services.statusHost = &strip;
    services.notifications = &notifications;
    services.systemEvents = &systemEvents;
    services.settingsWindow.colorSampler = &colorSampler;
    services.terminate = [] { QCoreApplication::quit(); };
    delegate.applicationDidFinishLaunching(std::move(services), appearance);
    WindowLog::log([] { return "application started pid=" + std::to_string(QCoreApplication::applicationPid()); });

    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    WindowLog::log([] { return std::string("application ended"); });
    return status;
}

}  // namespace corvane::ApplicationMain
