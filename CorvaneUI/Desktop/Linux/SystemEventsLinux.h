#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QDBusConnection>
#include <QDBusError>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "CorvaneUI/Desktop/SystemEvents.h"

class QDBusMessage;
class QDBusServiceWatcher;
class QScreen;
class QTimer;

namespace corvane {

// The system's events on a Linux desktop, each from its own source:
// - sleep and wake: the login manager's PrepareForSleep on the system bus. A
//   delay inhibitor is held while awake, so the machine waits until the sleep
//   gate lets it go (the day's history is written first); a new one is taken
//   after every wake.
// - the login session: the Active and LockedHint properties of the process's
//   own logind session, reported only when they really change.
// - screens asleep: the screen saver's ActiveChanged on the session bus; where
//   no screen saver runs, the display's power state (X11 DPMS) read every few
//   seconds.
// - screen changes: Qt's screen signals, one queued event per burst.
// Signals are heard only from the owner of the service's name. A source that is
// missing is written once to the log and the others go on. Every bus call is
// asynchronous, so a slow or hung service never holds up the event loop.
// Everything starts in the constructor; destroying the backend closes the
// inhibitor, and no observer runs afterwards. Main thread only, as is the
// `proceed` call handed to the sleep gate.
class SystemEventsLinux final : public QObject, public SystemEvents {
    Q_OBJECT
public:
    static constexpr int callTimeoutMs = 5000;         // asynchronous: a late answer costs only time
    static constexpr int screenPowerIntervalMs = 3000;  // how often the display's power state is read

    // Where the events come from; what is left unset is the desktop's own.
    struct Sources {
        // Default QDBusConnection::systemBus(), which honours DBUS_SYSTEM_BUS_ADDRESS.
        std::optional<QDBusConnection> systemBus;
        // Default the session bus the environment names, never one launched for us.
        std::optional<QDBusConnection> sessionBus;
        // Whether the screens are asleep now, or none when the display cannot
        // tell; read while no screen saver runs. Default X11 DPMS.
        std::function<std::optional<bool>()> screensAsleep;
        int screenPowerIntervalMs = SystemEventsLinux::screenPowerIntervalMs;
    };

    // `log` receives one line for every source that is unavailable (and the few
    // failures worth knowing), without a trailing line feed.
    explicit SystemEventsLinux(std::function<void(std::string_view)> log, QObject* parent = nullptr);
    SystemEventsLinux(std::function<void(std::string_view)> log, Sources sources, QObject* parent = nullptr);
    ~SystemEventsLinux() override;

    SystemEventsLinux(const SystemEventsLinux&) = delete;
    SystemEventsLinux& operator=(const SystemEventsLinux&) = delete;

    Token observe(Event event, std::function<void()> handler) override;
    void remove(Token token) override;
    void setSleepGate(std::function<void(std::function<void()> proceed)> gate) override { gate_ = std::move(gate); }

    // Whether a sleep inhibitor is held now.
    bool holdsSleepInhibitor() const { return inhibitorFd_ >= 0; }

private slots:
    void onPrepareForSleep(bool sleeping);
    void onSessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                    const QStringList& invalidated);
    void onScreenSaverActiveChanged(bool active);

private:
    struct Observer {
        Event event;
        std::function<void()> handler;
    };
    enum class SessionProperty { active, lockedHint };

    void fire(Event event);
    void log(const std::string& line) const;
    void callAsync(QDBusConnection bus, const QDBusMessage& message, std::function<void(const QDBusMessage&)> done);

    // Sleep and wake.
    void startLoginManager();
    void takeInhibitor();
    void releaseInhibitor();
    void proceedWithSleep(uint64_t sleep);
    bool reportLoginManagerError(const QDBusError& error);

    // The login session.
    void findSession(std::size_t attempt, const QString& lastError);
    void followSession(const QString& path);
    void readSessionProperty(SessionProperty property);
    void updateSession(SessionProperty property, bool value, bool announced);

    // Screens asleep.
    void startScreenSaver();
    void setScreenSaverOwned(bool owned);
    void startScreenPower(const std::string& why);
    void readScreenPower();
    void updateScreensAsleep(bool asleep, bool announced);

    // Screen changes.
    void startScreenChanges();
    void watchScreen(QScreen* screen);
    void onScreensChanged();

    std::function<void(std::string_view)> log_;
    QDBusConnection systemBus_;
    QDBusConnection sessionBus_;
    std::function<std::optional<bool>()> screensAsleepReader_;
    int screenPowerInterval_;

    std::map<Token, Observer> observers_;  // tokens grow, so this is registration order
    Token nextToken_ = 1;
    std::function<void(std::function<void()>)> gate_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);

    bool loginManagerMissing_ = false;  // said once
    bool inhibitRefusalLogged_ = false;
    int inhibitorFd_ = -1;
    bool inhibitPending_ = false;
    bool asleep_ = false;         // between PrepareForSleep(true) and (false)
    bool sleepReleased_ = false;  // this sleep's gate let it go: hold nothing more
    uint64_t sleep_ = 0;          // counts sleeps, so a late proceed of an old one is ignored

    std::vector<QString> sessionLookups_;  // "" = by process id, else a session id for GetSession
    QString sessionPath_;
    std::optional<bool> sessionActive_;
    std::optional<bool> sessionLocked_;

    QDBusServiceWatcher* screenSaverWatcher_ = nullptr;
    std::optional<bool> screenSaverOwned_;
    QTimer* screenPowerTimer_ = nullptr;
    bool screenPowerLogged_ = false;
    std::optional<bool> screensAsleep_;  // as last reported, or as first read

    bool screenChangeQueued_ = false;
};

}  // namespace corvane
