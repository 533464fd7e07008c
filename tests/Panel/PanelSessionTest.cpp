// The panel on a real X desktop (scripts/desktop-session.sh; skipped elsewhere):
// a click on a status item shows the mapped "Rezavodi Panel" under it, Escape and
// a click elsewhere hide it, a header click changes its height with the top edge
// fixed, and Ctrl+, and Ctrl+Q reach their actions. Every wait is a bounded poll.
#include <algorithm>
#include <chrono>
#include <functional>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/ContentSizedHostingView.h"
#include "CorvaneUI/Panel/EventLoopQueue.h"
#include "CorvaneUI/Panel/PanelController.h"
#include "CorvaneUI/Panel/PanelModuleHeader.h"
#include "CorvaneUI/Panel/PanelModuleView.h"
#include "CorvaneUI/Panel/PanelRootView.h"
#include "CorvaneUI/Panel/PanelWindow.h"
#include "CorvaneUI/Desktop/Linux/StatusStrip.h"
#include "CorvaneUI/Desktop/ScreenFrames.h"
#include "CorvaneUI/Screens/PanelScreens.h"
#include "CorvaneUI/Services/WindowLog.h"
#include "PanelRig.h"
#include "tests/Support/DesktopSessionTools.h"
#include "tests/Support/FirstMapWatch.h"

namespace corvane {
namespace {

using testing::inDesktopSession;
using testing::pollUntil;
using testing::runCommand;

// xdotool, started and then waited for while our event loop keeps running.
::testing::AssertionResult act(const QStringList& arguments) {
    // The process is started, not run blocking, so our event loop keeps serving X events while
    // pollUntil waits. The panel has to react to the synthetic input during that time, which
    // waitForFinished would block.
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForStarted(5000)) return ::testing::AssertionFailure() << "xdotool did not start";
    // The wait is bounded by pollUntil's limit, so a hung xdotool fails the check instead of
    // hanging the test run.
    if (!pollUntil(10, [&] { return process.state() == QProcess::NotRunning; }))
        return ::testing::AssertionFailure() << "xdotool " << arguments.join(QLatin1Char(' ')).toStdString()
                                             << " did not finish";
    // A crash and a nonzero exit code both count as failures. A bad key name or window id
    // therefore surfaces here, not as a later poll timeout.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return ::testing::AssertionFailure() << "xdotool " << arguments.join(QLatin1Char(' ')).toStdString()
                                             << " failed";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult clickAt(QPoint global) {
    // Moving and clicking happen in one xdotool run, so no other pointer motion can land between
    // the move and the press.
    return act({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                QStringLiteral("click"), QStringLiteral("1")});
}

// Each test gets a fresh PanelData, a status strip with one item whose click toggles a
// PanelController, and a capture of WindowLog lines. The whole fixture is skipped outside the
// desktop session.
class PanelSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (!inDesktopSession()) GTEST_SKIP() << "needs scripts/desktop-session.sh";
        // Every log line is kept for logged(). When onLine_ is set, the line is also forwarded at
        // once so a test can timestamp it as it arrives.
        WindowLog::setTestCapture([this](std::string_view line) {
            log_.emplace_back(line);
            if (onLine_) onLine_(line);
        });
        data_ = std::make_unique<testing::PanelData>();
        // Restores the default collapsed set with nothing opened. Every test therefore starts from
        // the same arrangement and height.
        data_->expandOnly(std::nullopt);
        // Created before the strip and the controller, so it is already watching when the panel
        // window maps for the first time.
        firstMaps_ = std::make_unique<testing::FirstMapWatch>();
        strip_ = std::make_unique<StatusStrip>();
        PanelController::Services services;
        services.queue = &queue_;
        // The visible frames as the strip's seam computes them.
        services.screens = [this] {
            return PanelScreens::all([this](const QScreen& screen) { return strip_->visibleFrame(screen); });
        };
        // The nullptr update source means these panels never carry an update row.
        controller_ = std::make_unique<PanelController>(*data_->engine, *data_->store, nullptr, std::move(services));
        controller_->onRequestSettings = [this] { ++settingsRequests_; };
        controller_->onRequestQuit = [this] { ++quitRequests_; };
        // One status item; its click toggles the panel under it, as the coordinator does.
        const auto id = strip_->createItem("panel-session");
        // An ASSERT inside SetUp ends the test at this point when the strip cannot create its
        // item.
        ASSERT_TRUE(id.has_value());
        item_ = *id;
        strip_->setLength(item_, 60);
        strip_->setAccessibleLabel(item_, "Rezavodi");
        // pressed_ restarts on every click, so ClickToShownMedianOfTen measures from the moment
        // the press reaches the item.
        strip_->setOnClick([this](const StatusHost::Click&) {
            pressed_.start();
            // A visible panel is hidden and the handler returns, so a second click on the item
            // closes the panel instead of re-showing it.
            if (controller_->isVisible()) {
                controller_->hide();
                return;
            }
            controller_->show(anchor(), std::nullopt);
        });
        // Settled: mapped at the top right where Qt believes it is (so the item's
        // rectangle is where a click lands), and the desktop's work area already
        // leaves the strip's band out.
        ASSERT_TRUE(pollUntil(10, [&] {
            // Waits until the strip sits at the primary screen's top-right corner, is mapped where
            // Qt believes it is, and the work area already excludes the strip's band. Without
            // this, clicks at itemCentre could miss.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            return strip_->isVisible() && itemRect() && strip_->stripRect() &&
                   strip_->stripRect()->toRect().right() == screen.right() && strip_->stripRect()->top() == 0 &&
                   testing::mappedWhereQtSays(strip_->winId(), strip_->geometry()) &&
                   strip_->visibleFrame(*QGuiApplication::primaryScreen()).top() >= StatusStrip::thickness;
        }));
    }
    void TearDown() override {
        // The capture is cleared first, so no log line reaches this fixture's vectors during
        // destruction. The controller goes before the strip because its screens callback reads
        // strip_, and data_ goes last because the controller holds the engine and store.
        WindowLog::clearTestCapture();
        controller_.reset();
        strip_.reset();
        data_.reset();
    }

    std::optional<QRect> itemRect() const {
        const auto r = strip_->itemRect(item_);
        if (!r) return std::nullopt;
        // toAlignedRect gives the smallest integer rectangle covering the float one, so clicks and
        // pixel comparisons use whole pixels.
        return r->toAlignedRect();
    }
    QRectF anchor() const {
        // Converts the item's rectangle into ScreenFrames' bottom-up coordinates, measured against
        // the primary screen's geometry.
        return ScreenFrames::toBottomUp(*strip_->itemRect(item_), QRectF(QGuiApplication::primaryScreen()->geometry()));
    }
    QPoint itemCentre() const { return itemRect()->center(); }

    static bool mapped(WId id) { return testing::isMapped(id); }
    // The cast yields null while the controller has no window or its window is not a PanelWindow.
    // panelShown reads that as not shown, and panelGone reads it as gone.
    PanelWindow* panel() const { return dynamic_cast<PanelWindow*>(controller_->window()); }
    // Shown, mapped where Qt believes it is, and no longer moving.
    bool panelShown() const {
        // The panel is not counted as shown until the disclosure transition has ended, so geometry
        // read right after this is final.
        return panel() && panel()->isVisible() && !controller_->isDisclosureTransitionActive() &&
               testing::mappedWhereQtSays(panel()->winId(), panel()->geometry());
    }
    // Checks both the controller's state and the window, so a panel that was never created also
    // counts as gone.
    bool panelGone() const { return !controller_->isVisible() && (!panel() || !panel()->isVisible()); }

    ::testing::AssertionResult showByClick() {
        if (auto clicked = clickAt(itemCentre()); !clicked) return clicked;
        // The panel appearing and the panel taking the keyboard are polled separately, so a
        // failure names which of the two did not happen.
        if (!pollUntil(10, [&] { return panelShown(); }))
            return ::testing::AssertionFailure() << "a click on the item did not show the panel";
        // The keyboard comes with it (X11 focus arrives a little later).
        if (!pollUntil(10, [&] { return panel()->isActiveWindow(); }))
            return ::testing::AssertionFailure() << "the panel did not get the keyboard";
        return ::testing::AssertionSuccess();
    }

    // Declared first, so it is destroyed after the controller, which was given its address through
    // services.queue.
    EventLoopQueue queue_;
    std::unique_ptr<testing::PanelData> data_;
    std::unique_ptr<PanelController> controller_;
    std::unique_ptr<testing::FirstMapWatch> firstMaps_;
    std::unique_ptr<StatusStrip> strip_;
    // Holds the id returned by createItem in SetUp; the zero default is never used after a
    // successful setup.
    StatusHost::ItemID item_ = 0;
    QElapsedTimer pressed_;
    int settingsRequests_ = 0;
    int quitRequests_ = 0;
    std::vector<std::string> log_;
    std::function<void(std::string_view)> onLine_;

    // Each captured line is searched for a substring, so callers match the stable start of a line
    // without knowing the numbers that follow it.
    bool logged(const std::string& text) const {
        return std::any_of(log_.begin(), log_.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

TEST_F(PanelSession, ClickShowsTheTitledPanelUnderTheItemAndEscapeHidesIt) {
    ASSERT_TRUE(showByClick());
    // It first appeared where it stands: placed before the window manager mapped it.
    ASSERT_TRUE(firstMaps_->watching());
    std::optional<QRect> first;
    ASSERT_TRUE(pollUntil(10, [&] {
        // The watch reports the rectangle at the window's first map. Equality with the current
        // geometry below shows the panel was positioned before mapping rather than moved
        // afterwards.
        first = firstMaps_->firstShown(panel()->winId());
        return first.has_value();
    }));
    EXPECT_EQ(*first, panel()->geometry());
    // xprop takes the X window id as a decimal string.
    const QString id = QString::number(panel()->winId());
    EXPECT_TRUE(runCommand(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_NAME")})
                    .contains(QStringLiteral("\"Rezavodi Panel\"")));
    const QString states =
        runCommand(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")});
    EXPECT_TRUE(runCommand(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_DESKTOP")})
                    .contains(QStringLiteral("4294967295")));
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << states.toStdString();
    // Under the item: 6 below its lower edge, but at least 8 inside the visible
    // frame, which begins under the strip; centred on the item unless clamped.
    const QRect frame = panel()->geometry();
    const QRectF visible = strip_->visibleFrame(*QGuiApplication::primaryScreen());
    // bottom() is inclusive, hence the +1. For an item whose bottom is 23, 6 below gives 30. If
    // the visible frame begins at 28, the floor is 28 + 8 = 36, so the top is 36.
    EXPECT_EQ(frame.top(), std::max(itemRect()->bottom() + 1 + 6, qRound(visible.top()) + 8));
    EXPECT_GE(frame.top(), itemRect()->bottom() + 1 + 6);
    EXPECT_EQ(frame.width(), 380);
    EXPECT_LE(frame.right(), QGuiApplication::primaryScreen()->geometry().right() - 8 + 1);

    // Escape goes to the panel because showByClick has already waited for it to take the keyboard.
    ASSERT_TRUE(act({QStringLiteral("key"), QStringLiteral("Escape")}));
    // Checks that the panel is hidden and also that its X window is unmapped, not merely hidden in
    // Qt's view.
    EXPECT_TRUE(pollUntil(10, [&] { return panelGone() && !mapped(panel()->winId()); }));
    EXPECT_TRUE(logged("panel hidden monitors=0"));
    EXPECT_TRUE(logged("panel shown frame={{"));
}

// If the outside-click dismissal and the item's toggle both acted on one click, the toggle would
// find the panel hidden and show it again. The final panelGone poll would then fail.
TEST_F(PanelSession, AClickElsewhereHidesItAndTheItemTogglesIt) {
    ASSERT_TRUE(showByClick());
    // (100, 500) lies on the desktop, away from the panel at the top right and from the strip.
    ASSERT_TRUE(clickAt(QPoint(100, 500)));  // on the desktop
    EXPECT_TRUE(pollUntil(10, [&] { return panelGone(); }));
    ASSERT_TRUE(showByClick());
    ASSERT_TRUE(clickAt(itemCentre()));  // our own item: toggles, no double dismissal
    EXPECT_TRUE(pollUntil(10, [&] { return panelGone(); }));
}

TEST_F(PanelSession, AHeaderClickChangesTheHeightWithTheTopEdgeFixed) {
    ASSERT_TRUE(showByClick());
    const QRect before = panel()->geometry();
    auto* root = panel()->hostingView()->findChild<PanelRootView*>();
    ASSERT_NE(root, nullptr);
    // The cpu module starts collapsed after expandOnly(nullopt), so this click opens it and the
    // height must grow.
    auto* header = root->moduleView(PanelModule::cpu)->header();
    ASSERT_TRUE(clickAt(header->mapToGlobal(header->rect().center())));
    // Waits for the transition to end as well as for the height to grow, so the top edge is
    // compared only after all motion has stopped.
    ASSERT_TRUE(pollUntil(10, [&] {
        return !controller_->isDisclosureTransitionActive() && panel()->geometry().height() > before.height();
    }));
    EXPECT_EQ(panel()->geometry().top(), before.top());
    EXPECT_TRUE(controller_->isVisible()) << "a click in the panel is ours";
    // For a person to look at: the screen with the panel open.
    if (const QString folder = qEnvironmentVariable("CORVANE_PANEL_PICTURES"); !folder.isEmpty()) {
        // The result is deliberately ignored; the screenshot is taken even if the fade has not
        // quite finished.
        pollUntil(5, [&] { return panel()->windowOpacity() >= 0.99; });  // the fade-in has ended
        // ImageMagick's import captures the whole root window, so the strip and the open panel
        // appear together.
        runCommand(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                              folder + QStringLiteral("/panel-session.png")});
    }
    ASSERT_TRUE(clickAt(header->mapToGlobal(header->rect().center())));
    ASSERT_TRUE(pollUntil(10, [&] {
        // Closing the module must bring back exactly the height before the first click, while the
        // top edge stays where it was.
        return !controller_->isDisclosureTransitionActive() && panel()->geometry().height() == before.height();
    }));
    EXPECT_EQ(panel()->geometry().top(), before.top());
}

TEST_F(PanelSession, CtrlCommaAndCtrlQReachTheirActions) {
    ASSERT_TRUE(showByClick());
    // The counters are set only by the callbacks installed in SetUp. A count of exactly 1 shows
    // that one key press produces one request.
    ASSERT_TRUE(act({QStringLiteral("key"), QStringLiteral("ctrl+comma")}));
    EXPECT_TRUE(pollUntil(10, [&] { return settingsRequests_ == 1; }));
    ASSERT_TRUE(act({QStringLiteral("key"), QStringLiteral("ctrl+q")}));
    EXPECT_TRUE(pollUntil(10, [&] { return quitRequests_ == 1; }));
}

TEST_F(PanelSession, AChangeOfDesktopHidesIt) {
    ASSERT_TRUE(showByClick());
    // Switches the workspace through xdotool. The panel has to hide without any click or key
    // reaching it.
    ASSERT_TRUE(act({QStringLiteral("set_desktop"), QStringLiteral("1")}));
    EXPECT_TRUE(pollUntil(10, [&] { return panelGone(); }));
    EXPECT_TRUE(logged("active workspace changed; dismissing panel"));
    // Returns to desktop 0 so later tests start on the workspace the strip was settled on.
    ASSERT_TRUE(act({QStringLiteral("set_desktop"), QStringLiteral("0")}));
}

TEST_F(PanelSession, TheKeyboardGoingToAnotherApplicationHidesIt) {
    // Another application's window, given the keyboard without a click.
    QProcess other;
    // -name sets the class name that the search below looks for, and the position keeps the window
    // clear of the strip and the panel.
    other.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("+100+500"),
                                             QStringLiteral("-name"), QStringLiteral("corvane-other"),
                                             QStringLiteral("another application")});
    ASSERT_TRUE(other.waitForStarted(5000));
    QString id;
    ASSERT_TRUE(pollUntil(10, [&] {
        // Only the first line of the search output is used, in case several windows match.
        id = runCommand(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--classname"),
                                                    QStringLiteral("corvane-other")})
                 .section(QLatin1Char('\n'), 0, 0)
                 .trimmed();
        // The window must be mapped before the panel is shown, or the activation below could find
        // nothing to focus.
        return !id.isEmpty() && mapped(id.toULongLong());
    }));
    ASSERT_TRUE(showByClick());
    // windowactivate moves the keyboard without a click, so any dismissal comes from the focus
    // loss rather than from an outside click.
    ASSERT_TRUE(act({QStringLiteral("windowactivate"), id}));
    EXPECT_TRUE(pollUntil(10, [&] { return panelGone(); }));
    EXPECT_TRUE(logged("panel lost focus; dismissing"));
    other.kill();
    other.waitForFinished(5000);
}

TEST_F(PanelSession, AScreenReaderHearsTheHeadersAsButtonsAndPassesOverSeparators) {
    ASSERT_TRUE(showByClick());
    QString tree;
    // Each line of the tree is tab-separated. The code compares field 1 with role names, field 2
    // with names, field 3 with descriptions, and checks field 4 for "1" or "0".
    ASSERT_TRUE(pollUntil(20, [&] {
        const auto out = testing::readAccessible(QCoreApplication::applicationName());
        if (out) tree = *out;
        // The tree is accepted only once it contains the Top Processes entry, so a read taken
        // before the panel's widgets are exported is retried.
        return out && out->contains(QStringLiteral("\tTop Processes\t"));
    })) << tree.toStdString();
    bool headerSeen = false;
    bool settingsSeen = false;
    for (const QString& line : tree.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // Lines with fewer than six fields are skipped, so the indexing up to f[4] below stays in
        // range.
        if (f.size() < 6) continue;
        if (f[2] == QLatin1String("CPU") && f[1] == QLatin1String("push button")) {
            headerSeen = true;
            // The description carries the section's value, then the hint.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+%, Expand$")).match(f[3]).hasMatch())
                << f[3].toStdString();
            EXPECT_EQ(f[4], QStringLiteral("1"));
        }
        if (f[2] == QStringLiteral("Settings…")) settingsSeen = true;
        // Nothing nameless is shown to the reader (the separators are hidden).
        if (f[2].isEmpty() && f[1] != QLatin1String("frame") && f[1] != QLatin1String("filler") &&
            f[1] != QLatin1String("application") && f[1] != QLatin1String("panel") &&
            f[1] != QLatin1String("scroll pane") && f[1] != QLatin1String("window") &&
            f[1] != QLatin1String("scroll bar")) {
            EXPECT_EQ(f[4], QStringLiteral("0")) << line.toStdString();
        }
    }
    EXPECT_TRUE(headerSeen) << tree.toStdString();
    if (qEnvironmentVariableIsSet("DBG")) std::printf("%s\n", tree.toUtf8().constData());
    EXPECT_TRUE(settingsSeen);
}

// Records when a window of the panel's title is first exposed after a reset.
class ExposeClock : public QObject {
public:
    // Only a reference to the timer is kept, so the timer must outlive the clock. pressed_ is a
    // fixture member and does.
    explicit ExposeClock(const QElapsedTimer& since) : since_(since) {}
    std::optional<double> exposedAt;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the first exposure after a reset is recorded. Later expose events are ignored until
        // exposedAt is cleared again.
        if (event->type() == QEvent::Expose && !exposedAt) {
            auto* window = qobject_cast<QWindow*>(watched);
            // The filter is installed app-wide, so the title picks out the panel from every other
            // window's expose events.
            if (window && window->isExposed() && window->title() == QLatin1String("Rezavodi Panel"))
                exposedAt = since_.nsecsElapsed() / 1e6;
        }
        // The base implementation returns false, so the event still reaches the window.
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& since_;
};

// Not a check but a measurement: from the press reaching the item to the
// "panel shown" log line, and to the window exposed on screen, ten times; the
// medians are printed for the close note.
TEST_F(PanelSession, ClickToShownMedianOfTen) {
    std::vector<double> toLine;
    std::vector<double> toExposed;
    std::optional<double> lineAt;
    // Records, in milliseconds since the last press, the moment the show log line is written.
    onLine_ = [&](std::string_view line) {
        if (line.find("panel shown frame=") != std::string_view::npos) lineAt = pressed_.nsecsElapsed() / 1e6;
    };
    ExposeClock clock(pressed_);
    // Installed on the application so the filter sees the expose event of the panel window, which
    // may not exist before the first click.
    qApp->installEventFilter(&clock);
    for (int i = 0; i < 10; ++i) {
        // Both marks are cleared before each click, so a value left over from the previous round
        // cannot satisfy the polls.
        lineAt.reset();
        clock.exposedAt.reset();
        ASSERT_TRUE(clickAt(itemCentre()));
        ASSERT_TRUE(pollUntil(10, [&] { return clock.exposedAt.has_value(); }));
        toExposed.push_back(*clock.exposedAt);
        // The log line is expected to be written by the time the window is exposed, so it is
        // asserted, not polled.
        ASSERT_TRUE(lineAt.has_value());
        toLine.push_back(*lineAt);
        // The handle is kept so the poll watches the same QWindow. The next round's expose then
        // comes from a fresh showing.
        QWindow* handle = panel()->windowHandle();
        controller_->hide();
        ASSERT_TRUE(pollUntil(10, [&] { return !handle->isExposed(); }));
    }
    qApp->removeEventFilter(&clock);
    onLine_ = nullptr;
    // The vector is copied and sorted. Indices 4 and 5 are the middle pair only because there are
    // exactly ten samples: sorted values with 12.0 and 14.0 in those places give a median of 13.0.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return (v[4] + v[5]) / 2;
    };
    // RecordProperty attaches the values to the test's entry in gtest's XML output as well as
    // printing them.
    RecordProperty("clickToShownLineMedianMs", std::to_string(median(toLine)));
    RecordProperty("clickToExposedMedianMs", std::to_string(median(toExposed)));
    std::printf("click to \"panel shown\" line: median %.2f ms; click to window exposed: median %.2f ms (10 runs)\n",
                median(toLine), median(toExposed));
}

}  // namespace
}  // namespace corvane
