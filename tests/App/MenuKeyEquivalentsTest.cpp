// A popped-up menu acting on the key equivalents of its items, pressed while it
// is open: which keys choose an item, and that the menu's own keys still work.
#include <string>
#include <vector>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "Rezavodi/App/MenuKeyEquivalents.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

// A menu of three items and a separator, popped up, recording what is chosen.
class KeyEquivalentsMenu {
public:
    KeyEquivalentsMenu() {
        qtTestApplication();
        add("Quit", {QKeySequence(Qt::CTRL | Qt::Key_Q)});
        add("Settings…", {QKeySequence(Qt::CTRL | Qt::Key_Comma)})->setEnabled(false);
        menu.addSeparator();
        add("Refresh", {QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F5)});
        new MenuKeyEquivalents(menu);
        menu.popup(QPoint(0, 0));
    }

    QMenu menu;
    std::vector<std::string> chosen;

private:
    QAction* add(const char* title, const QList<QKeySequence>& keys) {
        QAction* action = menu.addAction(QString::fromUtf8(title));
        action->setShortcuts(keys);
        QObject::connect(action, &QAction::triggered, [this, title] { chosen.emplace_back(title); });
        return action;
    }
};

TEST(MenuKeyEquivalents, AnEnabledItemsKeyChoosesItAndClosesTheMenu) {
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> chosen;
        bool staysOpen;
    };
    const Case cases[] = {
        {"an item's key", Qt::Key_Q, Qt::ControlModifier, {"Quit"}, false},
        {"an item's second key", Qt::Key_F5, Qt::NoModifier, {"Refresh"}, false},
        {"a disabled item's key", Qt::Key_Comma, Qt::ControlModifier, {}, true},
        {"more modifiers than the key", Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier, {}, true},
        {"the key without its modifier", Qt::Key_Q, Qt::NoModifier, {}, true},
        {"the menu's own Escape", Qt::Key_Escape, Qt::NoModifier, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeyEquivalentsMenu rig;
        ASSERT_TRUE(rig.menu.isVisible());
        QTest::keyClick(&rig.menu, c.key, c.modifiers);
        EXPECT_EQ(rig.chosen, c.chosen);
        EXPECT_EQ(rig.menu.isVisible(), c.staysOpen);
    }
}

// The arrows still move through the items and Return chooses one.
TEST(MenuKeyEquivalents, TheMenusOwnNavigationStillWorks) {
    KeyEquivalentsMenu rig;
    QTest::keyClick(&rig.menu, Qt::Key_Down);
    ASSERT_NE(rig.menu.activeAction(), nullptr);
    EXPECT_EQ(rig.menu.activeAction()->text(), QStringLiteral("Quit"));
    QTest::keyClick(&rig.menu, Qt::Key_Down);
    EXPECT_EQ(rig.menu.activeAction()->text(), QStringLiteral("Refresh")) << "past the disabled item and the separator";
    QTest::keyClick(&rig.menu, Qt::Key_Return);
    EXPECT_EQ(rig.chosen, std::vector<std::string>{"Refresh"});
    EXPECT_FALSE(rig.menu.isVisible());
}

}  // namespace
}  // namespace corvane
