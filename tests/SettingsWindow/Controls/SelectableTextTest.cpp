// The selectable value offscreen: heard as one static text with its text as its
// value from its very first query on, a long path without a space breaks
// within the width it is given, all of it in sight, and every way of copying
// it puts the text on the clipboard as it was given.
#include <functional>
#include <memory>
#include <string>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "CorvaneUI/SettingsWindow/Controls/SelectableText.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

// The desktop's accessibility bridge asks for an element at its first event,
// which a text field has as it is made, before its owner gives it a text and a
// name: what it hears then is what it keeps.
TEST(SelectableTextTest, ItIsHeardAsStaticTextWithItsTextAsItsValueAlsoWhenAskedForFirst) {
    qtTestApplication();
    SelectableText field{QString()};
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(&field);
    ASSERT_NE(heard, nullptr);
    field.setText(QStringLiteral("/home/someone/.config/Rezavodi/settings.json"));
    field.setAccessibleName(QStringLiteral("Location"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&field), heard);
    EXPECT_EQ(heard->role(), QAccessible::StaticText);
    EXPECT_EQ(heard->text(QAccessible::Name), "Location");
    EXPECT_EQ(heard->text(QAccessible::Value), "/home/someone/.config/Rezavodi/settings.json");
    EXPECT_EQ(heard->childCount(), 0);
}

TEST(SelectableTextTest, ALongPathWithoutASpaceBreaksWithinItsWidthAllOfItInSight) {
    qtTestApplication();
    const QString path = QStringLiteral("/home/someone/") + QString(120, QLatin1Char('x')) + QStringLiteral(".json");
    SelectableText field(path);
    field.setAttribute(Qt::WA_DontShowOnScreen);
    const int lineHeight = field.fontMetrics().height();
    EXPECT_LE(field.minimumSizeHint().width(), field.fontMetrics().averageCharWidth() * 8) << "asks for its width";
    EXPECT_LE(field.minimumSizeHint().height(), lineHeight + 1);
    const int narrow = field.fontMetrics().horizontalAdvance(path) / 3;
    EXPECT_GE(field.heightForWidth(narrow), 3 * lineHeight) << "its lines at a third of its width";
    field.resize(narrow, field.heightForWidth(narrow));
    field.show();
    EXPECT_EQ(field.verticalScrollBar()->maximum(), 0) << "lines out of sight";
    EXPECT_EQ(field.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(field.text(), path);
}

// A path may hold any character but NUL: one the document keeps otherwise
// (a no-break space it hands out as a space, a line or paragraph separator and
// a carriage return it hands out as a line feed) would make the copy name
// another folder.
TEST(SelectableTextTest, EveryWayOfCopyingTakesTheTextAsItWasGiven) {
    qtTestApplication();
    const QString folder = QStringLiteral("/home/someone/");
    const QString file = QStringLiteral("/Rezavodi/settings.json");
    const struct {
        const char* what;
        QString odd;  // in a folder's name
    } paths[] = {
        {"plain", QStringLiteral("config")},
        {"a no-break space", QStringLiteral("my\u00A0config")},
        {"a line separator", QStringLiteral("my\u2028config")},
        {"a paragraph separator", QStringLiteral("my\u2029config")},
        {"a line feed", QStringLiteral("my\nconfig")},
        {"a carriage return", QStringLiteral("my\rconfig")},
        {"a carriage return and a line feed", QStringLiteral("my\r\nconfig")},
        {"all of them", QStringLiteral("\u00A0\u2028\u2029\n\r\r\n\u00A0")},
    };
    // Each selects a part of the field and copies it; what the clipboard should
    // then hold, given the path and the index where the odd folder starts.
    using Select = std::function<void(SelectableText&, int oddStart)>;
    using Expected = std::function<QString(const QString& path, int oddStart)>;
    const auto whole = [](const QString& path, int) { return path; };
    const auto fromOdd = [](const QString& path, int oddStart) { return path.mid(oddStart); };
    const auto ctrlC = [](SelectableText& field) { QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier); };
    const auto menuCopy = [](SelectableText& field) {
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        for (QAction* action : menu->actions())
            if (action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Copy")) &&
                !action->text().contains(QStringLiteral("Link"))) {
                ASSERT_TRUE(action->isEnabled());
                action->trigger();
                return;
            }
        FAIL() << "no Copy in the context menu";
    };
    const struct {
        const char* how;
        Select select;
        Expected expected;
    } ways[] = {
        {"Ctrl+A, Ctrl+C",
         [&](SelectableText& field, int) {
             QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
             ctrlC(field);
         },
         whole},
        {"all selected, the context menu's Copy",
         [&](SelectableText& field, int) {
             field.selectAll();
             menuCopy(field);
         },
         whole},
        {"from the odd folder to the end with Shift+Ctrl+End, Ctrl+C",
         [&](SelectableText& field, int oddStart) {
             QTextCursor cursor = field.textCursor();
             cursor.setPosition(oddStart);  // nothing before it breaks a line
             field.setTextCursor(cursor);
             QTest::keyClick(&field, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
             ctrlC(field);
         },
         fromOdd},
        {"from the odd folder to the end, the context menu's Copy",
         [&](SelectableText& field, int oddStart) {
             QTextCursor cursor = field.textCursor();
             cursor.setPosition(oddStart);
             cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
             field.setTextCursor(cursor);
             menuCopy(field);
         },
         fromOdd},
    };
    for (const auto& p : paths) {
        const QString path = folder + p.odd + file;
        const int oddStart = static_cast<int>(folder.size());
        SelectableText field(QStringLiteral("/elsewhere"));
        field.setText(path);
        EXPECT_EQ(field.text().toStdString(), path.toStdString()) << p.what;
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(p.what) + ", " + w.how);
            QApplication::clipboard()->setText(QStringLiteral("nothing copied"));
            field.setTextCursor(QTextCursor(field.document()));  // nothing selected
            w.select(field, oddStart);
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w.expected(path, oddStart).toStdString());
        }
    }
}

}  // namespace
}  // namespace corvane
