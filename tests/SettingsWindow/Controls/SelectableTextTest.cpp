// The selectable value offscreen: heard as one static text with its text as its
// value from its very first query on, and a long path without a space breaks
// within the width it is given, all of it in sight.
#include <QAccessible>
#include <QScrollBar>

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

}  // namespace
}  // namespace corvane
