#pragma once

// Stand-ins for the services the system events follow, on the session's private
// buses: a login manager on the bus that stands in for the system bus, a screen
// saver on the session bus, and a connection that owns neither name but sends
// their signals all the same. Each stand-in answers on a thread of its own, so a
// call to it never waits for the main thread, where the code under test runs.
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QAtomicInt>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>
#include <QVariantMap>

#include "tests/Support/EventLoopPoll.h"

namespace corvane::testing {

// One object path, answered by a function on the stand-in's thread.
class ServedObject : public QDBusVirtualObject {
public:
    using Handler = std::function<void(const QDBusMessage&, const QDBusConnection&)>;
    explicit ServedObject(Handler handler) : handler_(std::move(handler)) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        handler_(message, connection);
        return true;
    }

private:
    Handler handler_;
};

// A connection of its own that owns `service` and serves objects on a thread.
class BusStandIn {
public:
    BusStandIn(QDBusConnection::BusType bus, const QString& service)
        : name_(QStringLiteral("corvane.test.stand-in.%1").arg(counter().fetchAndAddRelaxed(1))),
          connection_(QDBusConnection::connectToBus(bus, name_)),
          service_(service) {
        thread_.start();
        owned_ = connection_.isConnected() && connection_.registerService(service_);
    }

    ~BusStandIn() {
        for (const auto& [path, object] : objects_) connection_.unregisterObject(path);
        if (owned_) connection_.unregisterService(service_);
        QDBusConnection::disconnectFromBus(name_);
        thread_.quit();
        thread_.wait();
        for (auto& [path, object] : objects_) delete object;
    }

    BusStandIn(const BusStandIn&) = delete;
    BusStandIn& operator=(const BusStandIn&) = delete;

    // Whether it owns its name.
    bool owned() const { return owned_; }

    bool serve(const QString& path, ServedObject::Handler handler) {
        auto* object = new ServedObject(std::move(handler));
        object->moveToThread(&thread_);
        objects_.emplace_back(path, object);
        return connection_.registerVirtualObject(path, object);
    }

    void emitSignal(const QString& path, const QString& interface, const QString& name, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
        message.setArguments(arguments);
        connection_.send(message);
    }

private:
    static QAtomicInt& counter() {
        static QAtomicInt value;
        return value;
    }

    QString name_;
    QDBusConnection connection_;
    QString service_;
    QThread thread_;
    bool owned_ = false;
    std::vector<std::pair<QString, ServedObject*>> objects_;
};

// A connection that owns no name, on the given bus: whatever it sends is a
// stranger's. Its round trip to the bus returns once the bus has routed all it sent.
class BusStranger {
public:
    explicit BusStranger(QDBusConnection::BusType bus)
        : name_(QStringLiteral("corvane.test.stranger.%1").arg(reinterpret_cast<quintptr>(this))),
          connection_(QDBusConnection::connectToBus(bus, name_)) {}
    ~BusStranger() { QDBusConnection::disconnectFromBus(name_); }

    bool connected() const { return connection_.isConnected(); }

    void emitSignal(const QString& path, const QString& interface, const QString& name, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
        message.setArguments(arguments);
        connection_.send(message);
    }

    bool roundTrip() {
        const QDBusPendingCall call = connection_.asyncCall(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
        return pollUntil(10, [&] { return call.isFinished(); }) && !call.isError();
    }

private:
    QString name_;
    QDBusConnection connection_;
};

// The login manager: Inhibit hands out one end of a pipe and keeps the other, so
// a test sees when the inhibitor is closed; one session with Active and
// LockedHint; PrepareForSleep on demand.
class FakeLoginManager {
public:
    static constexpr const char* sessionID = "c7";

    struct Inhibitor {
        QString what, who, why, mode;
        int readEnd = -1;
    };
    // Which lookups of the session are answered.
    struct Lookup {
        bool byProcess = true;
        bool byID = true;    // GetSession(sessionID)
        bool byAuto = true;  // GetSession("auto")
    };

    FakeLoginManager() : FakeLoginManager(Lookup()) {}
    explicit FakeLoginManager(Lookup lookup)
        : standIn_(QDBusConnection::SystemBus, QStringLiteral("org.freedesktop.login1")), lookup_(lookup) {
        standIn_.serve(managerPath(), [this](const QDBusMessage& m, const QDBusConnection& c) { manager(m, c); });
        standIn_.serve(sessionPath(), [this](const QDBusMessage& m, const QDBusConnection& c) { session(m, c); });
    }

    ~FakeLoginManager() {
        for (const Inhibitor& inhibitor : inhibitors_) ::close(inhibitor.readEnd);
    }

    bool owned() const { return standIn_.owned(); }
    static QString managerPath() { return QStringLiteral("/org/freedesktop/login1"); }
    static QString sessionPath() { return QStringLiteral("/org/freedesktop/login1/session/c7"); }

    void prepareForSleep(bool sleeping) {
        standIn_.emitSignal(managerPath(), QStringLiteral("org.freedesktop.login1.Manager"),
                            QStringLiteral("PrepareForSleep"), {sleeping});
    }

    // Sets the session's properties and says so, with the values or, with
    // `invalidateOnly`, by naming them only. Says so even when nothing changed.
    void setSession(std::optional<bool> active, std::optional<bool> locked, bool invalidateOnly = false) {
        QVariantMap changed;
        QStringList invalidated;
        {
            std::lock_guard lock(mutex_);
            const auto note = [&](const char* name, std::optional<bool> value, bool& field) {
                if (!value) return;
                field = *value;
                if (invalidateOnly) {
                    invalidated << QString::fromLatin1(name);
                } else {
                    changed.insert(QString::fromLatin1(name), *value);
                }
            };
            note("Active", active, active_);
            note("LockedHint", locked, locked_);
        }
        standIn_.emitSignal(sessionPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
                            QStringLiteral("PropertiesChanged"),
                            {QStringLiteral("org.freedesktop.login1.Session"), changed, invalidated});
    }
    bool locked() const {
        std::lock_guard lock(mutex_);
        return locked_;
    }

    int inhibitorCount() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(inhibitors_.size());
    }
    Inhibitor inhibitor(int index) const {
        std::lock_guard lock(mutex_);
        return inhibitors_.at(static_cast<std::size_t>(index));
    }
    // Whether some process still holds the inhibitor's other end.
    bool inhibitorOpen(int index) const {
        pollfd fd{inhibitor(index).readEnd, POLLIN, 0};
        return ::poll(&fd, 1, 0) == 0;  // no hang-up, and nothing was ever written
    }
    // How often the session's properties were all read and answered.
    int sessionReadsAnswered() const {
        std::lock_guard lock(mutex_);
        return sessionReads_;
    }
    // The manager's methods called so far, with their string argument where one
    // names a session ("GetSession c7").
    std::vector<QString> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    void manager(const QDBusMessage& message, const QDBusConnection& connection) {
        const QString method = message.member();
        const QVariantList args = message.arguments();
        if (method == QLatin1String("Inhibit") && args.size() == 4) {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0) {
                connection.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("no pipe")));
                return;
            }
            {
                // The reply holds a copy of the write end until it is sent.
                const QDBusMessage reply = message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1])));
                ::close(ends[1]);
                connection.send(reply);
            }
            std::lock_guard lock(mutex_);
            calls_.push_back(method);
            inhibitors_.push_back(
                {args[0].toString(), args[1].toString(), args[2].toString(), args[3].toString(), ends[0]});
            return;
        }
        std::optional<bool> answers;
        if (method == QLatin1String("GetSessionByPID")) {
            answers = lookup_.byProcess;
            std::lock_guard lock(mutex_);
            calls_.push_back(method);
        } else if (method == QLatin1String("GetSession") && !args.isEmpty()) {
            const QString id = args[0].toString();
            answers = id == QLatin1String("auto") ? lookup_.byAuto : id == QLatin1String(sessionID) && lookup_.byID;
            std::lock_guard lock(mutex_);
            calls_.push_back(method + QLatin1Char(' ') + id);
        }
        if (!answers) {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, method));
        } else if (*answers) {
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(sessionPath()))));
        } else {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.login1.NoSuchSession"),
                                                     QStringLiteral("no session here")));
        }
    }

    void session(const QDBusMessage& message, const QDBusConnection& connection) {
        const QVariantList args = message.arguments();
        const bool properties = message.interface() == QLatin1String("org.freedesktop.DBus.Properties");
        const bool ours = !args.isEmpty() && args[0].toString() == QLatin1String("org.freedesktop.login1.Session");
        std::unique_lock lock(mutex_);
        const QVariantMap values{{QStringLiteral("Id"), QString::fromLatin1(sessionID)},
                                 {QStringLiteral("Active"), active_},
                                 {QStringLiteral("LockedHint"), locked_}};
        if (properties && ours && message.member() == QLatin1String("GetAll")) {
            lock.unlock();
            connection.send(message.createReply(QVariant::fromValue(values)));
            // Counted once the answer is sent: a signal the test sends after
            // seeing the count goes out behind it.
            lock.lock();
            ++sessionReads_;
        } else if (properties && ours && message.member() == QLatin1String("Get") && args.size() == 2 &&
                   values.contains(args[1].toString())) {
            lock.unlock();
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(values.value(args[1].toString())))));
        } else {
            lock.unlock();
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        }
    }

    BusStandIn standIn_;
    const Lookup lookup_;
    mutable std::mutex mutex_;
    bool active_ = true;
    bool locked_ = false;
    int sessionReads_ = 0;
    std::vector<Inhibitor> inhibitors_;
    std::vector<QString> calls_;
};

// The screen saver: GetActive on both of its paths, ActiveChanged on demand.
class FakeScreenSaver {
public:
    static QString path() { return QStringLiteral("/org/freedesktop/ScreenSaver"); }
    static QString shortPath() { return QStringLiteral("/ScreenSaver"); }

    FakeScreenSaver() : standIn_(QDBusConnection::SessionBus, QStringLiteral("org.freedesktop.ScreenSaver")) {
        for (const QString& p : {path(), shortPath()}) {
            standIn_.serve(p, [this](const QDBusMessage& message, const QDBusConnection& connection) {
                if (message.member() != QLatin1String("GetActive")) {
                    connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
                    return;
                }
                std::unique_lock lock(mutex_);
                const bool active = active_;
                lock.unlock();
                connection.send(message.createReply(active));
                lock.lock();
                ++activeReads_;  // counted once the answer is sent, as above
            });
        }
    }

    bool owned() const { return standIn_.owned(); }

    // Says the screen saver went on or off, on the paths given.
    void setActive(bool active, const QStringList& paths) {
        {
            std::lock_guard lock(mutex_);
            active_ = active;
        }
        for (const QString& p : paths) {
            standIn_.emitSignal(p, QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"),
                                {active});
        }
    }
    int activeReadsAnswered() const {
        std::lock_guard lock(mutex_);
        return activeReads_;
    }

private:
    BusStandIn standIn_;
    mutable std::mutex mutex_;
    bool active_ = false;
    int activeReads_ = 0;
};

}  // namespace corvane::testing
