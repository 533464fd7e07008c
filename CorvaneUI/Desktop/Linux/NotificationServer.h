#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "CorvaneUI/Desktop/NotificationCenter.h"

namespace corvane {

// The desktop's notification server (org.freedesktop.Notifications) on the
// session bus, over QtDBus. A server that answers is a granted permission; no
// server, or no session bus, is an error the caller turns into "unavailable".
// An identifier maps to the server's notification id, sent as `replaces_id` so
// a newer notification replaces the older; the default action is the click.
// Every call is asynchronous, so a hung or missing server never freezes the
// interface. Main thread only.
class NotificationServer final : public QObject, public NotificationCenter {
    Q_OBJECT
public:
    static constexpr int authorizationTimeoutMs = 2000;  // leaves time for the bus to start a server
    static constexpr int callTimeoutMs = 500;
    static constexpr const char* applicationName = "Rezavodi";
    // The icon every notification names (app_icon): the one the install rules put
    // in the icon theme, and the desktop entry's Icon.
    static constexpr const char* applicationIcon = "rezavodi";

    // The session bus named by the environment (DBUS_SESSION_BUS_ADDRESS, else
    // $XDG_RUNTIME_DIR/bus). Never launches a bus of its own. Connects on the first request.
    NotificationServer();
    // A bus at `address`; none means there is no session bus.
    explicit NotificationServer(std::optional<QString> address);
    ~NotificationServer() override;

    void requestAuthorization(AuthorizationReply reply) override;
    void add(const std::string& identifier, const Content& content, Completion completion) override;
    void setDelegate(std::weak_ptr<NotificationDelegate> delegate) override { delegate_ = std::move(delegate); }
    std::shared_ptr<NotificationDelegate> delegate() const override { return delegate_.lock(); }

    // The session bus address the environment names, if any.
    static std::optional<QString> sessionBusAddress();
    // Plain text made safe for a server that reads body markup: &, < and >
    // become entities, so text from outside cannot add markup.
    static QString escapeMarkup(const QString& text);
    // Text from outside made fit for the bus: control characters other than line
    // feed and tab become U+FFFD (a NUL would end the bus string and cut the text
    // short; an escape or a bell would reach the server as it is), and so do
    // ill-formed UTF-8 bytes, the bidirectional formatting characters (an override
    // would turn the words around it backwards) and the line and paragraph
    // separators (a line break no line feed asked for). Every title and body
    // passes here, whoever posted it.
    static QString cleanText(const std::string& text);
    // The body as sent, to every server: cleaned, then escaped whatever the server
    // announces, since a server may read markup without announcing "body-markup"
    // (control characters would make the markup unreadable to it).
    static QString bodyText(const std::string& body);
    // The arguments of the Notify call for `content`, replacing the server's
    // notification `replacesID` (0 for a new one), in the call's order: app_name,
    // replaces_id, app_icon, summary, body, actions, hints, expire_timeout. The
    // title is cleaned as the body is but never escaped: servers read the summary
    // as plain text.
    static QVariantList notifyArguments(uint replacesID, const Content& content, const QStringList& capabilities);

    // What the server announced at the last successful request.
    const QStringList& capabilities() const { return capabilities_; }
    // The server's id of the identifier's notification, once it has named one.
    std::optional<uint> serverID(const std::string& identifier) const;
    // Notify calls not yet answered.
    int callsInFlight() const;

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Entry {
        uint serverID = 0;  // 0 until the server named it, and after it closed
        bool inFlight = false;
        // The latest content added while a Notify call was in flight.
        std::optional<std::pair<Content, Completion>> queued;
    };

    bool connectBus();
    void send(const std::string& identifier, const Content& content, Completion completion);
    void failLater(Completion completion, std::string message);

    std::optional<QString> address_;
    QString connectionName_;
    bool connected_ = false;
    bool attempted_ = false;
    QString connectError_;
    QStringList capabilities_;
    std::map<std::string, Entry> entries_;
    std::map<uint, std::string> identifiers_;
    std::weak_ptr<NotificationDelegate> delegate_;
};

}  // namespace corvane
