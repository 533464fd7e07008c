// The desktop-session tier of the status items: the controller over the real
// status strip on a real X server with a window manager, seen through xprop and
// xwininfo, clicked with xdotool, read through the accessibility bus and
// photographed. scripts/desktop-session.sh runs these through
// tests/DesktopSession/StatusStripSessionTest.sh; elsewhere they skip.
#include <functional>
#include <optional>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/Desktop/Linux/StatusStrip.h"
#include "CorvaneUI/Desktop/Linux/StatusStripX11.h"
#include "CorvaneUI/MenuBar/StatusItemController.h"
#include "tests/Support/DesktopSessionTools.h"
#include "tests/Support/FirstMapWatch.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {
namespace {

const char* const applicationName = "corvane-status-strip-check";

using testing::inDesktopSession;
using testing::runCommand;

// The numbers of a cardinal property as xprop prints them ("NAME(CARDINAL) = 0, 24, …").
std::vector<long> cardinals(const QString& xpropOutput) {
    std::vector<long> values;
    const QString list = xpropOutput.section(QLatin1Char('='), 1);
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const long value = part.trimmed().toLong(&ok);
        if (ok) values.push_back(value);
    }
    return values;
}

// An engine showing a fixture snapshot, the store, the real strip and the
// controller over them. The engine's queue runs on virtual time, served by the
// polls together with Qt's event loop.
class StatusStripSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (!inDesktopSession()) GTEST_SKIP() << "needs scripts/desktop-session.sh";
        qtTestApplication();
        QCoreApplication::setApplicationName(QString::fromLatin1(applicationName));
        store = std::make_unique<SettingsStore>(*mainQueue, *saves, folder.path());
        store->update([&](Settings& s) {
            s.menuBar.items = {cpu, memory, network, battery};
            s.menuBar.usesCombinedItem = false;
            s.menuBar.isVisible = true;
        });
        MetricsEngine::Services services;
        services.mainQueue = mainQueue;
        engine = std::make_unique<MetricsEngine>(*store, std::move(services));
        engine->loadFixture(SnapshotFixtures::nominal(), SnapshotFixtures::history(60, 2), MinuteHistory(60));
        engine->setStaleOverride(false);  // drawn at full strength
        firstMaps = std::make_unique<testing::FirstMapWatch>();
        strip = std::make_unique<StatusStrip>();
        controller = std::make_unique<StatusItemController>(*engine, *store, *mainQueue, *strip);
        controller->onPrimaryAction = [this] { ++primary; };
        controller->onSecondaryAction = [this] { ++secondary; };
        controller->install();
        time.runUntilIdle();
    }

    void TearDown() override {
        controller.reset();
        strip.reset();
        engine.reset();
        store.reset();
        time.runUntilIdle();
    }

    // Serves Qt's loop and the virtual queue until `condition` holds or `seconds`
    // of real time pass; true when it held.
    bool pollUntil(double seconds, const std::function<bool()>& condition) {
        return testing::pollUntil(seconds, condition, serveQueue());
    }
    // Runs what the virtual queue holds; served at every look of a poll.
    std::function<void()> serveQueue() {
        return [this] { time.runUntilIdle(); };
    }

    QString stripID() const { return QString::number(strip->winId()); }

    bool mapped() const { return testing::isMapped(strip->winId()); }

    // Where the X server has the strip: absolute x, y, width, height.
    std::optional<QRect> serverGeometry() const { return testing::serverGeometry(strip->winId()); }

    // The strip mapped at the top right of the screen, and Qt agreeing with the
    // X server on where it is, so item rectangles are where a click lands.
    bool settled() const {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const auto where = serverGeometry();
        return strip->isVisible() && mapped() && where && where->right() == screen.right() &&
               where->top() == screen.top() && strip->stripRect() && strip->stripRect()->toRect() == *where;
    }

    std::vector<long> workArea() const {
        return cardinals(
            runCommand(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")}));
    }

    // What the accessibility bus says of our application, one line per element.
    QString accessibleTree() {
        return testing::readAccessible(QString::fromLatin1(applicationName), serveQueue()).value_or(QString());
    }

    // The description the reader hears for a button of this name; none when absent.
    static std::optional<QString> buttonValue(const QString& tree, const QString& name) {
        for (const QString& line : tree.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f.size() == 6 && f[1] == QLatin1String("push button") && f[2] == name) return f[3];
        }
        return std::nullopt;
    }

    bool clickAt(const QPointF& point, const QStringList& before, const QString& button, const QStringList& after) {
        QStringList arguments = {QStringLiteral("mousemove"), QString::number(qRound(point.x())),
                                 QString::number(qRound(point.y()))};
        arguments += before;
        arguments += {QStringLiteral("click"), button};
        arguments += after;
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        return process.waitForFinished(5000) && process.exitCode() == 0;
    }

    MenuBarItemConfig cpu{UUID::random(), MenuBarMetric::cpuUsage, MenuBarDisplayStyle::text, true, true};
    MenuBarItemConfig memory{UUID::random(), MenuBarMetric::memoryUsage, MenuBarDisplayStyle::bar, true, true};
    MenuBarItemConfig network{UUID::random(), MenuBarMetric::networkThroughput, MenuBarDisplayStyle::text, true, false};
    MenuBarItemConfig battery{UUID::random(), MenuBarMetric::battery, MenuBarDisplayStyle::battery, true, false};

    VirtualTime time;
    std::shared_ptr<MainQueue> mainQueue = time.makeMainQueue();
    std::unique_ptr<Executor> saves = time.makeExecutor();
    testing::TemporaryDirectory folder;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<MetricsEngine> engine;
    std::unique_ptr<testing::FirstMapWatch> firstMaps;
    std::unique_ptr<StatusStrip> strip;
    std::unique_ptr<StatusItemController> controller;
    int primary = 0;
    int secondary = 0;
};

TEST_F(StatusStripSession, StripIsADockAtTheTopRightThatTheWorkAreaLeavesOut) {
    ASSERT_TRUE(pollUntil(10, [&] { return mapped(); }));
    const QString type =
        runCommand(QStringLiteral("xprop"), {QStringLiteral("-id"), stripID(), QStringLiteral("_NET_WM_WINDOW_TYPE")});
    EXPECT_TRUE(type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK"))) << type.toStdString();

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    std::optional<QRect> where;
    ASSERT_TRUE(pollUntil(10, [&] {
        where = serverGeometry();
        return where && where->right() == screen.right() && where->top() == screen.top();
    })) << (where ? where->x() : -1) << "," << (where ? where->y() : -1);
    EXPECT_EQ(where->height(), 24);
    // Four items side by side, as wide as the strip together.
    int widths = 0;
    for (const auto& entry : controller->hosted()) widths += static_cast<int>(strip->itemRect(entry.item)->width());
    EXPECT_EQ(controller->hosted().size(), 4u);
    EXPECT_EQ(where->width(), widths);

    const auto strut = cardinals(runCommand(QStringLiteral("xprop"), {QStringLiteral("-id"), stripID(),
                                                                       QStringLiteral("_NET_WM_STRUT_PARTIAL")}));
    ASSERT_EQ(strut.size(), 12u);
    EXPECT_EQ(strut[2], 24) << "the band down to the strip's bottom";
    EXPECT_EQ(strut[8], where->left());
    EXPECT_EQ(strut[9], where->right());

    // The window manager leaves the band out of the work area, and the seam's
    // visible frame agrees; the strip does not move down under its own band.
    std::vector<long> area;
    ASSERT_TRUE(pollUntil(10, [&] {
        area = workArea();
        return area.size() >= 4 && area[1] == 24;
    })) << (area.size() >= 2 ? area[1] : -1);
    EXPECT_EQ(area[3], screen.height() - 24);
    // The strip reads the work area again once the property change reaches it.
    const QRectF expected(screen.x(), 24, screen.width(), screen.height() - 24);
    QRectF visible;
    EXPECT_TRUE(pollUntil(10, [&] {
        visible = strip->visibleFrame(*QGuiApplication::primaryScreen());
        return visible == expected;
    })) << visible.y() << " " << visible.height();
    // Qt reads the same property change that tells the strip to place itself
    // again; once Qt has it, the strip's new placement is queued: run it.
    ASSERT_TRUE(pollUntil(10, [&] { return QGuiApplication::primaryScreen()->availableGeometry().top() == 24; }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(strip->stripRect());
    EXPECT_EQ(strip->stripRect()->top(), screen.top());
    where = serverGeometry();
    ASSERT_TRUE(where);
    EXPECT_EQ(where->top(), screen.top());
    EXPECT_EQ(where->right(), screen.right());
}

TEST_F(StatusStripSession, AnotherTopPanelPushesTheStripDownUntilItLeaves) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const auto at = [&](int top) {
        const auto where = serverGeometry();
        const auto area = workArea();
        return where && where->top() == top && where->right() == screen.right() && area.size() >= 4 &&
               area[1] == top + 24;
    };
    ASSERT_TRUE(pollUntil(10, [&] { return mapped() && at(0); }));

    // Another program's panel along the top left, 30 pixels high.
    QWidget panel(nullptr, Qt::Window | Qt::FramelessWindowHint);
    panel.setGeometry(0, 0, 300, 30);
    StatusStripX11::setDock(panel.winId());
    StatusStripX11::setStrut(panel.winId(), QRect(0, 0, 300, 30));
    panel.show();
    EXPECT_TRUE(pollUntil(10, [&] { return at(30); })) << serverGeometry()->y() << " " << workArea()[1];
    EXPECT_EQ(strip->visibleFrame(*QGuiApplication::primaryScreen()).top(), 54);

    // It goes: the strip returns to the top, though its own band had kept the
    // work area where it was.
    panel.hide();
    EXPECT_TRUE(pollUntil(10, [&] { return at(0); })) << serverGeometry()->y() << " " << workArea()[1];
}

TEST_F(StatusStripSession, TheStripFirstAppearsAtItsFinalPlace) {
    ASSERT_TRUE(firstMaps->watching());
    std::optional<QRect> first;
    ASSERT_TRUE(pollUntil(10, [&] {
        first = firstMaps->firstShown(strip->winId());
        return first.has_value();
    }));
    ASSERT_TRUE(pollUntil(10, [&] { return settled(); }));
    // Already a dock, undecorated, at the top right and as wide as its items
    // when it first appeared: the window manager never showed it elsewhere.
    EXPECT_EQ(*first, *serverGeometry());
    int widths = 0;
    for (const auto& entry : controller->hosted()) widths += static_cast<int>(strip->itemRect(entry.item)->width());
    EXPECT_EQ(first->width(), widths);
    EXPECT_EQ(first->height(), 24);
    RecordProperty("firstMapGeometry", QStringLiteral("%1,%2 %3x%4")
                                           .arg(first->x())
                                           .arg(first->y())
                                           .arg(first->width())
                                           .arg(first->height())
                                           .toStdString());
}

TEST_F(StatusStripSession, ClicksFromThePointerReachTheController) {
    ASSERT_TRUE(pollUntil(10, [&] { return settled(); }));
    const auto& hosted = controller->hosted();
    ASSERT_EQ(hosted.size(), 4u);
    struct Case {
        const char* name;
        std::size_t item;
        QStringList before;
        QString button;
        QStringList after;
        int primary;
        int secondary;
    };
    const Case cases[] = {
        {"left click", 1, {}, QStringLiteral("1"), {}, 1, 0},
        {"right click", 2, {}, QStringLiteral("3"), {}, 1, 1},
        {"left click with Control", 0, {QStringLiteral("keydown"), QStringLiteral("Control_L")}, QStringLiteral("1"),
         {QStringLiteral("keyup"), QStringLiteral("Control_L")}, 1, 2},
        {"left click on the last item", 3, {}, QStringLiteral("1"), {}, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = hosted[c.item].item;
        const QRectF rect = *strip->itemRect(target);
        ASSERT_TRUE(clickAt(rect.center(), c.before, c.button, c.after));
        EXPECT_TRUE(pollUntil(10, [&] { return primary == c.primary && secondary == c.secondary; }))
            << primary << " primary, " << secondary << " secondary";
        EXPECT_EQ(controller->activeItem(), target);
        EXPECT_EQ(controller->anchorGeometry(), rect);
    }
}

TEST_F(StatusStripSession, ScreenReaderHearsEachItemsLabelAndValueAndTheNewMetric) {
    ASSERT_TRUE(pollUntil(10, [&] { return mapped(); }));
    const auto expected = [&] {
        std::vector<std::pair<QString, QString>> pairs;
        const auto enabled = store->settings().menuBar.enabledItems();
        for (std::size_t i = 0; i < controller->hosted().size(); ++i) {
            const auto& entry = controller->hosted()[i];
            pairs.emplace_back(QStringLiteral("Rezavodi ") + QString::fromUtf8(label(enabled[i].metric).data(),
                                                                                 label(enabled[i].metric).size()),
                               QString::fromStdString(entry.content->model()->accessibilityDescription()));
        }
        return pairs;
    };
    QString tree;
    const auto allHeard = [&] {
        tree = accessibleTree();
        for (const auto& [name, value] : expected()) {
            if (buttonValue(tree, name) != value) return false;
        }
        return true;
    };
    ASSERT_TRUE(pollUntil(30, allHeard)) << tree.toStdString();
    for (const auto& [name, value] : expected()) EXPECT_FALSE(value.isEmpty()) << name.toStdString();
    // Met left to right, as leaves: nothing nameless stands in for the drawing.
    QStringList heard;
    for (const QString& line : tree.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() == 6 && f[1] == QLatin1String("push button")) heard << f[2];
        if (f.size() == 6 && f[0].toInt() > 1) {
            EXPECT_FALSE(f[2].isEmpty()) << "a nameless element: " << line.toStdString();
        }
    }
    QStringList order;
    for (const auto& pair : expected()) order << pair.first;
    EXPECT_EQ(heard, order);

    // The user turns the memory readout into a GPU readout: the same item is now
    // spoken of as the GPU's.
    const auto item = controller->hosted()[1].item;
    store->update([](Settings& s) { s.menuBar.items[1].metric = MenuBarMetric::gpuUsage; });
    ASSERT_TRUE(pollUntil(30, [&] {
        return allHeard() && buttonValue(tree, QStringLiteral("Rezavodi GPU Usage")).has_value();
    })) << tree.toStdString();
    EXPECT_EQ(controller->hosted()[1].item, item);
    EXPECT_FALSE(buttonValue(tree, QStringLiteral("Rezavodi Memory Usage")));
}

TEST_F(StatusStripSession, ScreenshotShowsTheReadouts) {
    ASSERT_TRUE(pollUntil(10, [&] { return settled(); }));
    testing::TemporaryDirectory shots;
    const QString keep = qEnvironmentVariable("CORVANE_SCREENSHOT_DIR");
    const QString path = (keep.isEmpty() ? QString::fromStdString(shots.path().string()) : keep) +
                         QStringLiteral("/status-strip.png");
    // The strip is painted once it has been exposed: wait for ink in every item.
    const QRect stripRect = *serverGeometry();
    QImage shot;
    const auto inked = [&](QRect area) {
        area = area.intersected(shot.rect());
        if (area.isEmpty()) return 0;
        const QColor ground = shot.pixelColor(area.left() + 1, area.top() + 1);
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.lightness() - ground.lightness()) > 80) ++ink;
            }
        }
        return ink;
    };
    const auto everyItemInked = [&] {
        QFile::remove(path);
        QProcess import;
        import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
        if (!import.waitForFinished(10000) || import.exitCode() != 0 || !shot.load(path)) return false;
        for (const auto& entry : controller->hosted()) {
            if (inked(strip->itemRect(entry.item)->toRect()) < 20) return false;
        }
        return true;
    };
    ASSERT_TRUE(pollUntil(15, everyItemInked)) << path.toStdString();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(shot.size(), screen);
    // Nothing drawn in the band left of the strip: the readouts are ours.
    const QRect beside(0, 0, stripRect.left() - 1, 24);
    EXPECT_EQ(inked(beside), 0);
}

}  // namespace
}  // namespace corvane
