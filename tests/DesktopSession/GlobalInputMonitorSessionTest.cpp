// The X11 input monitors and the desktop widget's window hints on the session's
// real X server and window manager: keys and pointer moves made with xdotool as
// a user would, properties read back with xprop. Every wait is a bounded poll
// for what the monitor heard or the server says.
#include <cstdlib>
#include <optional>
#include <vector>

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Linux/DesktopWidgetWindowHints.h"
#include "CorvaneUI/Desktop/Linux/GlobalInputMonitorX11.h"
#include "CorvaneUI/Desktop/Linux/PanelDismissEventsX11.h"
#include "tests/Support/DesktopSessionTools.h"
#include "tests/Support/QtTestApplication.h"

#include <xcb/xcb.h>

namespace corvane {
namespace {

using testing::inDesktopSession;
using testing::pollUntil;
using testing::runCommand;

constexpr double patience = 10;  // seconds for any one fact
constexpr uint64_t option = ModifierFlag::option;
constexpr uint64_t command = ModifierFlag::command;

// Runs xdotool and says whether it succeeded.
bool xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString xprop(const QWidget& window, const char* property) {
    return runCommand(QStringLiteral("xprop"),
                      {QStringLiteral("-id"), QString::number(window.winId()), QString::fromLatin1(property)});
}

class GlobalInputMonitorSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (!inDesktopSession()) GTEST_SKIP() << "needs scripts/desktop-session.sh";
        qtTestApplication();
        if (!xdotool({QStringLiteral("version")})) GTEST_SKIP() << "needs xdotool";
    }
    void TearDown() override {
        // A failed step must not leave keys or buttons held for the next test.
        if (inDesktopSession()) {
            xdotool({QStringLiteral("keyup"), QStringLiteral("super"), QStringLiteral("alt")});
            xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        }
    }

    // Where the X server has the pointer (xdotool getmouselocation).
    static std::optional<QPoint> serverPointer() {
        const QString out = runCommand(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")});
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("x:(-?\\d+) y:(-?\\d+)")).match(out);
        if (!match.hasMatch()) return std::nullopt;
        return QPoint(match.captured(1).toInt(), match.captured(2).toInt());
    }

    // Puts the pointer at `point` without device motion, and waits until the
    // monitor reports it there.
    static bool warpTo(QPoint point, const GlobalInputMonitor& monitor) {
        return xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())}) &&
               pollUntil(patience, [&] { return monitor.pointerLocation() == yUp(point); });
    }

    // Where a pointer at Qt's `point` is in y-up coordinates.
    static QPointF yUp(QPoint point) {
        const QRect primary = QGuiApplication::primaryScreen()->geometry();
        return QPointF(point.x(), primary.y() + primary.height() - point.y());
    }
};

TEST_F(GlobalInputMonitorSession, TheServersXInput2MakesItTrusted) {
    GlobalInputMonitorX11 monitor;
    EXPECT_TRUE(monitor.isTrusted());
}

// The descriptors the test process has open: an X connection is one.
int openDescriptors() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

TEST_F(GlobalInputMonitorSession, TheMonitorsConnectToTheServerOnlyWhenFirstUsed) {
    const int before = openDescriptors();
    {
        GlobalInputMonitorX11 monitor;
        EXPECT_EQ(openDescriptors(), before) << "the input monitor connected before any monitor was added";
        const auto token = monitor.addGlobalPointerMonitor([] {});
        ASSERT_TRUE(token.has_value());
        EXPECT_EQ(openDescriptors(), before + 1);
        monitor.remove(*token);
    }
    EXPECT_EQ(openDescriptors(), before);
    {
        PanelDismissEventsX11 dismiss;
        EXPECT_EQ(openDescriptors(), before) << "the panel's dismiss events connected before the panel opened";
        const auto installed = dismiss.install({});
        EXPECT_TRUE(installed.pointer);
        EXPECT_EQ(openDescriptors(), before + 1);
        dismiss.remove();
        dismiss.install({});
        EXPECT_EQ(openDescriptors(), before + 1) << "a second opening connects again";
    }
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(GlobalInputMonitorSession, ModifierMonitorHearsAltAndSuperHeldThenReleased) {
    GlobalInputMonitorX11 monitor;
    std::vector<uint64_t> heard;
    const auto token = monitor.addGlobalModifierMonitor([&](uint64_t flags) { heard.push_back(flags); });
    ASSERT_TRUE(token.has_value());
    const auto lastIs = [&](uint64_t flags) { return !heard.empty() && heard.back() == flags; };

    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("super")}));
    ASSERT_TRUE(pollUntil(patience, [&] { return lastIs(option | command); }))
        << "heard " << ::testing::PrintToString(heard);
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("super")}));
    ASSERT_TRUE(pollUntil(patience, [&] { return lastIs(option); })) << ::testing::PrintToString(heard);
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("alt")}));
    ASSERT_TRUE(pollUntil(patience, [&] { return lastIs(0); })) << ::testing::PrintToString(heard);

    // Only changes are reported, and nothing was ever held but these two.
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i] & ~(option | command), 0u) << i;
        if (i > 0) {
            EXPECT_NE(heard[i], heard[i - 1]) << i;
        }
    }

    // Removed, it hears nothing more; a later monitor still does.
    monitor.remove(*token);
    const std::size_t before = heard.size();
    std::vector<uint64_t> later;
    ASSERT_TRUE(monitor.addGlobalModifierMonitor([&](uint64_t flags) { later.push_back(flags); }));
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("super")}));
    ASSERT_TRUE(pollUntil(patience, [&] { return !later.empty() && later.back() == command; }));
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("super")}));
    ASSERT_TRUE(pollUntil(patience, [&] { return later.back() == 0; }));
    EXPECT_EQ(heard.size(), before);
}

// xdotool's absolute "mousemove" warps the pointer, which is no device motion
// (as when a program warps it, no raw event is made); a user's motion is
// relative device motion, which "mousemove_relative" makes through XTEST.

TEST_F(GlobalInputMonitorSession, PointerMonitorFiresOnMovesAndTheLocationIsYUp) {
    GlobalInputMonitorX11 monitor;
    int calls = 0;
    ASSERT_TRUE(monitor.addGlobalPointerMonitor([&] { ++calls; }));
    const QPoint start(300, 200);
    ASSERT_TRUE(warpTo(start, monitor));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("12"), QStringLiteral("9")}));
    std::optional<QPoint> server;
    EXPECT_TRUE(pollUntil(patience, [&] {
        server = serverPointer();
        return calls > 0 && server && *server != start && monitor.pointerLocation() == yUp(*server);
    })) << calls << " calls; at " << monitor.pointerLocation().x() << "," << monitor.pointerLocation().y();
}

TEST_F(GlobalInputMonitorSession, PointerMonitorFollowsADragOverAnotherWindow) {
    // A window that takes the press, so the pointer is grabbed for it while the
    // button is held: the monitor must still hear the motion.
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setGeometry(200, 200, 300, 200);
    window.show();
    ASSERT_TRUE(pollUntil(patience, [&] { return testing::mappedWhereQtSays(window.winId(), window.geometry()); }));

    GlobalInputMonitorX11 monitor;
    int calls = 0;
    ASSERT_TRUE(monitor.addGlobalPointerMonitor([&] { ++calls; }));
    const QPoint start(260, 260);
    ASSERT_TRUE(warpTo(start, monitor));
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(pollUntil(patience, [&] { return QGuiApplication::mouseButtons() & Qt::LeftButton; }))
        << "the window never saw the press";
    const int beforeDrag = calls;
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("15"), QStringLiteral("11")}));
    std::optional<QPoint> server;
    EXPECT_TRUE(pollUntil(patience, [&] {
        server = serverPointer();
        return calls > beforeDrag && server && *server != start && monitor.pointerLocation() == yUp(*server);
    })) << calls - beforeDrag << " calls during the drag";
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
}

// The atom of `name` on a connection of the test's own; none when it fails.
std::optional<xcb_atom_t> internAtom(xcb_connection_t* connection, const QByteArray& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    if (!reply) return std::nullopt;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

xcb_window_t rootOf(xcb_connection_t* connection, int screenNumber) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    return screens.data->root;
}

// Asks the window manager, as a pager acting for the user would, to add `state`
// to the window's _NET_WM_STATE.
bool requestState(WId window, const QByteArray& state) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    bool sent = false;
    const auto type = xcb_connection_has_error(connection) ? std::nullopt : internAtom(connection, "_NET_WM_STATE");
    const auto added = type ? internAtom(connection, state) : std::nullopt;
    if (type && added) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(window);
        event.type = *type;
        event.data.data32[0] = 1;  // add
        event.data.data32[1] = *added;
        event.data.data32[3] = 2;  // on the user's behalf
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_send_event_checked(connection, 0, rootOf(connection, screenNumber),
                                               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                                                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                               reinterpret_cast<const char*>(&event)));
        sent = error == nullptr;
        std::free(error);
    }
    xcb_disconnect(connection);
    return sent;
}

// A connection of the test's own that takes the compositor selection, as a
// compositor does, for as long as it lives.
class CompositorStandIn {
public:
    CompositorStandIn() {
        connection_ = xcb_connect(nullptr, &screenNumber_);
        if (xcb_connection_has_error(connection_)) return;
        const auto selection = internAtom(connection_, "_NET_WM_CM_S" + QByteArray::number(screenNumber_));
        if (!selection) return;
        const xcb_window_t owner = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, owner, rootOf(connection_, screenNumber_), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_set_selection_owner_checked(connection_, owner, *selection, XCB_CURRENT_TIME));
        owning_ = error == nullptr;
        std::free(error);
    }
    ~CompositorStandIn() { release(); }
    CompositorStandIn(const CompositorStandIn&) = delete;
    CompositorStandIn& operator=(const CompositorStandIn&) = delete;

    bool owning() const { return owning_; }
    // Closing the connection destroys the window, and the selection goes with it.
    void release() {
        if (connection_) xcb_disconnect(connection_);
        connection_ = nullptr;
        owning_ = false;
    }

private:
    xcb_connection_t* connection_ = nullptr;
    int screenNumber_ = 0;
    bool owning_ = false;
};

class DesktopWidgetWindowHintsSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (!inDesktopSession()) GTEST_SKIP() << "needs scripts/desktop-session.sh";
        qtTestApplication();
        window_ = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        window_->setGeometry(400, 300, 220, 120);
        window_->winId();
    }
    void TearDown() override {
        // The next test starts on the first desktop, whatever this one did.
        if (inDesktopSession() && rootCardinal("_NET_CURRENT_DESKTOP") != 0) switchToDesktop(0);
    }

    bool showAndWaitForTheManager() {
        window_->show();
        return pollUntil(patience, [&] { return testing::isMapped(window_->winId()); });
    }
    // The manager has taken the window on: it marked it as a normal window.
    bool managed() const { return xprop(*window_, "WM_STATE").contains(QStringLiteral("window state: Normal")); }
    bool stateHas(const char* atom) const { return xprop(*window_, "_NET_WM_STATE").contains(QLatin1String(atom)); }
    static uint32_t rootCardinal(const char* property) {
        const QString root =
            runCommand(QStringLiteral("xprop"), {QStringLiteral("-root"), QString::fromLatin1(property)});
        return root.section(QLatin1Char('='), 1).trimmed().toUInt();
    }
    static uint32_t numberOfDesktops() { return rootCardinal("_NET_NUMBER_OF_DESKTOPS"); }
    static bool switchToDesktop(uint32_t desktop) {
        return xdotool({QStringLiteral("set_desktop"), QString::number(desktop)}) &&
               pollUntil(patience, [&] { return rootCardinal("_NET_CURRENT_DESKTOP") == desktop; });
    }

    std::unique_ptr<QWidget> window_;
};

TEST_F(DesktopWidgetWindowHintsSession, OnAllDesktopsItStaysShownWhenTheDesktopChanges) {
    if (numberOfDesktops() < 2) GTEST_SKIP() << "needs two desktops";
    // An ordinary window beside it shows when the switch has been made.
    QWidget other(nullptr, Qt::Window | Qt::FramelessWindowHint);
    other.setGeometry(100, 100, 200, 100);
    other.show();
    ASSERT_TRUE(showAndWaitForTheManager());
    ASSERT_TRUE(pollUntil(patience, [&] { return managed() && testing::isMapped(other.winId()); }));

    // The manager put it on the current desktop as it took it on.
    ASSERT_EQ(DesktopWidgetWindowHints::desktopOf(window_.get()), 0u);

    DesktopWidgetWindowHints::setOnAllDesktops(window_.get(), true);
    ASSERT_TRUE(pollUntil(patience, [&] {
        return xprop(*window_, "_NET_WM_DESKTOP").contains(QStringLiteral("= 4294967295"));
    })) << xprop(*window_, "_NET_WM_DESKTOP").toStdString();
    EXPECT_EQ(DesktopWidgetWindowHints::desktopOf(window_.get()), 0xFFFFFFFFu);
    ASSERT_TRUE(switchToDesktop(1));
    ASSERT_TRUE(pollUntil(patience, [&] { return !testing::isMapped(other.winId()); })) << "the switch hid nothing";
    EXPECT_TRUE(testing::isMapped(window_->winId())) << "the manager hid a window on every desktop";

    // Only on the current desktop (now 1): going back to 0 hides it.
    DesktopWidgetWindowHints::setOnAllDesktops(window_.get(), false);
    ASSERT_TRUE(pollUntil(patience, [&] { return DesktopWidgetWindowHints::desktopOf(window_.get()) == 1u; }));
    ASSERT_TRUE(switchToDesktop(0));
    ASSERT_TRUE(pollUntil(patience, [&] { return testing::isMapped(other.winId()); }));
    EXPECT_TRUE(pollUntil(patience, [&] { return !testing::isMapped(window_->winId()); }));
}

TEST_F(DesktopWidgetWindowHintsSession, HintsGivenBeforeTheFirstMapHoldFromIt) {
    DesktopWidgetWindowHints::setSkipTaskbarAndPager(window_.get());
    DesktopWidgetWindowHints::setOnAllDesktops(window_.get(), true);
    EXPECT_EQ(DesktopWidgetWindowHints::desktopOf(window_.get()), 0xFFFFFFFFu) << "written as the property";
    ASSERT_TRUE(showAndWaitForTheManager());
    // The manager writes the window's desktop as it takes the window on, before
    // it marks it managed: by then it must have kept all desktops.
    ASSERT_TRUE(pollUntil(patience, [&] { return managed(); }));
    EXPECT_EQ(DesktopWidgetWindowHints::desktopOf(window_.get()), 0xFFFFFFFFu);
    EXPECT_TRUE(stateHas("_NET_WM_STATE_SKIP_TASKBAR")) << xprop(*window_, "_NET_WM_STATE").toStdString();
    EXPECT_TRUE(stateHas("_NET_WM_STATE_SKIP_PAGER"));
}

TEST_F(DesktopWidgetWindowHintsSession, SkipTaskbarSentToAMappedWindow) {
    // An ordinary window, which the taskbar would list.
    window_ = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window_->setGeometry(400, 300, 220, 120);
    window_->winId();
    ASSERT_TRUE(showAndWaitForTheManager());
    ASSERT_TRUE(pollUntil(patience, [&] { return managed(); }));
    ASSERT_FALSE(stateHas("_NET_WM_STATE_SKIP_TASKBAR"));
    DesktopWidgetWindowHints::setSkipTaskbarAndPager(window_.get());
    ASSERT_TRUE(pollUntil(patience, [&] {
        return stateHas("_NET_WM_STATE_SKIP_TASKBAR") && stateHas("_NET_WM_STATE_SKIP_PAGER");
    })) << xprop(*window_, "_NET_WM_STATE").toStdString();
    // The manager took the request itself: when it rewrites the property for
    // another change, the two states stay.
    ASSERT_TRUE(requestState(window_->winId(), "_NET_WM_STATE_BELOW"));
    ASSERT_TRUE(pollUntil(patience, [&] { return stateHas("_NET_WM_STATE_BELOW"); }));
    EXPECT_TRUE(stateHas("_NET_WM_STATE_SKIP_TASKBAR")) << xprop(*window_, "_NET_WM_STATE").toStdString();
    EXPECT_TRUE(stateHas("_NET_WM_STATE_SKIP_PAGER"));
}

TEST_F(DesktopWidgetWindowHintsSession, CompositorIsWhoeverOwnsTheSelection) {
    EXPECT_FALSE(DesktopWidgetWindowHints::compositorRunning()) << "the session starts no compositor";
    CompositorStandIn compositor;
    ASSERT_TRUE(compositor.owning());
    EXPECT_TRUE(pollUntil(patience, [] { return DesktopWidgetWindowHints::compositorRunning(); }));
    compositor.release();
    EXPECT_TRUE(pollUntil(patience, [] { return !DesktopWidgetWindowHints::compositorRunning(); }));
}

}  // namespace
}  // namespace corvane
