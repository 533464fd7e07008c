#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace corvane::testing {

// One place Tab takes the keyboard focus to, as a keyboard and screen-reader
// user meets it: what a reader calls it, and whether it looks any different
// while it has the focus (a stop that does not is one nobody can see).
struct TabStop {
    QPointer<QWidget> widget;
    QString name;
    bool showsFocus = false;
};

// Makes `window` the active window, presses Tab until the focus comes back to
// the first stop (at most `limit` presses) and gives each stop once, in order.
// Each stop is drawn while it has the focus and again once Tab took it on.
inline std::vector<TabStop> walkTabChain(QWidget& window, int limit = 200) {
    QApplication::setActiveWindow(&window);
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QTest::keyClick(&window, Qt::Key_Tab);
    std::vector<TabStop> stops;
    QWidget* const first = QApplication::focusWidget();
    QWidget* current = first;
    for (int presses = 0; current && presses < limit; ++presses) {
        const QImage focused = current->grab().toImage();
        QTest::keyClick(current, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        const QImage unfocused = current->grab().toImage();
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(current);
        stops.push_back({current, reader ? reader->text(QAccessible::Name) : QString(), focused != unfocused});
        if (!next || next == first || next == current) break;
        current = next;
    }
    return stops;
}

// Every stop has a name a reader says and looks different while it has the
// focus; a failure names the stop by its place and class.
inline void expectEveryStopNamedAndShowingFocus(const std::vector<TabStop>& stops) {
    for (size_t i = 0; i < stops.size(); ++i) {
        const TabStop& stop = stops[i];
        ASSERT_TRUE(stop.widget);
        SCOPED_TRACE(::testing::Message() << "stop " << i << ", a " << stop.widget->metaObject()->className()
                                          << " named '" << stop.name.toStdString() << "'");
        EXPECT_FALSE(stop.name.isEmpty()) << "a stop a reader cannot name";
        EXPECT_TRUE(stop.showsFocus) << "a stop that shows no focus";
    }
}

// The names of the stops, in order.
inline std::vector<QString> stopNames(const std::vector<TabStop>& stops) {
    std::vector<QString> names;
    for (const TabStop& stop : stops) names.push_back(stop.name);
    return names;
}

// The control inside `area` that Tab can reach and a reader calls `name`; none
// when there is no such control.
inline QWidget* controlNamed(const QWidget& area, const QString& name) {
    for (QWidget* child : area.findChildren<QWidget*>())
        if ((child->focusPolicy() & Qt::TabFocus) && child->accessibleName() == name) return child;
    return nullptr;
}

// Presses `key` on `control` and hands the menu it opened, if any, to `inMenu`
// while it is open (a menu that runs its own loop blocks the press until it
// closes); whatever is still open then is closed. The menu opened, or none.
inline QMenu* pressOpeningMenu(QWidget* control, Qt::Key key, const std::function<void(QMenu*)>& inMenu = {}) {
    struct Look {
        bool done = false;
        QPointer<QMenu> opened;
        std::function<void(QMenu*)> inMenu;
    };
    auto look = std::make_shared<Look>();
    look->inMenu = inMenu;
    QTimer::singleShot(0, qApp, [look] {
        look->done = true;
        look->opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (look->opened && look->inMenu) look->inMenu(look->opened);
        if (look->opened && look->opened->isVisible()) look->opened->close();
    });
    QTest::keyClick(control, key);
    // No menu held the press: the look comes now.
    while (!look->done) QApplication::processEvents();
    return look->opened;
}

// Moves through an open menu with the down arrow until `title` is its active
// entry (over at most `limit` entries), then chooses it with Return; whether it
// was found.
inline bool chooseInMenu(QMenu* menu, const QString& title, int limit = 40) {
    for (int presses = 0; presses < limit; ++presses) {
        QTest::keyClick(menu, Qt::Key_Down);
        if (menu->activeAction() && menu->activeAction()->text() == title) {
            QTest::keyClick(menu, Qt::Key_Return);
            return true;
        }
    }
    return false;
}

}  // namespace corvane::testing
