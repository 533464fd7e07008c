/*
 * Checks how Logo finds its picture and fits it, and how LogoMark sizes itself. Logo::load is
 * given a list of folders, and the fixture's temporary folder plays the one beside the program.
 * When that folder is empty, the picture served is 256 × 256 with a transparent corner and an
 * opaque mark. When it holds a Logo::bundleName folder with a Logo.png, that picture is used
 * instead. Logo::tinted fits any picture into a square at a device scale, and a LogoMark without a
 * logo collapses and hides.
 */
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/Logo.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

class LogoTest : public ::testing::Test {
protected:
    // Any QImage or widget needs the application to exist first; qtTestApplication creates it once
    // for the whole test program.
    void SetUp() override { qtTestApplication(); }

    // A bundle folder holding a picture of the given size.
    QString bundleWith(const QSize& size) {
        const QString bundle = dir_.filePath(QString::fromLatin1(Logo::bundleName));
        QDir().mkpath(bundle);
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(Qt::black);
        // The picture goes into the bundle under the fixed name Logo.png, but the returned path is
        // the temporary folder itself, so load searches it as the program's folder.
        picture.save(bundle + QStringLiteral("/Logo.png"), "PNG");
        return dir_.path();
    }

    QTemporaryDir dir_;
};

TEST_F(LogoTest, ModuleResourceServesWhenNoBundleLiesBesideTheProgram) {
    const auto logo = Logo::load({dir_.path()});
    ASSERT_TRUE(logo.has_value());
    // This 256 × 256 size is what tells the module resource apart from the 40 × 20 bundle picture
    // in the next test.
    EXPECT_EQ(logo->size(), QSize(256, 256));
    // A template: transparent around an opaque mark.
    EXPECT_EQ(logo->pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(logo->pixelColor(128, 180).alpha(), 255) << "the middle bar";
}

TEST_F(LogoTest, BundleBesideTheProgramTakesPrecedence) {
    const auto logo = Logo::load({bundleWith(QSize(40, 20))});
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(40, 20));
}

TEST_F(LogoTest, NonSquarePictureIsFittedKeepingItsProportions) {
    QImage wide(40, 20, QImage::Format_ARGB32);
    wide.fill(Qt::black);
    for (qreal scale : {1.0, 2.0}) {
        const QImage t = Logo::tinted(wide, 48, QColor(255, 0, 0), scale);
        // Sizes are logical: at scale 2.0 the fitted 48-unit square is 96 device pixels wide, so
        // every sampled coordinate below is multiplied by the scale.
        ASSERT_EQ(t.width(), 48 * scale);
        // 48 × 24 centred: rows 12…36 are filled in red, the bands above and below empty.
        EXPECT_EQ(t.pixelColor(24 * scale, 24 * scale), QColor(255, 0, 0));
        EXPECT_EQ(t.pixelColor(24 * scale, 6 * scale).alpha(), 0);
        EXPECT_EQ(t.pixelColor(24 * scale, 42 * scale).alpha(), 0);
    }
}

TEST_F(LogoTest, MarkWithoutALogoTakesNoSpace) {
    // Built with an explicit empty logo; the LogoMark(48) below loads one and takes the full 48 ×
    // 48.
    LogoMark empty(48, std::nullopt);
    EXPECT_FALSE(empty.hasLogo());
    EXPECT_EQ(empty.maximumSize(), QSize(0, 0));
    // Hidden, so a layout gives it no spacing either.
    EXPECT_TRUE(empty.isHidden());
    LogoMark mark(48);
    EXPECT_TRUE(mark.hasLogo());
    EXPECT_EQ(mark.maximumSize(), QSize(48, 48));
}

}  // namespace
}  // namespace corvane
