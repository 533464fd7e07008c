// Revealing a file without a file manager to ask: the folder that holds it is
// opened instead, also for a file that is not there (yet). The file manager's
// own answer is a desktop-session matter; no test here reaches a bus.
#include <filesystem>
#include <fstream>
#include <vector>

#include <QDBusConnection>
#include <QUrl>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Linux/FileRevealLinux.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {
namespace {

TEST(FileRevealLinuxTest, WithoutAFileManagerTheFolderIsOpened) {
    qtTestApplication();
    testing::TemporaryDirectory folder;
    const std::filesystem::path present = folder.path() / "settings.json";
    std::ofstream(present) << "{}";
    const std::filesystem::path nested = folder.path() / "new folder" / "settings.json";

    std::vector<QUrl> opened;
    // A connection by a name nobody opened: not connected, as when there is no bus.
    FileRevealLinux reveal(QDBusConnection(QStringLiteral("corvane.test.no-bus")),
                           [&](const QUrl& url) { opened.push_back(url); });
    reveal.reveal(present);
    reveal.reveal(nested);
    const std::vector<QUrl> expected{
        QUrl::fromLocalFile(QString::fromStdString(folder.path().string())),
        QUrl::fromLocalFile(QString::fromStdString((folder.path() / "new folder").string())),
    };
    EXPECT_EQ(opened, expected);
}

}  // namespace
}  // namespace corvane
