// The one way a message box gets its texts: whatever they hold, each shows as
// plain text, with no link drawn, and reads back as it was given.
#include <QMessageBox>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/PlainMessageBox.h"
#include "tests/Support/MessageBoxProbe.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

TEST(PlainMessageBoxTest, EveryTextShowsAsPlainTextWithoutALink) {
    qtTestApplication();
    const QString link = QStringLiteral("<a href=\"https://example.invalid\">here</a>");
    struct Case {
        const char* name;
        QString text, informative, detailed;
    };
    const Case cases[] = {
        {"links in every text", link + " failed", QStringLiteral("See ") + link, QStringLiteral("<b>") + link},
        {"no details", QStringLiteral("<i>Shortcut</i> Unavailable"), link, {}},
        {"a plain question", QStringLiteral("Restore every setting?"), QStringLiteral("This & that < 3."), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMessageBox box;
        box.setAttribute(Qt::WA_DontShowOnScreen);
        PlainMessageBox::setTexts(box, c.text, c.informative, c.detailed);
        box.show();
        EXPECT_EQ(box.text(), c.text);
        EXPECT_EQ(box.informativeText(), c.informative);
        EXPECT_EQ(box.detailedText(), c.detailed);
        ASSERT_NE(box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")), nullptr);
        testing::expectPlainTexts(box);
    }
}

}  // namespace
}  // namespace corvane
