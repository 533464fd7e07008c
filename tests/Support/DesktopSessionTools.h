#pragma once

#include <functional>
#include <optional>

#include <QDir>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGui/qwindowdefs.h>

#include "tests/Support/EventLoopPoll.h"

namespace corvane::testing {

// Whether the test runs inside the desktop session scripts/desktop-session.sh
// starts; the session tests skip elsewhere.
inline bool inDesktopSession() { return qEnvironmentVariable("CORVANE_DESKTOP_SESSION") == QLatin1String("1"); }

// A short command's standard output; empty when it failed or took over 5 seconds.
inline QString runCommand(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Runs a helper program while our event loop keeps answering (the accessibility
// bridge answers its questions on this thread), with `serve` as pollUntil runs
// it; the helper's standard output, or none when it failed or outlasted `seconds`.
inline std::optional<QString> runWhileServing(const QString& program, const QStringList& arguments, double seconds,
                                              const std::function<void()>& serve = {}) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) return std::nullopt;
    if (!pollUntil(seconds, [&] { return process.state() == QProcess::NotRunning; }, serve)) {
        process.kill();
        process.waitForFinished(2000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Whether the X server shows the window now (xwininfo's map state).
inline bool isMapped(WId window) {
    return runCommand(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)})
        .contains(QStringLiteral("Map State: IsViewable"));
}

// Where the X server has the window now: absolute x, y, width and height
// (xwininfo); none when it cannot tell.
inline std::optional<QRect> serverGeometry(WId window) {
    const QString info = runCommand(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    const auto field = [&](const char* name) -> std::optional<int> {
        const QRegularExpression pattern(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)"));
        const auto match = pattern.match(info);
        if (!match.hasMatch()) return std::nullopt;
        return match.captured(1).toInt();
    };
    const auto x = field("Absolute upper-left X");
    const auto y = field("Absolute upper-left Y");
    const auto w = field("Width");
    const auto h = field("Height");
    if (!x || !y || !w || !h) return std::nullopt;
    return QRect(*x, *y, *w, *h);
}

// Whether the window is mapped where Qt believes it is: what a click computed
// from the window's own coordinates needs before it can land.
inline bool mappedWhereQtSays(WId window, const QRect& qtGeometry) {
    return isMapped(window) && serverGeometry(window) == qtGeometry;
}

// What the accessibility bus says of the application of this name, one line per
// element (tests/DesktopSession/read_accessible.py), read while serving the bus.
inline std::optional<QString> readAccessible(const QString& applicationName, const std::function<void()>& serve = {}) {
    // Lexically from any test folder's fixtures path: the folder itself need not exist.
    const QString script =
        QDir::cleanPath(QStringLiteral(CORVANE_TEST_FIXTURES "/../../DesktopSession/read_accessible.py"));
    return runWhileServing(QStringLiteral("/usr/bin/python3"), {script, applicationName}, 15, serve);
}

}  // namespace corvane::testing
