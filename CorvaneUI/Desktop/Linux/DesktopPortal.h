#pragma once

#include <QString>

namespace corvane::DesktopPortal {

// The desktop portal's bus name and object, shared by every portal client.
inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");

}  // namespace corvane::DesktopPortal
