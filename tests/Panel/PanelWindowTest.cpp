// The real panel window offscreen: y-up frames converted once at its edge, its
// fitting size, Escape, and the main queue over Qt's event loop.
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/ContentSizedHostingView.h"
#include "CorvaneUI/Panel/EventLoopQueue.h"
#include "CorvaneUI/Panel/PanelRootView.h"
#include "CorvaneUI/Panel/PanelWindow.h"
#include "PanelRig.h"

namespace corvane {
namespace {

const QRectF primary(0, 0, 1280, 800);

TEST(PanelWindow, FramesAreYUpAndConvertedOnce) {
    testing::panelTestApplication();
    PanelWindow window(nullptr, [] { return primary; });
    struct Case {
        QRectF yUp;
        QRect qt;
    };
    const Case cases[] = {
        {{440, 368, 380, 400}, {440, 32, 380, 400}},  // 8 under the top of a 776-high visible frame
        {{0, 0, 380, 200}, {0, 600, 380, 200}},       // at the bottom left of the primary screen
        {{1300, 100, 380, 300}, {1300, 400, 380, 300}},
    };
    for (const auto& c : cases) {
        window.setFrame(c.yUp);
        EXPECT_EQ(window.geometry(), c.qt);
        EXPECT_EQ(window.frame(), c.yUp);
    }
    // Without content the fitting size is 380 × 400.
    EXPECT_EQ(window.fittingSize(), QSizeF(380, 400));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Rezavodi Panel"));
    EXPECT_TRUE(window.windowFlags() & Qt::Tool);
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(PanelWindow, FittingSizeIsTheRootViewsAndEscapeCancels) {
    testing::PanelData data;
    auto* root = new PanelRootView(*data.engine, *data.store);
    PanelWindow window(new ContentSizedHostingView(root), [] { return primary; });
    EXPECT_EQ(window.fittingSize(), QSizeF(root->sizeHint()));
    EXPECT_EQ(window.fittingSize().width(), 380);
    int cancels = 0;
    window.onCancel = [&] { ++cancels; };
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    // Animations of length 0 apply and complete at once.
    int done = 0;
    window.animateAlpha(0.5, 0, QEasingCurve(), [&] { ++done; });
    window.animateFrame(QRectF(10, 20, 380, 300), 0, QEasingCurve(), [&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_NEAR(window.windowOpacity(), 0.5, 0.01);  // kept in 8 bits
    EXPECT_EQ(window.frame(), QRectF(10, 20, 380, 300));
    // The controller's own frame changes do not report a resize; others do.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();  // delivers the resize held back while hidden
    int resizes = 0;
    window.onResize = [&] { ++resizes; };
    window.setFrame(QRectF(10, 20, 380, 350));
    EXPECT_EQ(resizes, 0);
    window.resize(380, 360);
    EXPECT_EQ(resizes, 1);
}

TEST(EventLoopQueue, PostedWorkRunsOnALaterTurnAndCancelledWorkNever) {
    testing::panelTestApplication();
    EventLoopQueue queue;
    std::vector<int> ran;
    queue.post([&] { ran.push_back(1); });
    const auto id = queue.postAfter(0, [&] { ran.push_back(2); });
    queue.cancel(id);
    queue.postAfter(0, [&] { ran.push_back(3); });
    EXPECT_TRUE(ran.empty()) << "nothing runs inside the call";
    QElapsedTimer bound;
    bound.start();
    while (ran.size() < 2 && bound.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

// Counts the events of one type that reach an object.
class EventCounter final : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : type_(type) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) ++count;
        return false;
    }
    int count = 0;

private:
    QEvent::Type type_;
};

TEST(EventLoopQueue, ABurstOfPostsIsOneEventRunInOrderAndWorkPostedByRunningWorkWaitsForTheNextTurn) {
    testing::panelTestApplication();
    EventLoopQueue queue;
    EventCounter events(QEvent::MetaCall);
    queue.installEventFilter(&events);
    std::vector<int> ran;
    bool laterRanInside = true;
    queue.post([&] { ran.push_back(1); });
    queue.post([&] {
        ran.push_back(2);
        queue.post([&] { ran.push_back(5); });
        laterRanInside = ran.back() == 5;
    });
    std::thread other([&] { queue.post([&] { ran.push_back(3); }); });
    other.join();
    queue.post([&] { ran.push_back(4); });
    QElapsedTimer bound;
    bound.start();
    while (ran.size() < 5 && bound.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(laterRanInside);
    EXPECT_EQ(events.count, 2) << "the burst of four, then the one its work posted";
}

// A task that opens a nested event loop, as a modal box's exec() does, or spins
// the loop once: the work that waited behind it and the work posted since run
// inside that loop, in the order they were posted, before the task goes on.
TEST(EventLoopQueue, ANestedLoopRunsTheWaitingWorkInTheOrderItWasPosted) {
    testing::panelTestApplication();
    enum class Third { none, postedByTheTask, postedFromAnotherThread };
    enum class Nesting { modalBox, oneSpin };
    struct Case {
        const char* name;
        Third third;
        Nesting nesting;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"the task posts a3, then opens the box",
         Third::postedByTheTask,
         Nesting::modalBox,
         {"a1 opens", "a2", "a3", "a1 goes on"}},
        {"another thread posts a3 while the task runs",
         Third::postedFromAnotherThread,
         Nesting::modalBox,
         {"a1 opens", "a2", "a3", "a1 goes on"}},
        {"nothing is posted after a2", Third::none, Nesting::modalBox, {"a1 opens", "a2", "a1 goes on"}},
        {"the task posts a3, then processes events once",
         Third::postedByTheTask,
         Nesting::oneSpin,
         {"a1 opens", "a2", "a3", "a1 goes on"}},
        {"nothing is posted after a2, then the task processes events once",
         Third::none,
         Nesting::oneSpin,
         {"a1 opens", "a2", "a1 goes on"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventLoopQueue queue;
        std::vector<std::string> ran;
        QEventLoop box;
        // The box closes once everything meant to run inside it has run; the timer
        // only bounds a box that nothing closes.
        const auto note = [&](const char* name) {
            ran.emplace_back(name);
            if (ran.size() == c.expected.size() - 1) box.quit();
        };
        queue.post([&] {
            ran.emplace_back("a1 opens");
            const auto a3 = [&] { note("a3"); };
            if (c.third == Third::postedByTheTask) queue.post(a3);
            if (c.third == Third::postedFromAnotherThread) std::thread([&] { queue.post(a3); }).join();
            if (c.nesting == Nesting::modalBox) {
                QTimer::singleShot(2000, &box, &QEventLoop::quit);
                box.exec();
            } else {
                QCoreApplication::processEvents();
            }
            ran.emplace_back("a1 goes on");
        });
        queue.post([&] { note("a2"); });
        QElapsedTimer bound;
        bound.start();
        while (ran.size() < c.expected.size() && bound.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(ran, c.expected);
    }
}

// Exceptions are not the queue's to swallow: whoever runs the loop gets them, and
// the work posted behind the task that threw is not lost but runs on a later turn.
TEST(EventLoopQueue, ATaskThatThrowsReachesTheLoopsCallerAndTheWorkBehindItStillRuns) {
    testing::panelTestApplication();
    EventLoopQueue queue;
    std::vector<int> ran;
    queue.post([&] { ran.push_back(1); });
    queue.post([] { throw std::runtime_error("task failed"); });
    queue.post([&] { ran.push_back(3); });
    EXPECT_THROW(QCoreApplication::sendPostedEvents(&queue, QEvent::MetaCall), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    queue.post([&] { ran.push_back(4); });
    QElapsedTimer bound;
    bound.start();
    while (ran.size() < 3 && bound.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

}  // namespace
}  // namespace corvane
