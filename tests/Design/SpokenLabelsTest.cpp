// The two small rules that decide what a label shows and what a screen reader
// hears: every "&" of a model text is doubled before it becomes a menu, button
// or check-box label, and an element's value is spoken before its hint in its
// description (the only text after the name that reaches a reader over AT-SPI).
#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/AccessibleValue.h"
#include "CorvaneUI/Design/LabelText.h"
#include "tests/Support/LabelTexts.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

TEST(LabelText, EveryAmpersandIsDoubledSoTheLabelShowsTheTextAsWritten) {
    struct Case {
        const char* text;
        const char* label;
    } cases[] = {
        {"Network (Up & Down)", "Network (Up && Down)"},
        {"Text & Graph", "Text && Graph"},
        {"&&", "&&&&"},
        {"R&D&", "R&&D&&"},
        {"Settings…", "Settings…"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString label = LabelText::of(c.text);
        EXPECT_EQ(label, QString::fromUtf8(c.label));
        EXPECT_FALSE(testing::hidesAmpersand(label));
        EXPECT_EQ(testing::shownLabel(label), QString::fromUtf8(c.text));
    }
}

TEST(AccessibleValue, TheDescriptionSpeaksTheValueThenTheHint) {
    struct Case {
        const char* value;
        const char* hint;
        const char* spoken;
    } cases[] = {
        {"100%", "Collapse", "100%, Collapse"},
        {"", "Expand", "Expand"},  // a section without a reading
        {"Command K", "", "Command K"},
        {"no sensor here", "no sensor here", "no sensor here"},  // a tooltip repeating the value
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spoken);
        EXPECT_EQ(AccessibleValue::spoken(QString::fromUtf8(c.value), QString::fromUtf8(c.hint)),
                  QString::fromUtf8(c.spoken));
    }
}

// The one widget read through the shared interface.
QWidget* reading = nullptr;
QAccessibleInterface* readingFactory(const QString&, QObject* object) {
    if (reading && object == reading) return new AccessibleValue::Element(reading, QAccessible::StaticText);
    return nullptr;
}

TEST(AccessibleValue, AnElementsDescriptionFollowsItsValue) {
    qtTestApplication();
    QAccessible::installFactory(readingFactory);
    QWidget row;
    reading = &row;
    row.setAccessibleName(QStringLiteral("CPU"));
    row.setAccessibleDescription(QStringLiteral("Collapse"));
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&row);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Description), QStringLiteral("Collapse"));
    AccessibleValue::set(&row, QStringLiteral("42%"));
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("CPU"));
    EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("42%"));
    EXPECT_EQ(element->text(QAccessible::Description), QStringLiteral("42%, Collapse"));
    QAccessible::removeFactory(readingFactory);
    reading = nullptr;
}

}  // namespace
}  // namespace corvane
