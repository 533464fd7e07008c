/*
 * Posts desktop notifications through the freedesktop Notifications service on a private D-Bus
 * connection per instance, opened lazily by connectBus on the first requestAuthorization or add.
 * requestAuthorization stores the server's capabilities, which send passes to notifyArguments to
 * decide on a sound hint. add routes each identifier through send, which keeps at most one Notify
 * call in flight per identifier and holds only the latest content behind it. A reply records the
 * server id both in entries_ and in the reverse map identifiers_. The two signal slots use
 * identifiers_ to pick out this instance's notifications, forward clicks to the delegate and
 * forget ids the server closed.
 */
#include "CorvaneUI/Desktop/Linux/NotificationServer.h"

#include <atomic>
#include <cstdlib>
#include <utility>

#include <sys/stat.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <QVariantMap>

#include "CorvaneKit/Model/UTF8.h"

namespace corvane {

namespace {

constexpr auto kService = "org.freedesktop.Notifications";
constexpr auto kPath = "/org/freedesktop/Notifications";
constexpr auto kInterface = "org.freedesktop.Notifications";
constexpr auto kNoBus = "no D-Bus session bus";
// The freedesktop sound name of an ordinary incoming message.
constexpr auto kDefaultSound = "message-new-instant";

// Every call made here goes to the same service, path and interface; only the method name varies.
QDBusMessage methodCall(const char* method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

}  // namespace

NotificationServer::NotificationServer() : NotificationServer(sessionBusAddress()) {}

NotificationServer::NotificationServer(std::optional<QString> address) : address_(std::move(address)) {
    // The counter is shared by all instances, so each gets its own connection name
    // (corvane.notifications.0, then .1, and so on), and one instance's disconnect in its
    // destructor cannot close another's connection.
    static std::atomic<int> counter{0};
    connectionName_ = QStringLiteral("corvane.notifications.%1").arg(counter.fetch_add(1));
}

NotificationServer::~NotificationServer() {
    // Only a name that connectBus has tried to open is released.
    if (attempted_) QDBusConnection::disconnectFromBus(connectionName_);
}

std::optional<QString> NotificationServer::sessionBusAddress() {
    // A variable that is set but empty counts as unset and falls through to the runtime-directory
    // socket.
    if (const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS"); env && *env) return QString::fromUtf8(env);
    // The well-known per-user socket that systemd and dbus-broker provide. Nothing
    // else: letting the library launch a bus would leave a daemon behind.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::string path = std::string(runtime) + "/bus";
        struct stat info {};
        // Only an existing socket is accepted; a missing path or a regular file there yields no
        // address.
        if (::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
            return QStringLiteral("unix:path=") + QString::fromStdString(path);
        }
    }
    return std::nullopt;
}

QString NotificationServer::escapeMarkup(const QString& text) {
    QString out;
    // Escaping only lengthens the text, so the input size is a lower bound for the output.
    out.reserve(text.size());
    // Each character is handled on its own, so "a<b & c" becomes "a&lt;b &amp; c" with no double
    // escaping.
    for (const QChar c : text) {
        if (c == u'&') {
            out += QStringLiteral("&amp;");
        } else if (c == u'<') {
            out += QStringLiteral("&lt;");
        } else if (c == u'>') {
            out += QStringLiteral("&gt;");
        } else {
            out += c;
        }
    }
    return out;
}

QString NotificationServer::cleanText(const std::string& text) {
    return QString::fromStdString(utf8::messageText(text));
}

QString NotificationServer::bodyText(const std::string& body) { return escapeMarkup(cleanText(body)); }

QVariantList NotificationServer::notifyArguments(uint replacesID, const Content& content,
                                                 const QStringList& capabilities) {
    QVariantMap hints;
    if (content.defaultSound && capabilities.contains(QStringLiteral("sound"))) {
        hints.insert(QStringLiteral("sound-name"), QString::fromUtf8(kDefaultSound));
    }
    // The explicit uint and int types matter because QtDBus marshals them as the uint32 and int32
    // that Notify expects; an expire_timeout of -1 leaves the timeout to the server, and the
    // actions list pairs defaultAction's key with the label Open.
    return {QString::fromUtf8(applicationName),
            replacesID,
            QString::fromUtf8(applicationIcon),
            cleanText(content.title),
            bodyText(content.body),
            QStringList{QString::fromUtf8(defaultAction.data(), defaultAction.size()), QStringLiteral("Open")},
            hints,
            int(-1)};
}

bool NotificationServer::connectBus() {
    // Only the first call tries to connect; later calls return the cached outcome, so a failed bus
    // is not retried for this instance and connectError_ keeps the first reason.
    if (attempted_) return connected_;
    attempted_ = true;
    if (!address_) {
        connectError_ = kNoBus;
        return false;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(*address_, connectionName_);
    if (!bus.isConnected()) {
        // Falls back to the generic message when QtDBus gives no error text.
        connectError_ = bus.lastError().isValid() ? bus.lastError().message() : QString(kNoBus);
        return false;
    }
    // Any sender: naming the service would make QtDBus look up its owner with a
    // blocking call. Only ids of our own notifications are acted on.
    bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onNotificationClosed(uint, uint)));
    connected_ = true;
    return true;
}

void NotificationServer::failLater(Completion completion, std::string message) {
    // With no completion there is no one to tell, so nothing is queued.
    if (!completion) return;
    // Queued so the completion runs after add returns, just as a reply from the server would;
    // callers never get the callback from inside add.
    QMetaObject::invokeMethod(
        this, [completion = std::move(completion), message = std::move(message)] { completion(message); },
        Qt::QueuedConnection);
}

void NotificationServer::requestAuthorization(AuthorizationReply reply) {
    if (!connectBus()) {
        // The error text is copied now, when the call is queued.
        QMetaObject::invokeMethod(
            this, [reply = std::move(reply), message = connectError_.toStdString()] { reply(Error{message}); },
            Qt::QueuedConnection);
        return;
    }
    QDBusConnection bus(connectionName_);
    // The watcher is parented to this object so it cannot outlive it; the lambda deletes it once
    // the reply arrives.
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(methodCall("GetCapabilities"), authorizationTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, reply = std::move(reply)](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                QDBusPendingReply<QStringList> answer = *call;
                if (answer.isError()) {
                    reply(Error{answer.error().message().toStdString()});
                    return;
                }
                // Capabilities are replaced only on success; an error keeps the previous list.
                capabilities_ = answer.value();
                reply(true);
            });
}

void NotificationServer::add(const std::string& identifier, const Content& content, Completion completion) {
    if (!connectBus()) {
        failLater(std::move(completion), connectError_.toStdString());
        return;
    }
    // operator[] creates an empty Entry on the first use of an identifier.
    Entry& entry = entries_[identifier];
    if (entry.inFlight) {
        // Sent once the server has named the earlier one, so it replaces it
        // rather than standing beside it. Only the latest waits.
        if (entry.queued && entry.queued->second) entry.queued->second(std::nullopt);
        entry.queued = std::make_pair(content, std::move(completion));
        return;
    }
    send(identifier, content, std::move(completion));
}

void NotificationServer::send(const std::string& identifier, const Content& content, Completion completion) {
    Entry& entry = entries_[identifier];
    // Set before the call so that add queues further content for this identifier until the reply
    // handler clears it.
    entry.inFlight = true;
    QDBusMessage call = methodCall("Notify");
    // serverID 0 (first post, or after a close) asks the server for a new notification;
    // capabilities_ stays empty until requestAuthorization succeeds, so no sound hint is sent
    // before then.
    call.setArguments(notifyArguments(entry.serverID, content, capabilities_));
    QDBusConnection bus(connectionName_);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, identifier, completion = std::move(completion)](QDBusPendingCallWatcher* pending) {
                pending->deleteLater();
                QDBusPendingReply<uint> answer = *pending;
                // The entry is looked up again by identifier rather than kept from send.
                Entry& current = entries_[identifier];
                current.inFlight = false;
                if (answer.isError()) {
                    if (completion) completion(answer.error().message().toStdString());
                } else {
                    // When the server returns a new id, the old reverse mapping is dropped:
                    // replacing id 7 and getting 9 back removes 7 from identifiers_ and maps 9 to
                    // the identifier.
                    if (current.serverID != 0 && current.serverID != answer.value()) {
                        identifiers_.erase(current.serverID);
                    }
                    current.serverID = answer.value();
                    identifiers_[current.serverID] = identifier;
                    if (completion) completion(std::nullopt);
                }
                // The queued content is sent whether the reply succeeded or failed, and it carries
                // the newest serverID as replaces_id.
                if (auto queued = std::exchange(current.queued, std::nullopt)) {
                    send(identifier, queued->first, std::move(queued->second));
                }
            });
}

std::optional<uint> NotificationServer::serverID(const std::string& identifier) const {
    const auto found = entries_.find(identifier);
    // Zero means no notification, so it maps to none.
    if (found == entries_.end() || found->second.serverID == 0) return std::nullopt;
    return found->second.serverID;
}

int NotificationServer::callsInFlight() const {
    int count = 0;
    // Counts identifiers with a Notify call pending; queued contents are not counted.
    for (const auto& [identifier, entry] : entries_) count += entry.inFlight ? 1 : 0;
    return count;
}

void NotificationServer::onActionInvoked(uint id, const QString& actionKey) {
    const auto found = identifiers_.find(id);
    if (found == identifiers_.end()) return;  // someone else's notification
    const std::string identifier = found->second;
    const std::string action = actionKey.toStdString();
    // A click removes the notification, as the user expects of a click; some
    // servers leave it open after an action.
    if (action == defaultAction && connected_) {
        QDBusMessage close = methodCall("CloseNotification");
        close << id;
        QDBusConnection(connectionName_).asyncCall(close, callTimeoutMs);
    }
    // The delegate is held weakly; if it is gone the event is dropped.
    if (auto target = delegate_.lock()) target->didReceive(identifier, action);
}

void NotificationServer::onNotificationClosed(uint id, uint /*reason*/) {
    // A later notification of the identifier is a new one.
    const auto found = identifiers_.find(id);
    if (found == identifiers_.end()) return;
    auto entry = entries_.find(found->second);
    // Cleared only if the entry still holds this id.
    if (entry != entries_.end() && entry->second.serverID == id) entry->second.serverID = 0;
    identifiers_.erase(found);
}

}  // namespace corvane
