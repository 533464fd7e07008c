// The update framework's windows as a user meets them offscreen: each one is a
// message box whose texts, which carry words from the feed and from the system,
// are shown as plain text, so a link in them is neither drawn nor opened.
#include <functional>
#include <optional>
#include <string>

#include <QMessageBox>

#include <gtest/gtest.h>

#include "CorvaneUI/Services/UpdateWindowsQt.h"
#include "tests/Support/MessageBoxProbe.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

const std::string link = "<a href=https://example.invalid/x>9</a>";

TEST(UpdateWindowsQtTest, EveryWindowShowsItsOutsideTextsAsPlainText) {
    qtTestApplication();
    struct Case {
        const char* name;
        std::function<void(UpdateWindowsQt&)> show;
        std::string text;
        std::string informative;
    };
    const Case cases[] = {
        {"failure", [](UpdateWindowsQt& w) { w.showFailure("The feed at " + link + " did not answer."); },
         "The update did not succeed.", "The feed at " + link + " did not answer."},
        {"offer", [](UpdateWindowsQt& w) { w.offer(UpdateItem{link, "9", {}}, {}, [](UpdateChoice) {}); },
         "Rezavodi " + link + " is available.", UpdateWindowsQt::offerDetail({})},
        {"up to date", [](UpdateWindowsQt& w) { w.showUpToDate(link); }, "You're up to date.",
         "Rezavodi " + link + " is the newest version."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateWindowsQt windows;
        c.show(windows);
        QMessageBox* box = testing::shownMessageBox();
        ASSERT_NE(box, nullptr);
        box->setAttribute(Qt::WA_DontShowOnScreen);
        EXPECT_EQ(box->text().toStdString(), c.text);
        EXPECT_EQ(box->informativeText().toStdString(), c.informative);
        testing::expectPlainTexts(*box);
        box->close();  // deletes itself
    }
}

}  // namespace
}  // namespace corvane
