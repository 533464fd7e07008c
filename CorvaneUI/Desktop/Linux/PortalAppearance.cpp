/*
 * Reads the colour scheme and the animations setting from the desktop portal once at construction
 * with blocking calls, then keeps both current through the portal's SettingChanged signal.
 * schemeFromValue and reducesMotionFromValue turn a raw value into an answer. settingChanged
 * stores the answer and runs the change callback only when it differs from the one stored before.
 */
#include "CorvaneUI/Desktop/Linux/PortalAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include "CorvaneUI/Desktop/Linux/DesktopPortal.h"

namespace corvane {

namespace {

const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceSpace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString interfaceSpace = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");
constexpr int replyTimeout = 500;  // milliseconds

// The portal wraps its values in one or two variants, depending on its version.
QVariant unwrap(QVariant value) {
    // At most three layers are removed, so the loop is bounded; a plain value passes through
    // unchanged.
    for (int i = 0; i < 3 && value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>(); ++i)
        value = value.value<QDBusVariant>().variant();
    return value;
}

}  // namespace

PortalAppearance::PortalAppearance(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus scheme_ stays empty, reducesMotion_ stays false and no signal is
    // subscribed.
    if (!bus.isConnected()) return;
    scheme_ = schemeFromValue(read(appearanceSpace, colorSchemeKey));
    // A missing or non-boolean animations value counts as animations enabled.
    reducesMotion_ = reducesMotionFromValue(read(interfaceSpace, animationsKey)).value_or(false);
    bus.connect(DesktopPortal::service, DesktopPortal::path, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
}

QVariant PortalAppearance::read(const QString& space, const QString& key) const {
    QDBusMessage call = QDBusMessage::createMethodCall(DesktopPortal::service, DesktopPortal::path, settingsInterface, QStringLiteral("Read"));
    call << space << key;
    // Blocks for up to replyTimeout milliseconds; an error reply or a timeout gives an invalid
    // QVariant.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, replyTimeout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return unwrap(reply.arguments().constFirst());
}

std::optional<Appearance> PortalAppearance::schemeFromValue(const QVariant& value) {
    const QVariant v = unwrap(value);
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    if (!v.isValid() || !ok) return std::nullopt;
    // 1 gives dark and 2 light; 0 and any other number give no preference.
    if (scheme == 1) return Appearance::dark;
    if (scheme == 2) return Appearance::light;
    return std::nullopt;
}

std::optional<bool> PortalAppearance::reducesMotionFromValue(const QVariant& value) {
    const QVariant v = unwrap(value);
    // Only a real boolean is accepted; a string or a number gives none rather than a converted
    // guess.
    if (!v.isValid() || v.userType() != QMetaType::Bool) return std::nullopt;
    // enable-animations false means motion is reduced, so the value is inverted.
    return !v.toBool();
}

void PortalAppearance::settingChanged(const QString& space, const QString& key, const QDBusVariant& value) {
    bool changed = false;
    if (space == appearanceSpace && key == colorSchemeKey) {
        const auto scheme = schemeFromValue(value.variant());
        // Two empty optionals compare equal, so a repeated no-preference does not count as a
        // change.
        changed = scheme != scheme_;
        scheme_ = scheme;
    } else if (space == interfaceSpace && key == animationsKey) {
        const bool reduce = reducesMotionFromValue(value.variant()).value_or(false);
        changed = reduce != reducesMotion_;
        reducesMotion_ = reduce;
    }
    if (changed && onChange_) {
        // Copied before the call so that the callback may replace itself through setOnChange while
        // it runs.
        const auto callback = onChange_;
        callback();
    }
}

}  // namespace corvane
