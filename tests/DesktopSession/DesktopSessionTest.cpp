// The first checks of the desktop-session tier: a real Qt window on a real X
// server, read back the way a user and a screen reader see it, and a notification
// through the session's notification server. Each test skips outside the session
// that scripts/desktop-session.sh starts.
#include <algorithm>
#include <vector>

#include <QApplication>
#include <QMoveEvent>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/CapacityBar.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/ReadoutRow.h"
#include "CorvaneUI/Desktop/Linux/PortalAppearance.h"
#include "CorvaneUI/Desktop/Linux/WindowPlacementKeeper.h"
#include "tests/Support/DesktopSessionTools.h"
#include "tests/Support/QtTestApplication.h"

#include <xcb/xcb.h>

namespace corvane {
namespace {

const char* const applicationName = "corvane-session-check";

using testing::inDesktopSession;
using testing::pollUntil;
using testing::readAccessible;
using testing::runCommand;

// The test program's application, named so that the accessibility bus finds it.
QApplication& application() {
    QApplication& app = qtTestApplication();
    QCoreApplication::setApplicationName(QString::fromLatin1(applicationName));
    return app;
}

class DesktopSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!inDesktopSession()) GTEST_SKIP() << "needs scripts/desktop-session.sh";
        application();
        window_ = std::make_unique<QWidget>();
        window_->setWindowTitle(QStringLiteral("Rezavodi session check"));
        auto* layout = new QVBoxLayout(window_.get());
        row_ = new ReadoutRow(QStringLiteral("Battery"), QStringLiteral("80 %"));
        bar_ = new CapacityBar(0.8, Design::Palette::defaultMetric(CollectorID::power, Appearance::light), 6);
        layout->addWidget(row_);
        layout->addWidget(bar_);
        window_->resize(240, 80);
        window_->show();
    }

    bool mapped() const { return testing::isMapped(window_->winId()); }

    std::unique_ptr<QWidget> window_;
    ReadoutRow* row_ = nullptr;
    CapacityBar* bar_ = nullptr;
};

TEST_F(DesktopSessionTest, WindowIsMappedWithItsTitleByTheWindowManager) {
    ASSERT_TRUE(pollUntil(10, [&] { return mapped(); }));
    const QString id = QString::number(window_->winId());
    const QString name =
        runCommand(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_NAME")});
    EXPECT_TRUE(name.contains(QStringLiteral("\"Rezavodi session check\""))) << name.toStdString();
    // The window manager framed it: its parent is no longer the root window.
    const QString tree = runCommand(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), id});
    const auto parentLine = tree.section(QStringLiteral("Parent window id:"), 1, 1).section(QLatin1Char('\n'), 0, 0);
    EXPECT_FALSE(parentLine.isEmpty()) << tree.toStdString();
    EXPECT_FALSE(parentLine.contains(QStringLiteral("(the root window)"))) << tree.toStdString();
}

TEST_F(DesktopSessionTest, ScreenReaderHearsTheRowAndPassesOverTheBar) {
    ASSERT_TRUE(pollUntil(10, [&] { return mapped(); }));
    // The bridge registers the application a little after the window maps: poll.
    QString tree;
    const bool found = pollUntil(20, [&] {
        const auto out = readAccessible(QString::fromLatin1(applicationName));
        if (out) tree = *out;
        return out && out->contains(QStringLiteral("\tBattery\t"));
    });
    ASSERT_TRUE(found) << tree.toStdString();
    bool rowSeen = false;
    for (const QString& line : tree.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        ASSERT_EQ(f.size(), 6) << line.toStdString();
        if (f[2] == QLatin1String("Battery")) {
            rowSeen = true;
            EXPECT_EQ(f[3], QStringLiteral("80 %"));
            EXPECT_EQ(f[4], QStringLiteral("1")) << "the row is showing";
        }
        // The bar says nothing and is not shown to the reader.
        if (f[1] != QLatin1String("frame") && f[1] != QLatin1String("filler") && f[1] != QLatin1String("application") &&
            f[1] != QLatin1String("panel") && f[2].isEmpty()) {
            EXPECT_EQ(f[4], QStringLiteral("0")) << "a nameless element is showing: " << line.toStdString();
        }
    }
    EXPECT_TRUE(rowSeen);

    // A new value reaches the reader.
    row_->setValue(QStringLiteral("81 %"));
    const bool updated = pollUntil(20, [&] {
        const auto out = readAccessible(QString::fromLatin1(applicationName));
        return out && out->contains(QStringLiteral("\tBattery\t81 %\t"));
    });
    EXPECT_TRUE(updated);
}

TEST(DesktopSessionNotifications, NotificationSentOverTheBusReachesTheServerHistory) {
    if (!inDesktopSession()) GTEST_SKIP() << "needs scripts/desktop-session.sh";
    application();
    QDBusInterface server(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
                          QStringLiteral("org.freedesktop.Notifications"), QDBusConnection::sessionBus());
    ASSERT_TRUE(server.isValid()) << server.lastError().message().toStdString();
    server.setTimeout(2000);
    const QString summary = QStringLiteral("Session check %1").arg(QCoreApplication::applicationPid());
    QDBusReply<uint> id = server.call(QStringLiteral("Notify"), QString::fromLatin1(applicationName), 0u, QString(),
                                      summary, QStringLiteral("CPU above 90 %"), QStringList(), QVariantMap(), 60000);
    ASSERT_TRUE(id.isValid()) << id.error().message().toStdString();
    EXPECT_GT(id.value(), 0u);
    // The history lists closed notifications only.
    QDBusReply<void> closed = server.call(QStringLiteral("CloseNotification"), id.value());
    ASSERT_TRUE(closed.isValid()) << closed.error().message().toStdString();
    QString history;
    EXPECT_TRUE(pollUntil(10, [&] {
        history = runCommand(QStringLiteral("dunstctl"), {QStringLiteral("history")});
        return history.contains(summary);
    })) << history.toStdString();
    EXPECT_TRUE(history.contains(QStringLiteral("CPU above 90 %")));
}

TEST(DesktopSessionAppearance, BusWithoutAPortalGivesTheNeutralAnswers) {
    if (!inDesktopSession()) GTEST_SKIP() << "needs scripts/desktop-session.sh";
    application();
    // The session's private bus has no desktop portal: no preference, full motion.
    PortalAppearance appearance;
    EXPECT_EQ(appearance.preferredScheme(), std::nullopt);
    EXPECT_FALSE(appearance.reducesMotion());
}

// Tells the window, as a window manager would with a synthetic ConfigureNotify,
// that it stands somewhere it does not: what Qt is left believing when it reads a
// freshly reparented window's position before the manager has moved the frame.
bool tellWrongPosition(WId window, QPoint claimed, QSize size) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool sent = false;
    if (!xcb_connection_has_error(connection)) {
        xcb_configure_notify_event_t event{};
        event.response_type = XCB_CONFIGURE_NOTIFY;
        event.event = static_cast<xcb_window_t>(window);
        event.window = static_cast<xcb_window_t>(window);
        event.x = static_cast<int16_t>(claimed.x());
        event.y = static_cast<int16_t>(claimed.y());
        event.width = static_cast<uint16_t>(size.width());
        event.height = static_cast<uint16_t>(size.height());
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_send_event_checked(connection, false, static_cast<xcb_window_t>(window),
                                               XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&event)));
        sent = error == nullptr;
        std::free(error);
    }
    xcb_disconnect(connection);
    return sent;
}

// Every position a widget was moved to, as its move events said.
class MoveWatch : public QObject {
public:
    explicit MoveWatch(QWidget& widget) { widget.installEventFilter(this); }
    bool seen(QPoint position) const { return std::find(moves_.begin(), moves_.end(), position) != moves_.end(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Move) moves_.push_back(static_cast<QMoveEvent*>(event)->pos());
        return QObject::eventFilter(watched, event);
    }

private:
    std::vector<QPoint> moves_;
};

TEST(WindowPlacementKeeperSession, QtLeftBelievingAWrongPlaceIsSetRightByTheWindowManager) {
    if (!inDesktopSession()) GTEST_SKIP() << "needs scripts/desktop-session.sh";
    application();
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    auto* keeper = new WindowPlacementKeeper(window);
    const QRect target(700, 300, 200, 120);
    keeper->setTarget(target);
    window.setGeometry(target);
    window.show();
    const auto placed = [&] { return testing::mappedWhereQtSays(window.winId(), window.geometry()); };
    ASSERT_TRUE(pollUntil(10, placed));
    ASSERT_EQ(window.geometry(), target);

    // Qt is told the window stands at the origin; the X server still has it at
    // the target, where a click computed from Qt's belief would miss it.
    // The keeper may set it right within the same turn of the loop, so the claim is
    // seen as the move it causes, not as a geometry that stays.
    MoveWatch moves(window);
    ASSERT_TRUE(tellWrongPosition(window.winId(), QPoint(0, 0), target.size()));
    ASSERT_TRUE(pollUntil(10, [&] { return moves.seen(QPoint(0, 0)); })) << "the claim never reached Qt";
    // The keeper asks for the target again; the window manager's answer sets Qt right.
    EXPECT_TRUE(pollUntil(10, [&] { return window.geometry() == target && placed(); }))
        << window.geometry().x() << "," << window.geometry().y();
}

}  // namespace
}  // namespace corvane
