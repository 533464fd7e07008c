/*
 * Picks a colour from the screen through the desktop portal on D-Bus and keeps reason_ as the
 * single gate for whether picking works. The constructor sets reason_ to checking and asks for the
 * Screenshot interface's version without waiting; versionAnswered then clears it or names a
 * reason. sample() subscribes to the Response signal on the request path it predicts before it
 * calls PickColor, and may move that subscription to the handle the portal returns. requestPath_
 * marks which pick is current, and finish() is the one exit: it unsubscribes and hands the colour,
 * or none, to the one pending completion.
 */
#include "CorvaneUI/Desktop/Linux/PortalColorSampler.h"

#include <cmath>
#include <utility>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include "CorvaneUI/Desktop/Linux/DesktopPortal.h"

namespace corvane {

namespace {

const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
// A portal whose Screenshot version is below this, or whose version is not a number, is treated as
// offering no picker.
constexpr uint firstVersionWithPicker = 2;

// The request object the portal will answer on, known before the call so that no
// answer can slip by before we listen (the portal's documented naming).
QString requestPath(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService();
    // Example: the unique name ":1.42" becomes "1_42", which gives ".../request/1_42/<token>".
    sender.remove(0, sender.startsWith(u':') ? 1 : 0).replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

}  // namespace

const std::string PortalColorSampler::checking = "Looking for the desktop's colour picker…";
const std::string PortalColorSampler::noBus =
    "No desktop session bus is running, so no colour can be picked from the screen.";
const std::string PortalColorSampler::noPortal =
    "The desktop portal does not answer, so no colour can be picked from the screen.";
const std::string PortalColorSampler::noPicker = "The desktop portal offers no colour picker.";
const std::string PortalColorSampler::pickerFailed = "The desktop's colour picker does not work here.";

PortalColorSampler::PortalColorSampler(QDBusConnection bus, int timeout, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), timeout_(timeout) {
    // No query is sent here, so reason_ stays noBus and every later sample() answers none at once.
    if (!bus_.isConnected()) {
        reason_.set(noBus);
        return;
    }
    reason_.set(checking);
    QDBusMessage get = QDBusMessage::createMethodCall(DesktopPortal::service, DesktopPortal::path,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << screenshotInterface << QStringLiteral("version");
    // The watcher is parented to the sampler, and its handler frees it with deleteLater.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get, timeout_), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalColorSampler::versionAnswered);
}

PortalColorSampler::~PortalColorSampler() {
    // A pick in progress is dropped: nobody is told once we are gone.
    pending_ = nullptr;
    // Removes the bus subscription made by listen, if there is one.
    stopListening();
}

void PortalColorSampler::versionAnswered(QDBusPendingCallWatcher* watcher) {
    watcher->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    if (reply.isError()) {
        reason_.set(noPortal);
        return;
    }
    bool ok = false;
    // Example: version 1 gives noPicker, version 2 or above clears the reason, and a reply that is
    // not a number gives noPicker.
    const uint version = reply.value().variant().toUInt(&ok);
    reason_.set(ok && version >= firstVersionWithPicker ? std::nullopt : std::optional<std::string>(noPicker));
}

void PortalColorSampler::sample(Completion done) {
    finish(std::nullopt);  // an earlier pick still waiting is answered as cancelled
    // This covers both the time while the version check is still running and every lasting reason;
    // the completion may be empty.
    if (reason_.value()) {
        if (done) done(std::nullopt);
        return;
    }
    pending_ = std::move(done);
    // The counter makes each token unique within this sampler; the first one ends in 1.
    const QString token = QStringLiteral("rezavodi%1").arg(++requests_);
    const QString expected = requestPath(bus_, token);
    // This replaces any earlier subscription, and requestPath_ now marks this pick as the current
    // one.
    listen(expected);

    QDBusMessage call =
        QDBusMessage::createMethodCall(DesktopPortal::service, DesktopPortal::path, screenshotInterface, QStringLiteral("PickColor"));
    // The parent window identifier is empty; handle_token makes the portal name the request object
    // after the token.
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, timeout_), this);
    // The lambda captures the predicted path so that a reply can be matched to the pick that sent
    // it.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, expected](QDBusPendingCallWatcher* w) { requestAnswered(w, expected); });
}

void PortalColorSampler::requestAnswered(QDBusPendingCallWatcher* watcher, const QString& expectedPath) {
    watcher->deleteLater();
    // The path is also empty here when a Response already finished this pick before the call's
    // reply came in.
    if (requestPath_ != expectedPath) return;  // a later pick took over
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (reply.isError()) {
        // A failed or timed-out call leaves noPortal in place, so later picks are refused at once.
        reason_.set(noPortal);
        finish(std::nullopt);
        return;
    }
    // Older portals name their own request object: listen there instead.
    const QString handle = reply.value().path();
    // When the returned handle equals the predicted path, the subscription already in place is
    // kept.
    if (!handle.isEmpty() && handle != requestPath_) listen(handle);
}

void PortalColorSampler::listen(const QString& path) {
    // Only one subscription exists at a time.
    stopListening();
    requestPath_ = path;
    bus_.connect(DesktopPortal::service, requestPath_, requestInterface, QStringLiteral("Response"), this,
                 SLOT(responded(uint, QVariantMap)));
}

void PortalColorSampler::stopListening() {
    // An empty path means nothing is subscribed.
    if (requestPath_.isEmpty()) return;
    bus_.disconnect(DesktopPortal::service, requestPath_, requestInterface, QStringLiteral("Response"), this,
                    SLOT(responded(uint, QVariantMap)));
    requestPath_.clear();
}

void PortalColorSampler::responded(uint response, const QVariantMap& results) {
    // 0: picked; 1: the user cancelled; anything else: the picker could not pick.
    if (response == 0) {
        finish(colorFromResults(results));
        return;
    }
    // Example: response 2 sets pickerFailed and refuses later picks, while response 1 leaves the
    // reason as it was.
    if (response != 1) reason_.set(pickerFailed);
    finish(std::nullopt);
}

void PortalColorSampler::finish(std::optional<ThemeColor> color) {
    stopListening();
    // exchange empties pending_ before the call, so a completion that starts a new pick is not
    // answered again by that pick's first finish(). With no pick pending, this only unsubscribes.
    if (auto done = std::exchange(pending_, nullptr)) done(color);
}

std::optional<ThemeColor> PortalColorSampler::colorFromResults(const QVariantMap& results) {
    const QVariant value = results.value(QStringLiteral("color"));
    // The portal's struct arrives still marshalled, as a QDBusArgument inside the variant.
    if (value.userType() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    // The shape is checked before any value is streamed out.
    if (argument.currentSignature() != QLatin1String("(ddd)")) return std::nullopt;
    double red = 0, green = 0, blue = 0;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    // NaN or infinite parts give none; finite values are passed on as they are, with no clamping
    // here.
    if (!std::isfinite(red) || !std::isfinite(green) || !std::isfinite(blue)) return std::nullopt;
    return ThemeColor(red, green, blue);
}

}  // namespace corvane
