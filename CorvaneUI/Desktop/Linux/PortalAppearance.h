#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include "CorvaneUI/Desktop/DesktopAppearance.h"

class QDBusVariant;

namespace corvane {

// The desktop portal's settings on the session bus: "color-scheme" of
// org.freedesktop.appearance (1 dark, 2 light, 0 no preference) and
// "enable-animations" of org.gnome.desktop.interface, followed through the
// portal's SettingChanged signal. Each question waits at most half a second; no
// bus or no portal leaves the neutral answers.
class PortalAppearance : public QObject, public DesktopAppearance {
    Q_OBJECT
public:
    explicit PortalAppearance(QObject* parent = nullptr);

    std::optional<Appearance> preferredScheme() const override { return scheme_; }
    bool reducesMotion() const override { return reducesMotion_; }
    void setOnChange(std::function<void()> callback) override { onChange_ = std::move(callback); }

    // The answers for one setting's value, as the portal sends it (public for tests).
    static std::optional<Appearance> schemeFromValue(const QVariant& value);
    static std::optional<bool> reducesMotionFromValue(const QVariant& value);

private slots:
    void settingChanged(const QString& space, const QString& key, const QDBusVariant& value);

private:
    QVariant read(const QString& space, const QString& key) const;

    std::optional<Appearance> scheme_;
    bool reducesMotion_ = false;
    std::function<void()> onChange_;
};

}  // namespace corvane
