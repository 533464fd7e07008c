// How a screen reader meets the panel's pieces: decorative widgets, whether the
// design's factory or the panel's hands out their interface, are hidden the one
// same way; a row that carries a reading is not.
#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/CapacityBar.h"
#include "CorvaneUI/Panel/PanelAccessibility.h"
#include "CorvaneUI/Panel/PanelBarRow.h"
#include "CorvaneUI/Panel/PanelSegmentLegend.h"
#include "CorvaneUI/Panel/PanelSeparator.h"
#include "PanelRig.h"

namespace corvane {
namespace {

// Shown (off screen), so that "invisible" can only come from the hiding itself.
void showOffScreen(QWidget& widget) {
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
}

TEST(PanelAccessibilityTest, DecorativeWidgetsAreHiddenAndReadingRowsAreNot) {
    testing::panelTestApplication();
    const MetricFormatter formatter;
    CapacityBar bar(0.5, Qt::red, 6);
    PanelSeparator separator;
    PanelSegmentLegend legend({CompositionSegment("app", "App", std::nullopt, 1, Qt::red, false)},
                              ChartValueFormat(ChartValueFormat::Kind::memoryBytes), formatter);
    PanelBarRow row(QStringLiteral("Swap"), QStringLiteral("1 GB of 2 GB"), 0.5, Qt::black, 64);
    struct Case {
        const char* name;
        QWidget* widget;
        bool hidden;
    };
    const Case cases[] = {
        {"capacity bar (the design's factory)", &bar, true},
        {"separator (the panel's factory)", &separator, true},
        {"segment legend (the panel's factory)", &legend, true},
        {"bar row (a reading)", &row, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showOffScreen(*c.widget);
        if (c.hidden) c.widget->setAccessibleName(QStringLiteral("decoration"));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->state().invisible, c.hidden);
        if (c.hidden) {
            EXPECT_EQ(face->role(), QAccessible::NoRole);
            EXPECT_FALSE(face->state().focusable);
            EXPECT_EQ(face->text(QAccessible::Name), QString()) << "a hidden piece says nothing, even when named";
        } else {
            EXPECT_EQ(face->role(), QAccessible::StaticText);
            EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Swap"));
            EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("1 GB of 2 GB"));
        }
    }
}

}  // namespace
}  // namespace corvane
