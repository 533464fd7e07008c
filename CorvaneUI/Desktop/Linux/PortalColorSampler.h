#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "CorvaneUI/Desktop/ScreenColorSampler.h"

class QDBusPendingCallWatcher;

namespace corvane {

// The desktop portal's colour picker (PickColor of org.freedesktop.portal.Screenshot,
// version 2 and later) on the session bus. Whether the portal offers it is asked
// once, at construction, without waiting; until the answer is in, and when no bus,
// no portal or an older portal answers, picking is unavailable with a reason. A
// pick asks the portal without waiting; a portal that does not take the request
// within the time-out, or refuses it, makes picking unavailable; the user's own
// pick then takes as long as it takes.
class PortalColorSampler : public QObject, public ScreenColorSampler {
    Q_OBJECT
public:
    static constexpr int defaultTimeout = 3000;  // milliseconds

    explicit PortalColorSampler(QDBusConnection bus = QDBusConnection::sessionBus(), int timeout = defaultTimeout,
                                QObject* parent = nullptr);
    ~PortalColorSampler() override;

    const Observable<std::optional<std::string>>& unavailableReason() const override { return reason_; }
    void sample(Completion done) override;

    // The reasons given while picking is not offered (public for tests).
    static const std::string checking;
    static const std::string noBus;
    static const std::string noPortal;
    static const std::string noPicker;
    static const std::string pickerFailed;

    // The colour in a portal's answer: its "color" entry of three doubles, sRGB;
    // none when it is missing, of another shape or not finite (public for tests).
    static std::optional<ThemeColor> colorFromResults(const QVariantMap& results);

private slots:
    void responded(uint response, const QVariantMap& results);

private:
    void versionAnswered(QDBusPendingCallWatcher* watcher);
    void requestAnswered(QDBusPendingCallWatcher* watcher, const QString& expectedPath);
    void listen(const QString& path);
    void stopListening();
    void finish(std::optional<ThemeColor> color);

    QDBusConnection bus_;
    int timeout_;
    Observable<std::optional<std::string>> reason_;
    Completion pending_;
    QString requestPath_;
    unsigned requests_ = 0;
};

}  // namespace corvane
