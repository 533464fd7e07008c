/*
 * Checks DesignFonts against the real Qt font database. filesToRegister takes faces, each a file
 * path with a family and a style, and returns the file of a face only when the file exists and the
 * database lacks that family or that style; a face the database already lists is left out.
 * registerApplicationFonts is checked by the Roboto styles known after it runs.
 */
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/DesignFonts.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

TEST(DesignFontsTest, RegistersOnlyTheFilesTheFontDatabaseLacks) {
    qtTestApplication();
    // The first installed family and its first style form a face the database already lists.
    const QStringList installed = QFontDatabase::families();
    ASSERT_FALSE(installed.isEmpty()) << "no font installed to compare against";
    const QString family = installed.first();
    const QStringList styles = QFontDatabase::styles(family);
    ASSERT_FALSE(styles.isEmpty());

    QTemporaryDir dir;
    // The file is created empty: only its existence matters to these cases, not its contents.
    const QString present = dir.filePath(QStringLiteral("Face.ttf"));
    QFile file(present);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // This path is never created.
    const QString missing = dir.filePath(QStringLiteral("Missing.ttf"));

    struct Case {
        const char* name;
        DesignFonts::Face face;
        bool registered;
    };
    const Case cases[] = {
        {"a face the database lists", {present, family, styles.first()}, false},
        {"a family the database lacks", {present, QStringLiteral("Corvane Absent Sans"), QStringLiteral("Regular")},
         true},
        {"a style the family lacks", {present, family, QStringLiteral("Corvane Absent Style")}, true},
        {"a file that is not there", {missing, QStringLiteral("Corvane Absent Sans"), QStringLiteral("Regular")},
         false},
    };
    for (const Case& c : cases) {
        const QStringList files = DesignFonts::filesToRegister({c.face});
        EXPECT_EQ(files.contains(c.face.path), c.registered) << c.name;
        // Each call passes one face, so at most one file can come back.
        EXPECT_LE(files.size(), 1) << c.name;
    }
}

TEST(DesignFontsTest, TheDesignFamiliesAreKnownAfterRegistration) {
    qtTestApplication();
    // Whether a face came from the font configuration or was registered here, the
    // first design family is there to draw with when its files are.
    if (!QFile::exists(QStringLiteral("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf")))
        GTEST_SKIP() << "Roboto is not installed";
    EXPECT_TRUE(DesignFonts::registerApplicationFonts());
    const QStringList styles = QFontDatabase::styles(QStringLiteral("Roboto"));
    for (const char* style : {"Regular", "Medium", "Bold"})
        EXPECT_TRUE(styles.contains(QString::fromLatin1(style))) << style << " in " << styles.join(u',').toStdString();
}

}  // namespace
}  // namespace corvane
