// The status strip as a widget, on the offscreen platform: where the items sit,
// what a click reports, what a screen reader is told and how the strip shows and
// hides. The window-manager side runs in the desktop session.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "CorvaneUI/Desktop/Linux/StatusStrip.h"
#include "CorvaneUI/Desktop/Linux/StatusStripButton.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

// A fresh strip for each test. Its click and highlight callbacks append to the vectors below, so a
// test can compare exactly what was reported and in what order.
struct StripFixture : ::testing::Test {
    std::unique_ptr<StatusStrip> strip;
    std::vector<StatusHost::Click> clicks;
    std::vector<std::pair<StatusHost::ItemID, bool>> highlights;

    void SetUp() override {
        qtTestApplication();
        strip = std::make_unique<StatusStrip>();
        strip->setOnClick([this](const StatusHost::Click& click) { clicks.push_back(click); });
        strip->setOnHighlight([this](StatusHost::ItemID item, bool on) { highlights.emplace_back(item, on); });
    }

    // Converting to QRectF matters: QRect::right() is one pixel short of left plus width, while
    // QRectF::right() is exactly left plus width, so the sums of item widths below land on it
    // exactly.
    QRectF primary() const { return QRectF(QGuiApplication::primaryScreen()->geometry()); }

    // Creates an item, gives it a length and runs pending events once, because the strip only
    // shows from the event loop.
    StatusHost::ItemID make(const std::string& name, qreal length) {
        const auto id = strip->createItem(name);
        EXPECT_TRUE(id);
        strip->setLength(*id, length);
        QCoreApplication::processEvents();  // the strip shows from the event loop
        return *id;
    }
};

TEST_F(StripFixture, ItemsSitSideBySideAtTheTopRightNewestLeftmost) {
    EXPECT_FALSE(strip->isVisible()) << "an empty strip is not shown";
    const auto first = make("first", 40);
    const auto second = make("second", 30.2);  // whole pixels
    const auto third = make("third", 10);      // at least the thickness
    EXPECT_TRUE(strip->isVisible());
    // Each new item goes to the left of the older ones.
    EXPECT_EQ(strip->order(), (std::vector<StatusHost::ItemID>{third, second, first}));

    struct Case {
        StatusHost::ItemID item;
        qreal width;
    };
    // Widths are rounded up to whole pixels (30.2 becomes 31) and never fall below the strip's
    // thickness of 24 (10 becomes 24). Their sum 24 + 31 + 40 = 95 puts the leftmost item at the
    // primary screen's right edge minus 95.
    const Case cases[] = {{third, 24}, {second, 31}, {first, 40}};
    qreal x = primary().right() - (24 + 31 + 40);
    for (const auto& c : cases) {
        const auto rect = strip->itemRect(c.item);
        ASSERT_TRUE(rect);
        EXPECT_EQ(*rect, QRectF(x, primary().top(), c.width, 24));
        EXPECT_EQ(strip->itemScreen(c.item), QGuiApplication::primaryScreen());
        x += c.width;
    }
    EXPECT_EQ(x, primary().right()) << "right-aligned";
    EXPECT_EQ(strip->stripRect(), QRectF(primary().right() - 95, primary().top(), 95, 24));

    // An explicit order wins; unknown ids are ignored, unlisted items follow.
    strip->setOrder({first, 999, third});
    // setOrder drops the unknown id 999 and appends the unlisted item after the listed ones, so
    // the order becomes first, third, second: first starts at right minus 95, second ends at the
    // right edge.
    EXPECT_EQ(strip->order(), (std::vector<StatusHost::ItemID>{first, third, second}));
    EXPECT_EQ(strip->itemRect(first)->x(), primary().right() - 95);
    EXPECT_EQ(strip->itemRect(second)->right(), primary().right());

    // Removing narrows the strip; removing the last hides it.
    strip->removeItem(first);
    // Removing the 40-wide item leaves 24 + 31 = 55.
    EXPECT_EQ(strip->stripRect()->width(), 55);
    EXPECT_FALSE(strip->itemRect(first));
    strip->removeItem(second);
    strip->removeItem(third);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_FALSE(strip->stripRect());
    EXPECT_FALSE(strip->itemRect(third));
    strip->removeItem(third);  // unknown now: ignored
}

// Showing is deferred to the event loop, so several items created in one turn show at once, at the
// final width.
TEST_F(StripFixture, ShowsOnceTheBurstIsOverAtItsFinalWidth) {
    const auto one = strip->createItem("one");
    strip->setLength(*one, 100);
    EXPECT_FALSE(strip->isVisible()) << "not yet: more may follow";
    QCoreApplication::processEvents();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->stripRect()->width(), 100);
    // Emptied before it ever showed: it stays hidden.
    StatusStrip other;
    // A strip emptied in the same turn it got its item has nothing to show when the event loop
    // runs, so it never appears.
    const auto two = other.createItem("two");
    other.removeItem(*two);
    QCoreApplication::processEvents();
    EXPECT_FALSE(other.isVisible());
}

TEST_F(StripFixture, VisibleFrameLeavesOutTheStrip) {
    QScreen& screen = *QGuiApplication::primaryScreen();
    // With no items, the visible frame is the whole primary screen.
    EXPECT_EQ(strip->visibleFrame(screen), primary());
    make("one", 50);
    QRectF expected = primary();
    // One item takes a 24-pixel band off the top, the strip's thickness.
    expected.setTop(primary().top() + 24);
    EXPECT_EQ(strip->visibleFrame(screen), expected);
}

TEST_F(StripFixture, AStripAboutToShowAlreadyKeepsItsBandOutOfTheVisibleFrame) {
    // A window placed in the same turn as the first item (the desktop widget at
    // start) must not land where the strip is about to appear.
    QScreen& screen = *QGuiApplication::primaryScreen();
    const auto one = strip->createItem("one");
    strip->setLength(*one, 80);
    ASSERT_FALSE(strip->isVisible());
    QRectF expected = primary();
    expected.setTop(primary().top() + 24);
    // Before the event loop has run, the band is already left out of the visible frame, so a
    // window placed now does not end up under the strip.
    EXPECT_EQ(strip->visibleFrame(screen), expected);
    QCoreApplication::processEvents();
    ASSERT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->visibleFrame(screen), expected) << "the same once it shows";
    strip->removeItem(*one);
    QCoreApplication::processEvents();
    // After the last item is removed and the events run, the band is given back.
    EXPECT_EQ(strip->visibleFrame(screen), primary()) << "and nothing once it is gone";
}

TEST_F(StripFixture, ContentFillsTheItemAndLeavesClicksToIt) {
    const auto id = make("one", 60);
    // A raw new: setContent hands ownership to the item's button, as the parentWidget check shows,
    // and the QPointer goes null once the widget is deleted.
    auto* content = new QWidget;
    QPointer<QWidget> watch(content);
    strip->setContent(id, content);
    StatusStripButton* button = strip->button(id);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(content->parentWidget(), button);
    EXPECT_EQ(content->geometry(), button->rect());
    // Transparent for mouse events, so presses reach the button underneath and are reported as
    // clicks of the item.
    EXPECT_TRUE(content->testAttribute(Qt::WA_TransparentForMouseEvents));
    strip->setLength(id, 80);
    EXPECT_EQ(content->width(), 80);

    // A second content replaces the first, and the item deletes its content.
    strip->setContent(id, new QWidget);
    // The replaced content is already gone without any event processing, so replacing deletes the
    // old content at once.
    EXPECT_FALSE(watch);
    QPointer<QWidget> second(button->content());
    strip->removeItem(id);
    // Deferred deletes are delivered before the check, so content deleted on removal may be
    // deleted with deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second);
    // Content for an unknown item is not leaked.
    QPointer<QWidget> stray(new QWidget);
    strip->setContent(id, stray);
    // Content for an id that is no longer there is deleted rather than kept or parented.
    EXPECT_FALSE(stray);
}

TEST_F(StripFixture, ClicksReportTheButtonAndModifiers) {
    const auto left = make("left", 40);
    const auto right = make("right", 40);
    struct Case {
        const char* name;
        StatusHost::ItemID item;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"left button", left, Qt::LeftButton, Qt::NoModifier},
        {"right button", right, Qt::RightButton, Qt::NoModifier},
        {"left with Control", left, Qt::LeftButton, Qt::ControlModifier},
        {"middle with Shift and Super", right, Qt::MiddleButton, Qt::ShiftModifier | Qt::MetaModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        highlights.clear();
        // (10, 12) lies inside the 40 × 24 button. Each click must report its item, button and
        // modifiers exactly once, with a highlight on and off around it.
        QTest::mouseClick(strip->button(c.item), c.button, c.modifiers, QPoint(10, 12));
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0], (StatusHost::Click{c.item, c.button, c.modifiers}));
        // Highlighted while the button was down.
        EXPECT_EQ(highlights, (std::vector<std::pair<StatusHost::ItemID, bool>>{{c.item, true}, {c.item, false}}));
    }

    // Released outside the item: no click.
    clicks.clear();
    StatusStripButton* button = strip->button(left);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
    EXPECT_TRUE(button->isHighlighted());
    // Releasing at x = -20, outside the button, clears the highlight without reporting a click.
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(-20, 12));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_TRUE(clicks.empty());
}

// The object name comes from createItem's name, the accessible name from the label and the
// description from the value; the press action is reported as a click with Qt::NoButton, which
// tells it apart from a mouse click.
TEST_F(StripFixture, ScreenReadersSeeANamedButtonWithItsValueAndCanPressIt) {
    const auto id = make("RezavodiStatusItem", 40);
    strip->setAccessibleLabel(id, "Rezavodi system statistics");
    strip->setAccessibleValue(id, "CPU 34%, GPU 12%");
    StatusStripButton* button = strip->button(id);
    EXPECT_EQ(button->objectName(), QStringLiteral("RezavodiStatusItem"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Rezavodi system statistics"));
    EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("CPU 34%, GPU 12%"));
    QAccessibleActionInterface* actions = face->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].item, id);
    EXPECT_EQ(clicks[0].button, Qt::NoButton);
}

// The accessible children follow the items' order on screen from left to right: newest leftmost
// gives L, M, R, and setOrder changes the order read out too.
TEST_F(StripFixture, ScreenReadersMeetTheItemsLeftToRightAndNotTheirContent) {
    const auto right = make("right", 30);
    const auto middle = make("middle", 30);
    const auto left = make("left", 30);
    strip->setAccessibleLabel(right, "R");
    strip->setAccessibleLabel(middle, "M");
    strip->setAccessibleLabel(left, "L");
    strip->setContent(middle, new QWidget);
    const auto names = [&] {
        QStringList out;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(strip.get());
        // The face is checked for null before its children are counted.
        for (int i = 0; face && i < face->childCount(); ++i) out << face->child(i)->text(QAccessible::Name);
        return out;
    };
    EXPECT_EQ(names(), (QStringList{QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("R")}));
    strip->setOrder({right, left, middle});
    EXPECT_EQ(names(), (QStringList{QStringLiteral("R"), QStringLiteral("L"), QStringLiteral("M")}));
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(strip->button(middle));
    // The content set on the middle item adds no accessible children to its button.
    EXPECT_EQ(button->childCount(), 0) << "the drawn content is not read out";
}

TEST_F(StripFixture, MenuOpensUnderTheItemAndHighlightsItWhileOpen) {
    const auto id = make("one", 40);
    QMenu menu;
    menu.addAction(QStringLiteral("Settings…"));
    // The item stays highlighted for as long as the menu is open; hiding the menu reports the
    // highlight off again.
    strip->showMenu(id, menu);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(strip->button(id)->isHighlighted());
    const QRectF item = *strip->itemRect(id);
    // Its top edge at the item's bottom, its left edge at the item's (unless the
    // screen edge pushes it back in).
    EXPECT_EQ(menu.geometry().top(), static_cast<int>(item.bottom()));
    menu.hide();
    EXPECT_FALSE(strip->button(id)->isHighlighted());
    EXPECT_EQ(highlights, (std::vector<std::pair<StatusHost::ItemID, bool>>{{id, true}, {id, false}}));

    QMenu other;
    // An id that was never created leaves the menu unshown.
    strip->showMenu(12345, other);
    EXPECT_FALSE(other.isVisible());
}

}  // namespace
}  // namespace corvane
