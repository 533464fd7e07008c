/*
 * Implements SystemEvents on Linux by listening to logind on the system bus, to the ScreenSaver
 * service on the session bus (or polling X11 DPMS while nothing owns that service), and to Qt's
 * screen signals, turning each into an Event passed to observers through fire. Every bus request
 * goes through callAsync, and its reply handler updates the state fields and may call fire. Sleep
 * handling keeps a logind delay inhibitor's descriptor while awake. PrepareForSleep(true) fires
 * willSleep, then releases the inhibitor at once or waits for the sleep gate's proceed, which is
 * matched against a sleep counter. Session and screen-saver values fire only on a real change, and
 * lifetime_ lets fire and its callers stop once a handler has destroyed the object.
 */
#include "CorvaneUI/Desktop/Linux/SystemEventsLinux.h"

#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "CorvaneUI/Desktop/Linux/NotificationServer.h"
#include "CorvaneUI/Desktop/Linux/X11Properties.h"

// Last: Xlib's macros collide with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace corvane {

namespace {

const QString login1Service = QStringLiteral("org.freedesktop.login1");
const QString login1Path = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString activeProperty = QStringLiteral("Active");
const QString lockedHintProperty = QStringLiteral("LockedHint");

const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");
// The documented path, and the short one some screen savers also (or only) use.
const QString screenSaverPaths[] = {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")};

const char* const inhibitWho = "Rezavodi";
const char* const inhibitWhy = "Writes the day's history before the computer sleeps";

QDBusMessage callTo(const QString& service, const QString& path, const QString& interface, const char* method) {
    return QDBusMessage::createMethodCall(service, path, interface, QString::fromLatin1(method));
}

// Property replies arrive wrapped in D-Bus variants, sometimes nested. Each layer is peeled off
// until a plain value is left.
QVariant unwrap(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<bool> boolean(const QVariant& value) {
    const QVariant v = unwrap(value);
    // A value that is not a bool gives none, rather than whatever toBool would make of it.
    if (v.userType() != qMetaTypeId<bool>()) return std::nullopt;
    return v.toBool();
}

std::optional<bool> firstBoolean(const QDBusMessage& reply) {
    // Error replies and replies with no arguments both give none.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return boolean(reply.arguments().constFirst());
}

std::string text(const QDBusError& error) {
    // Falls back to the error's name when it carries no message.
    return (error.message().isEmpty() ? error.name() : error.message()).toStdString();
}

// The session bus the environment names, or a connection that is not connected:
// with no address, libdbus would launch a bus of its own and leave it running.
QDBusConnection defaultSessionBus() {
    if (NotificationServer::sessionBusAddress()) return QDBusConnection::sessionBus();
    // A connection made only by name is never connected, so isConnected() is false and every
    // session-bus source falls back or stays off.
    return QDBusConnection(QStringLiteral("corvane.system-events.no-session-bus"));
}

// What X11 can say of the screens' power state.
enum class DisplayPower { noDisplay, noDPMS, available };

DisplayPower displayPower() {
    Display* display = X11Properties::display();
    if (!display) return DisplayPower::noDisplay;
    int eventBase = 0;
    int errorBase = 0;
    // A missing DPMS extension and a display that is not DPMS-capable are treated the same way.
    if (!DPMSQueryExtension(display, &eventBase, &errorBase) || !DPMSCapable(display)) return DisplayPower::noDPMS;
    return DisplayPower::available;
}

// Asleep is any power level below on, while DPMS is enabled.
std::optional<bool> dpmsScreensAsleep() {
    Display* display = X11Properties::display();
    if (!display) return std::nullopt;
    CARD16 level = DPMSModeOn;
    BOOL enabled = False;
    // A failed DPMSInfo gives none, which callers treat as unreadable.
    if (!DPMSInfo(display, &level, &enabled)) return std::nullopt;
    // Example: while DPMS is enabled, standby, suspend and off all count as asleep; while it is
    // disabled this is always false.
    return enabled && level != DPMSModeOn;
}

}  // namespace

SystemEventsLinux::SystemEventsLinux(std::function<void(std::string_view)> log, QObject* parent)
    : SystemEventsLinux(std::move(log), Sources(), parent) {}

SystemEventsLinux::SystemEventsLinux(std::function<void(std::string_view)> log, Sources sources, QObject* parent)
    : QObject(parent),
      log_(std::move(log)),
      systemBus_(sources.systemBus ? *sources.systemBus : QDBusConnection::systemBus()),
      sessionBus_(sources.sessionBus ? *sources.sessionBus : defaultSessionBus()),
      screensAsleepReader_(std::move(sources.screensAsleep)),
      screenPowerInterval_(sources.screenPowerIntervalMs) {
    // None of these fires during construction: first reads are recorded with announced false,
    // which is news only against a value already known.
    startLoginManager();
    startScreenSaver();
    startScreenChanges();
}

SystemEventsLinux::~SystemEventsLinux() {
    // Pending calls and the timer are children and go with us; the signal hooks
    // are taken off the buses here, so nothing reaches a handler afterwards.
    releaseInhibitor();
    // The disconnect arguments must match the connect calls exactly, or the hooks stay in place.
    if (systemBus_.isConnected()) {
        systemBus_.disconnect(login1Service, login1Path, managerInterface, QStringLiteral("PrepareForSleep"), this,
                              SLOT(onPrepareForSleep(bool)));
        // The session signal is hooked only once followSession has found a path.
        if (!sessionPath_.isEmpty()) {
            systemBus_.disconnect(login1Service, sessionPath_, propertiesInterface, QStringLiteral("PropertiesChanged"),
                                  this, SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList)));
        }
    }
    if (sessionBus_.isConnected()) {
        for (const QString& path : screenSaverPaths) {
            sessionBus_.disconnect(screenSaverService, path, screenSaverInterface, QStringLiteral("ActiveChanged"),
                                   this, SLOT(onScreenSaverActiveChanged(bool)));
        }
    }
}

SystemEvents::Token SystemEventsLinux::observe(Event event, std::function<void()> handler) {
    // Tokens count up from 1 and are never reused within one object.
    const Token token = nextToken_++;
    observers_.emplace(token, Observer{event, std::move(handler)});
    return token;
}

void SystemEventsLinux::remove(Token token) { observers_.erase(token); }

void SystemEventsLinux::fire(Event event) {
    // Tokens are gathered first so that handlers can add or remove observers during the loop.
    // Observers added during this fire do not run this time.
    std::vector<Token> tokens;
    for (const auto& [token, observer] : observers_) {
        if (observer.event == event) tokens.push_back(token);
    }
    // lifetime_ dies with the object, so an expired weak pointer means a handler destroyed it and
    // no member may be touched.
    const std::weak_ptr<const int> alive = lifetime_;
    for (const Token token : tokens) {
        // A handler may remove a later observer, or destroy us.
        const auto found = observers_.find(token);
        if (found == observers_.end()) continue;
        // The handler is copied so that a handler removing its own observer does not destroy the
        // function while it is running.
        const auto handler = found->second.handler;
        if (handler) handler();
        if (alive.expired()) return;
    }
}

void SystemEventsLinux::log(const std::string& line) const {
    if (log_) log_(line);
}

void SystemEventsLinux::callAsync(QDBusConnection bus, const QDBusMessage& message,
                                  std::function<void(const QDBusMessage&)> done) {
    // The watcher is our child: a reply that comes after we are gone is dropped with it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done)](QDBusPendingCallWatcher* call) {
                // Deleted later because the watcher is still inside its own finished signal.
                call->deleteLater();
                // Runs for error replies too, including timeouts; each caller checks the reply
                // type.
                done(call->reply());
            });
}

// Sleep and wake ---------------------------------------------------------------

void SystemEventsLinux::startLoginManager() {
    if (!systemBus_.isConnected()) {
        log("system events: no system bus; sleep, wake and the login session are not followed");
        return;
    }
    // Named by service, so only the owner of the login manager's name is heard.
    // Connected before the first call, so nothing said after it is missed.
    systemBus_.connect(login1Service, login1Path, managerInterface, QStringLiteral("PrepareForSleep"), this,
                       SLOT(onPrepareForSleep(bool)));
    takeInhibitor();
    // The lookup order is by process id (the empty entry), then XDG_SESSION_ID if set, then
    // "auto". Example: with XDG_SESSION_ID=3 the list is {"", "3", "auto"}.
    sessionLookups_ = {QString()};
    if (const QString id = qEnvironmentVariable("XDG_SESSION_ID"); !id.isEmpty()) sessionLookups_.push_back(id);
    sessionLookups_.push_back(QStringLiteral("auto"));
    findSession(0, QString());
}

bool SystemEventsLinux::reportLoginManagerError(const QDBusError& error) {
    // These errors mean logind is absent; any other error returns false for the caller to handle.
    const bool missing = error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::Disconnected ||
                         error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
    if (!missing) return false;
    if (!loginManagerMissing_) {
        loginManagerMissing_ = true;
        log("system events: no login manager (" + text(error) +
            "); sleep, wake and the login session are not followed");
    }
    return true;
}

void SystemEventsLinux::takeInhibitor() {
    // Prevents a second inhibitor, or a second request while one is in flight, for example on a
    // wake that comes right after startup.
    if (inhibitorFd_ >= 0 || inhibitPending_) return;
    inhibitPending_ = true;
    QDBusMessage call = callTo(login1Service, login1Path, managerInterface, "Inhibit");
    // logind's Inhibit arguments: what, who, why and mode. "delay" holds sleep only until the
    // descriptor is closed.
    call << QStringLiteral("sleep") << QString::fromLatin1(inhibitWho) << QString::fromUtf8(inhibitWhy)
         << QStringLiteral("delay");
    callAsync(systemBus_, call, [this](const QDBusMessage& reply) {
        inhibitPending_ = false;
        if (reply.type() != QDBusMessage::ReplyMessage) {
            const QDBusError error(reply);
            if (!reportLoginManagerError(error) && !inhibitRefusalLogged_) {
                inhibitRefusalLogged_ = true;
                log("system events: the login manager gave no sleep delay (" + text(error) +
                    "); sleep does not wait for the history to be written");
            }
            return;
        }
        // A reply without a valid descriptor leaves nothing held, and nothing is logged.
        if (reply.arguments().isEmpty()) return;
        const auto descriptor = qdbus_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
        if (!descriptor.isValid()) return;
        // Our own copy: the reply's goes with the reply.
        const int fd = ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        if (fd < 0) return;
        if (asleep_ && sleepReleased_) {
            ::close(fd);  // this sleep was already let go: holding it now would only delay it
            return;
        }
        inhibitorFd_ = fd;
    });
}

void SystemEventsLinux::releaseInhibitor() {
    if (inhibitorFd_ < 0) return;
    ::close(inhibitorFd_);
    // -1 marks that nothing is held; takeInhibitor and holdsSleepInhibitor both test for it.
    inhibitorFd_ = -1;
}

// Only a change counts: the login manager says each edge once, and a repeat
// would run the observers twice for one sleep.
void SystemEventsLinux::onPrepareForSleep(bool sleeping) {
    if (sleeping == asleep_) return;
    asleep_ = sleeping;
    // Reset on every edge, so each new sleep can be released once.
    sleepReleased_ = false;
    if (!sleeping) {
        takeInhibitor();  // asked for before anyone hears of the wake
        fire(Event::didWake);
        return;
    }
    // Example: on the second sleep this is 2, so a proceed captured for sleep 1 that arrives late
    // fails the check in proceedWithSleep.
    const uint64_t sleep = ++sleep_;
    const std::weak_ptr<const int> alive = lifetime_;
    fire(Event::willSleep);
    // A willSleep handler may have destroyed this object.
    if (alive.expired()) return;
    if (!gate_) {
        // With no gate, the sleep is let go as soon as the observers have run.
        proceedWithSleep(sleep);
        return;
    }
    const auto gate = gate_;  // the gate may replace itself
    // The shared flag makes every call after the first do nothing; the QPointer does the same once
    // this object is gone.
    gate([self = QPointer<SystemEventsLinux>(this), sleep, called = std::make_shared<bool>(false)] {
        if (std::exchange(*called, true) || !self) return;
        self->proceedWithSleep(sleep);
    });
}

void SystemEventsLinux::proceedWithSleep(uint64_t sleep) {
    // A proceed that comes after the wake belongs to a sleep that is over.
    if (sleep != sleep_ || !asleep_ || sleepReleased_) return;
    sleepReleased_ = true;
    // Closing the descriptor is what tells logind that this process is ready for sleep.
    releaseInhibitor();
}

// The login session ------------------------------------------------------------

void SystemEventsLinux::findSession(std::size_t attempt, const QString& lastError) {
    // Every lookup failed; the log names the last error.
    if (attempt >= sessionLookups_.size()) {
        log("system events: no login session (" + lastError.toStdString() +
            "); session activity and the screen lock are not followed");
        return;
    }
    const QString& id = sessionLookups_[attempt];
    QDBusMessage call;
    if (id.isEmpty()) {
        call = callTo(login1Service, login1Path, managerInterface, "GetSessionByPID");
        // GetSessionByPID takes the process id as a uint32.
        call << static_cast<uint>(::getpid());
    } else {
        call = callTo(login1Service, login1Path, managerInterface, "GetSession");
        call << id;
    }
    callAsync(systemBus_, call, [this, attempt](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            const QString path = qdbus_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
            if (!path.isEmpty()) {
                followSession(path);
                return;
            }
        }
        const QDBusError error(reply);
        // An absent logind has already been logged once, so the chain stops here.
        if (reportLoginManagerError(error)) return;
        // Example: when the process belongs to no session, the by-process lookup fails and
        // XDG_SESSION_ID is tried next, then "auto". "no path" covers a reply that was neither an
        // error nor a path.
        findSession(attempt + 1, error.isValid() ? QString::fromStdString(text(error)) : QStringLiteral("no path"));
    });
}

void SystemEventsLinux::followSession(const QString& path) {
    // Set before connecting, so the destructor can unhook it and readSessionProperty has an object
    // to address.
    sessionPath_ = path;
    // Hooked before GetAll, so changes made while the read is pending are not missed.
    systemBus_.connect(login1Service, path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                       SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList)));
    QDBusMessage call = callTo(login1Service, path, propertiesInterface, "GetAll");
    call << sessionInterface;
    callAsync(systemBus_, call, [this](const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            log("system events: the login session's state is unreadable (" + text(QDBusError(reply)) +
                "); only its changes are followed");
            return;
        }
        const auto properties = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
        // announced false: no event unless a change that arrived before this reply already
        // recorded a different value.
        if (const auto active = boolean(properties.value(activeProperty)))
            updateSession(SessionProperty::active, *active, false);
        if (const auto locked = boolean(properties.value(lockedHintProperty)))
            updateSession(SessionProperty::lockedHint, *locked, false);
    });
}

void SystemEventsLinux::onSessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                   const QStringList& invalidated) {
    // Property changes for other interfaces on the same object are ignored.
    if (interface != sessionInterface) return;
    const std::weak_ptr<const int> alive = lifetime_;
    const struct {
        const QString& name;
        SessionProperty property;
    } properties[] = {{activeProperty, SessionProperty::active}, {lockedHintProperty, SessionProperty::lockedHint}};
    for (const auto& p : properties) {
        // A sent value is used directly. An invalidated property arrives without its value, so it
        // is read back.
        if (const auto found = changed.find(p.name); found != changed.end()) {
            if (const auto value = boolean(*found)) updateSession(p.property, *value, true);
        } else if (invalidated.contains(p.name)) {
            readSessionProperty(p.property);
        }
        // updateSession may fire, and a handler may destroy this object.
        if (alive.expired()) return;
    }
}

void SystemEventsLinux::readSessionProperty(SessionProperty property) {
    // Get returns the value inside a variant, which firstBoolean unwraps.
    QDBusMessage call = callTo(login1Service, sessionPath_, propertiesInterface, "Get");
    call << sessionInterface << (property == SessionProperty::active ? activeProperty : lockedHintProperty);
    callAsync(systemBus_, call, [this, property](const QDBusMessage& reply) {
        if (const auto value = firstBoolean(reply)) updateSession(property, *value, true);
    });
}

// `announced`: the value comes with word of a change, so it is news even when no
// earlier value is known; a value merely read is news only against a known one.
void SystemEventsLinux::updateSession(SessionProperty property, bool value, bool announced) {
    std::optional<bool>& known = property == SessionProperty::active ? sessionActive_ : sessionLocked_;
    // Example: unknown and announced is news; unknown and merely read is not; known false with
    // value true is news.
    const bool news = known ? *known != value : announced;
    known = value;
    if (!news) return;
    if (property == SessionProperty::active) {
        fire(value ? Event::sessionDidBecomeActive : Event::sessionDidResignActive);
    } else {
        fire(value ? Event::screenLocked : Event::screenUnlocked);
    }
}

// Screens asleep ---------------------------------------------------------------

void SystemEventsLinux::startScreenSaver() {
    // Without a session bus, display power is polled straight away.
    if (!sessionBus_.isConnected()) {
        startScreenPower("no session bus");
        return;
    }
    // Both paths are hooked; updateScreensAsleep drops the duplicate announcements.
    for (const QString& path : screenSaverPaths) {
        sessionBus_.connect(screenSaverService, path, screenSaverInterface, QStringLiteral("ActiveChanged"), this,
                            SLOT(onScreenSaverActiveChanged(bool)));
    }
    // A screen saver may start after us, or stop: the display's power state
    // stands in for it while none runs.
    screenSaverWatcher_ = new QDBusServiceWatcher(screenSaverService, sessionBus_,
                                                  QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(screenSaverWatcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { setScreenSaverOwned(true); });
    connect(screenSaverWatcher_, &QDBusServiceWatcher::serviceUnregistered, this,
            [this] { setScreenSaverOwned(false); });
    const QString bus = QStringLiteral("org.freedesktop.DBus");
    QDBusMessage call = callTo(bus, QStringLiteral("/org/freedesktop/DBus"), bus, "NameHasOwner");
    call << screenSaverService;
    callAsync(sessionBus_, call, [this](const QDBusMessage& reply) {
        // Newer than any owner change heard before it, so it stands.
        setScreenSaverOwned(firstBoolean(reply).value_or(false));
    });
}

void SystemEventsLinux::setScreenSaverOwned(bool owned) {
    // screenSaverOwned_ starts unset, so the first answer always takes effect. Example: a first
    // answer of false starts polling.
    if (screenSaverOwned_ == owned) return;
    screenSaverOwned_ = owned;
    if (!owned) {
        startScreenPower("no screen saver on the session bus");
        return;
    }
    // Polling stops while a screen saver reports; the timer is kept for reuse if the screen saver
    // goes away again.
    if (screenPowerTimer_) screenPowerTimer_->stop();
    // GetActive is asked only on the documented path.
    callAsync(sessionBus_, callTo(screenSaverService, screenSaverPaths[0], screenSaverInterface, "GetActive"),
              [this](const QDBusMessage& reply) {
                  // A first read is not news; only a value that differs from a known one fires.
                  if (const auto active = firstBoolean(reply)) updateScreensAsleep(*active, false);
              });
}

void SystemEventsLinux::startScreenPower(const std::string& why) {
    // The log flag is shared with the success message below, so each object logs only the first of
    // these lines.
    const auto unavailable = [&](const char* what) {
        if (std::exchange(screenPowerLogged_, true)) return;
        log("system events: " + why + " and " + what + "; screens asleep are not followed");
    };
    // An injected reader skips the X display check.
    if (!screensAsleepReader_) {
        switch (displayPower()) {
        case DisplayPower::noDisplay: unavailable("no X display"); return;
        case DisplayPower::noDPMS: unavailable("the X display has no power management (DPMS)"); return;
        case DisplayPower::available: break;
        }
    }
    const auto asleep = screensAsleepReader_ ? screensAsleepReader_() : dpmsScreensAsleep();
    if (!asleep) {
        unavailable("the display's power state cannot be read");
        return;
    }
    if (!std::exchange(screenPowerLogged_, true))
        log("system events: " + why + "; screens asleep follow the display's power state");
    updateScreensAsleep(*asleep, false);
    // Created once and reused each time the screen saver goes away.
    if (!screenPowerTimer_) {
        screenPowerTimer_ = new QTimer(this);
        screenPowerTimer_->setInterval(screenPowerInterval_);
        connect(screenPowerTimer_, &QTimer::timeout, this, &SystemEventsLinux::readScreenPower);
    }
    // start() restarts the interval if the timer is already running.
    screenPowerTimer_->start();
}

void SystemEventsLinux::readScreenPower() {
    const auto asleep = screensAsleepReader_ ? screensAsleepReader_() : dpmsScreensAsleep();
    // An unreadable poll keeps the last known state.
    if (asleep) updateScreensAsleep(*asleep, false);
}

void SystemEventsLinux::onScreenSaverActiveChanged(bool active) { updateScreensAsleep(active, true); }

// Screen savers that serve both paths say each change twice: only a change from
// the last known state is an event.
void SystemEventsLinux::updateScreensAsleep(bool asleep, bool announced) {
    // Example: with no known state, a first announcement of true fires screensDidSleep; the same
    // announcement again from the other path does nothing.
    const bool news = screensAsleep_ ? *screensAsleep_ != asleep : announced;
    screensAsleep_ = asleep;
    if (news) fire(asleep ? Event::screensDidSleep : Event::screensDidWake);
}

// Screen changes ---------------------------------------------------------------

void SystemEventsLinux::startScreenChanges() {
    // Null when the application is a plain QCoreApplication.
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!gui) {
        log("system events: no GUI application; screen changes are not followed");
        return;
    }
    connect(gui, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        onScreensChanged();
    });
    connect(gui, &QGuiApplication::screenRemoved, this, &SystemEventsLinux::onScreensChanged);
    connect(gui, &QGuiApplication::primaryScreenChanged, this, &SystemEventsLinux::onScreensChanged);
    for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
}

void SystemEventsLinux::watchScreen(QScreen* screen) {
    // UniqueConnection keeps a screen that is watched twice, such as one listed at start and then
    // added, from firing twice per change.
    connect(screen, &QScreen::geometryChanged, this, &SystemEventsLinux::onScreensChanged, Qt::UniqueConnection);
    connect(screen, &QScreen::availableGeometryChanged, this, &SystemEventsLinux::onScreensChanged,
            Qt::UniqueConnection);
}

void SystemEventsLinux::onScreensChanged() {
    // Coalesces bursts: the first change queues one event and the rest are dropped until it runs.
    // Example: screenAdded followed by geometryChanged gives one event.
    if (std::exchange(screenChangeQueued_, true)) return;
    // Queued on us: it never runs once we are gone.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before fire, so a change caused by a handler queues a fresh event.
            screenChangeQueued_ = false;
            fire(Event::screenParametersChanged);
        },
        Qt::QueuedConnection);
}

}  // namespace corvane
