#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <system_error>
#include <limits>
#include <optional>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "CorvaneUI/Render/OffscreenRenderer.h"
#include "CorvaneUI/Render/RenderArguments.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {
namespace {

using OffscreenRenderer::Request;
using OffscreenRenderer::Scenario;
using OffscreenRenderer::Surface;

// A view of a fixed preferred size that fills itself with its palette's window
// colour and marks its top-left logical pixel red.
class SwatchView : public QWidget {
public:
    explicit SwatchView(QSize hint) : hint_(hint) {}
    QSize sizeHint() const override { return hint_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.fillRect(QRect(0, 0, 1, 1), Qt::red);
    }

private:
    QSize hint_;
};

// A view whose height depends on its width, as wrapped text does.
class FlowView : public SwatchView {
public:
    FlowView() : SwatchView(QSize(50, 5)) {}
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return 4000 / width; }
};

class OffscreenRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qtTestApplication(); }
};

TEST_F(OffscreenRendererTest, PixelSizeRoundsHalvesAwayAndStaysWithinBounds) {
    struct Case {
        QSizeF size;
        double scale;
        std::optional<QSize> expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {{24, 24}, 1, QSize(24, 24)},
        {{24, 24}, 1.5, QSize(36, 36)},
        {{10.5, 24}, 1, QSize(11, 24)},
        {{10.25, 24}, 2, QSize(21, 48)},  // 20.5 rounds up
        {{0.6, 0.5}, 1, QSize(1, 1)},
        {{0.4, 24}, 1, std::nullopt},  // rounds to 0
        {{16384, 24}, 2, QSize(32768, 48)},
        {{16385, 24}, 2, std::nullopt},
        {{24, 24}, 0, std::nullopt},
        {{24, 24}, nan, std::nullopt},
        {{24, 24}, infinity, std::nullopt},
        {{-24, 24}, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size.width() << "x" << c.size.height() << " @" << c.scale);
        EXPECT_EQ(OffscreenRenderer::pixelSize(c.size, c.scale), c.expected);
    }
}

TEST_F(OffscreenRendererTest, ScaledImagePaintsInLogicalPixels) {
    const auto image = OffscreenRenderer::scaledImage(QSizeF(30, 24), 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(60, 48));
    EXPECT_EQ(image->devicePixelRatio(), 2);
    EXPECT_EQ(image->pixelColor(0, 0).alpha(), 0);
    EXPECT_FALSE(OffscreenRenderer::scaledImage(QSizeF(30, 24), 2000));
}

TEST_F(OffscreenRendererTest, PngDataEncodesTheWholeImage) {
    QImage image(7, 5, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(10, 200, 30));
    const auto bytes = OffscreenRenderer::pngData(image);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->startsWith("\x89PNG"));
    const QImage decoded = QImage::fromData(*bytes, "PNG");
    EXPECT_EQ(decoded.size(), QSize(7, 5));
    EXPECT_EQ(decoded.pixelColor(3, 2), QColor(10, 200, 30));
    EXPECT_FALSE(OffscreenRenderer::pngData(QImage()));
}

TEST_F(OffscreenRendererTest, MenuBarBackdropGreys) {
    EXPECT_EQ(OffscreenRenderer::menuBarBackdrop(Appearance::dark).rgba(), qRgb(33, 33, 33));
    EXPECT_EQ(OffscreenRenderer::menuBarBackdrop(Appearance::light).rgba(), qRgb(245, 245, 245));
    EXPECT_TRUE(isDark(OffscreenRenderer::palette(Appearance::dark)));
    EXPECT_FALSE(isDark(OffscreenRenderer::palette(Appearance::light)));
}

TEST_F(OffscreenRendererTest, HostedViewIsAtLeastTheMinimumWidthAndItsFittingSize) {
    struct Case {
        QSize hint;
        double minimumWidth;
        double scale;
        QSize pixels;
    };
    const Case cases[] = {
        {{100, 40}, 380, 1, {380, 40}},
        {{100, 40}, 380, 2, {760, 80}},
        {{700, 300}, 620, 1, {700, 300}},  // content wider than the minimum
        {{100, 0}, 220, 1, {220, 1}},      // at least one high
        {{200, 30}, 220, 1.5, {330, 45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hint.width() << "x" << c.hint.height() << " min " << c.minimumWidth);
        SwatchView view(c.hint);
        const auto image = OffscreenRenderer::renderHosted(view, Appearance::light, c.minimumWidth, c.scale);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.pixels);
        EXPECT_EQ(image->devicePixelRatio(), c.scale);
        // The view drew across the whole bitmap, in logical pixels.
        EXPECT_EQ(image->pixelColor(0, 0), QColor(Qt::red));
        EXPECT_NE(image->pixelColor(image->width() - 1, image->height() - 1), QColor(Qt::red));
        EXPECT_EQ(image->pixelColor(image->width() - 1, image->height() - 1).alpha(), 255);
    }
}

TEST_F(OffscreenRendererTest, HostedViewTakesTheHeightItNeedsAtItsWidth) {
    FlowView view;
    const auto image = OffscreenRenderer::renderHosted(view, Appearance::light, 400, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(400, 10));
}

TEST_F(OffscreenRendererTest, HostedViewFollowsTheAppearance) {
    SwatchView light(QSize(40, 20));
    SwatchView dark(QSize(40, 20));
    const auto lightImage = OffscreenRenderer::renderHosted(light, Appearance::light, 40, 1);
    const auto darkImage = OffscreenRenderer::renderHosted(dark, Appearance::dark, 40, 1);
    ASSERT_TRUE(lightImage && darkImage);
    EXPECT_GT(lightImage->pixelColor(20, 10).lightnessF(), 0.5);
    EXPECT_LT(darkImage->pixelColor(20, 10).lightnessF(), 0.5);
}

TEST_F(OffscreenRendererTest, HostedViewBeyondTheBitmapLimitFails) {
    SwatchView view(QSize(100, 40));
    EXPECT_FALSE(OffscreenRenderer::renderHosted(view, Appearance::light, 380, 100));  // 38000 pixels wide
}

TEST_F(OffscreenRendererTest, SurfacesWithoutARootViewFailWithTheRenderersErrorAndWriteNothing) {
    testing::TemporaryDirectory temporary;
    const auto out = temporary.path() / "shots";
    PreviewEngine previews;
    struct Case {
        Surface surface;
        const char* message;
    };
    const Case cases[] = {
        {Surface::panel, "failed to render panel"},
        {Surface::desktopWidget, "failed to render desktop-widget"},
        {Surface::settings, "failed to render settings"},
    };
    for (const auto& c : cases) {
        const Request request{.surface = c.surface, .scenario = Scenario::nominal, .scale = 1,
                              .settings = RenderArguments::renderSettings()};
        const auto result = OffscreenRenderer::render(request, out, previews);
        ASSERT_FALSE(result.hasValue());
        EXPECT_EQ(result.error().message, c.message);
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

Request menuBarRequest(Scenario scenario, bool isDark, double scale) {
    return Request{.surface = Surface::menuBar,
                   .scenario = scenario,
                   .isDark = isDark,
                   .scale = scale,
                   .settings = RenderArguments::renderSettings()};
}

TEST_F(OffscreenRendererTest, MenuBarIsAnOpaqueStripAsHighAsTheStatusBar) {
    for (const double scale : {1.0, 2.0, 1.5}) {
        for (const bool isDark : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << (isDark ? " dark" : " light"));
            const auto image = OffscreenRenderer::renderMenuBar(menuBarRequest(Scenario::nominal, isDark, scale),
                                                                isDark ? Appearance::dark : Appearance::light);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->height(), std::lround(24 * scale));
            EXPECT_GT(image->width(), std::lround(24 * scale));  // four readouts are wider than the minimum
            EXPECT_EQ(image->devicePixelRatio(), scale);
            const QRgb backdrop =
                OffscreenRenderer::menuBarBackdrop(isDark ? Appearance::dark : Appearance::light).rgba();
            EXPECT_EQ(image->pixel(0, 0), backdrop);
            EXPECT_EQ(image->pixel(image->width() - 1, image->height() - 1), backdrop);
            // Something is drawn on the grey.
            int drawn = 0;
            for (int y = 0; y < image->height(); ++y)
                for (int x = 0; x < image->width(); ++x) drawn += image->pixel(x, y) != backdrop;
            EXPECT_GT(drawn, 50);
        }
    }
}

TEST_F(OffscreenRendererTest, MenuBarWithoutReadoutsIsTheBareMinimumStrip) {
    // The request's settings reach the drawing unsanitised, so every readout may be off.
    Request request = menuBarRequest(Scenario::nominal, true, 2);
    for (auto& item : request.settings.menuBar.items) item.isEnabled = false;
    const auto image = OffscreenRenderer::renderMenuBar(request, Appearance::dark);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(48, 48));
    const QRgb backdrop = OffscreenRenderer::menuBarBackdrop(Appearance::dark).rgba();
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x) ASSERT_EQ(image->pixel(x, y), backdrop) << x << "," << y;
}

TEST_F(OffscreenRendererTest, MenuBarDrawsTheRequestsReadoutsInOrder) {
    // One readout is narrower than the default four.
    Request one = menuBarRequest(Scenario::underLoad, false, 1);
    one.settings.menuBar.items.resize(1);
    const auto narrow = OffscreenRenderer::renderMenuBar(one, Appearance::light);
    const auto wide = OffscreenRenderer::renderMenuBar(menuBarRequest(Scenario::underLoad, false, 1), Appearance::light);
    ASSERT_TRUE(narrow && wide);
    EXPECT_LT(narrow->width(), wide->width());
}

TEST_F(OffscreenRendererTest, MenuBarBeyondTheBitmapLimitFailsWithTheRenderersError) {
    testing::TemporaryDirectory temporary;
    PreviewEngine previews;
    const auto result = OffscreenRenderer::render(menuBarRequest(Scenario::nominal, false, 2000), temporary.path(),
                                                  previews);
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error().message, "failed to render menu-bar");
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}

TEST_F(OffscreenRendererTest, RenderWritesThePictureUnderItsFileName) {
    testing::TemporaryDirectory temporary;
    PreviewEngine previews;
    const auto folder = temporary.path() / "deep" / "er";
    const auto result = OffscreenRenderer::render(menuBarRequest(Scenario::charging, true, 2), folder, previews);
    ASSERT_TRUE(result.hasValue()) << result.error().message;
    EXPECT_EQ(*result, folder / "menu-bar-charging-dark@2x.png");
    QImage written;
    ASSERT_TRUE(written.load(QString::fromStdString(result->string()), "PNG"));
    EXPECT_EQ(written.height(), 48);
    // The menu bar needs no preview store or engine.
    EXPECT_TRUE(previews.folders().empty());
}

TEST_F(OffscreenRendererTest, FileSystemFailuresGiveTheirReason) {
    testing::TemporaryDirectory temporary;
    PreviewEngine previews;
    testing::writeFile(temporary.path() / "file", "keep");
    std::filesystem::create_directories(temporary.path() / "out" / "menu-bar-nominal-light@1x.png");
    struct Case {
        std::filesystem::path folder;
        std::string message;
    };
    const auto root = temporary.path();
    const Case cases[] = {
        {root / "file", "couldn't create directory '" + (root / "file").string() + "': a file of that name exists"},
        {root / "file" / "sub", "couldn't create directory '" + (root / "file" / "sub").string() + "': " +
                                          std::generic_category().message(ENOTDIR)},
        {root / "out",
         "couldn't write '" + (root / "out" / "menu-bar-nominal-light@1x.png").string() + "': " +
             std::generic_category().message(EISDIR)},
    };
    for (const auto& c : cases) {
        const auto result = OffscreenRenderer::render(menuBarRequest(Scenario::nominal, false, 1), c.folder, previews);
        ASSERT_FALSE(result.hasValue());
        EXPECT_EQ(result.error().message, c.message);
    }
    EXPECT_EQ(testing::readFile(root / "file"), "keep");
}

}  // namespace
}  // namespace corvane
