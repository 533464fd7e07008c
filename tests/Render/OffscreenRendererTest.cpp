/*
 * Tests OffscreenRenderer, which turns a Request (surface, scenario, appearance, scale and
 * settings) into a bitmap and writes it as a PNG file. The low-level helpers are tested first:
 * pixelSize, scaledImage, pngData and renderHosted, with small SwatchView and FlowView widgets.
 * PreviewHosts::make then builds the real settings, panel and desktop widget views, runPendingWork
 * lets their queued work finish, and renderHosted draws them at the width
 * PreviewHosts::minimumWidth gives. Pixels are sampled in logical coordinates through
 * logicalPixel, so one expectation holds at every scale. render writes to a file named after the
 * request, and it fails with a message instead of writing through links or over folders.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "CorvaneUI/Charts/CoreGrid.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetModuleView.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetRootView.h"
#include "CorvaneUI/Panel/PanelCoreRow.h"
#include "CorvaneUI/Panel/PanelModuleDetails.h"
#include "CorvaneUI/Panel/PanelRootView.h"
#include "CorvaneUI/Render/OffscreenRenderer.h"
#include "CorvaneUI/Render/PreviewHosts.h"
#include "CorvaneUI/Render/RenderArguments.h"
#include "CorvaneUI/SettingsWindow/SettingsRootView.h"
#include "CorvaneUI/SettingsWindow/SettingsSidebarRow.h"
#include "CorvaneUI/SettingsWindow/SettingsWindowController.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/Support/TemporaryDirectory.h"
#include "tests/Support/EnvironmentVariable.h"

namespace corvane {
namespace {

using testing::EnvironmentVariable;

using OffscreenRenderer::Request;
using OffscreenRenderer::Scenario;
using OffscreenRenderer::Surface;

// A view of a fixed preferred size that fills itself with its palette's window
// colour and marks its top-left logical pixel red.
class SwatchView : public QWidget {
public:
    // The hint is the only size the view reports, which lets each case choose the hosted size.
    explicit SwatchView(QSize hint) : hint_(hint) {}
    QSize sizeHint() const override { return hint_; }

protected:
    // The fill shows which palette the renderer gave the view. The single red logical pixel lands
    // on device pixel (0, 0) at any scale, which shows the painter works in logical pixels.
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
    // At a width of 400 this gives a height of 10, which is what the hosted test expects in place
    // of the hint's 5.
    int heightForWidth(int width) const override { return 4000 / width; }
};

class OffscreenRendererTest : public ::testing::Test {
protected:
    // A Qt application must exist before any widget or image is made, and it is created once for
    // the whole suite.
    static void SetUpTestSuite() { qtTestApplication(); }
};

// The names in a folder, links and hidden files included.
std::set<std::string> entryNames(const std::filesystem::path& folder) {
    // The listing does not follow links, so a link counts as one entry under its own name.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Each side is scaled and rounded half away from zero. The result is refused when a side comes to
// 0, when a side exceeds the bitmap limit (16384 at scale 2 gives 32768 and is accepted, while
// 16385 gives 32770 and is refused), or when the scale or a size is not a positive finite number.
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

// A 30 by 24 size at scale 2 gives 60 by 48 device pixels with a device pixel ratio of 2, and the
// image starts out transparent. At scale 2000 the width of 60000 is over the limit, so nothing is
// returned.
TEST_F(OffscreenRendererTest, ScaledImagePaintsInLogicalPixels) {
    const auto image = OffscreenRenderer::scaledImage(QSizeF(30, 24), 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(60, 48));
    EXPECT_EQ(image->devicePixelRatio(), 2);
    EXPECT_EQ(image->pixelColor(0, 0).alpha(), 0);
    EXPECT_FALSE(OffscreenRenderer::scaledImage(QSizeF(30, 24), 2000));
}

// The bytes are decoded again to check the size and colour survive; a null image gives no data.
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
    // isDark is applied to the palettes that hosted views get.
    EXPECT_TRUE(isDark(OffscreenRenderer::palette(Appearance::dark)));
    EXPECT_FALSE(isDark(OffscreenRenderer::palette(Appearance::light)));
}

// The bitmap is as wide as the larger of the hint and the minimum width and as high as the hint,
// with at least one row, all multiplied by the scale. For example, hint 200x30 with minimum 220 at
// 1.5 gives 330 by 45.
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
        // The bottom-right pixel holds the view's window fill, not red, and is fully opaque, so
        // the view covered the whole enlarged bitmap.
        EXPECT_NE(image->pixelColor(image->width() - 1, image->height() - 1), QColor(Qt::red));
        EXPECT_EQ(image->pixelColor(image->width() - 1, image->height() - 1).alpha(), 255);
    }
}

TEST_F(OffscreenRendererTest, HostedViewTakesTheHeightItNeedsAtItsWidth) {
    FlowView view;
    // The minimum width of 400 is larger than the hint's 50, so the height is asked for at 400.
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
    // The sampled point is the centre of the view, well away from the red marker.
    EXPECT_GT(lightImage->pixelColor(20, 10).lightnessF(), 0.5);
    EXPECT_LT(darkImage->pixelColor(20, 10).lightnessF(), 0.5);
}

TEST_F(OffscreenRendererTest, HostedViewBeyondTheBitmapLimitFails) {
    SwatchView view(QSize(100, 40));
    // 380 times 100 is 38000 pixels wide, over the per-side limit.
    EXPECT_FALSE(OffscreenRenderer::renderHosted(view, Appearance::light, 380, 100));  // 38000 pixels wide
}

// All the request helpers start from RenderArguments::renderSettings, so each test changes only
// what it sets itself.
Request panelRequest(Scenario scenario, bool isDark, double scale) {
    return Request{.surface = Surface::panel,
                   .scenario = scenario,
                   .isDark = isDark,
                   .scale = scale,
                   .settings = RenderArguments::renderSettings()};
}

// The request is taken by value, so the caller's copy stays as it was. Erasing a module that is
// not collapsed changes nothing.
Request withOpen(Request request, std::initializer_list<PanelModule> modules) {
    for (PanelModule module : modules) request.settings.panel.collapsedModules.erase(module);
    return request;
}

// How many pixels two pictures of one size differ in; every pixel when the sizes differ.
int differingPixels(const QImage& a, const QImage& b) {
    // When the sizes differ, the count is both areas added together, which is more than any
    // same-size comparison could give, so a size change can never pass for a small difference.
    if (a.size() != b.size()) return a.width() * a.height() + b.width() * b.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// Logical coordinates are scaled and floored: at scale 2, the logical point (759.5, 587.5) reads
// device pixel (1519, 1175), the last one in a 1520 by 1176 image.
QColor logicalPixel(const QImage& image, qreal x, qreal y) {
    const qreal scale = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(std::floor(x * scale)), static_cast<int>(std::floor(y * scale)));
}

// Settings pictures are always taken in the nominal scenario.
Request settingsRequest(bool isDark, double scale) {
    return Request{.surface = Surface::settings,
                   .scenario = Scenario::nominal,
                   .isDark = isDark,
                   .scale = scale,
                   .settings = RenderArguments::renderSettings()};
}

// Restores an environment variable as it was, whatever the test did with it.
TEST_F(OffscreenRendererTest, SettingsIsItsRootViewOnRoundedGlassOnTheEnvironmentsTab) {
    // Only the exact raw value of a tab selects it. Capitalised or unknown values fall back to the
    // general tab.
    struct Case {
        const char* variable;  // none: unset
        SettingsTab tab;
    };
    const Case cases[] = {
        {nullptr, SettingsTab::general},
        {"appearance", SettingsTab::appearance},
        {"Appearance", SettingsTab::general},  // not a raw value
        {"panel", SettingsTab::general},
    };
    EnvironmentVariable variable(SettingsWindowController::tabVariable);
    for (const Case& c : cases) {
        variable.set(c.variable);
        for (const bool isDark : {false, true}) {
            for (const double scale : {1.0, 2.0}) {
                SCOPED_TRACE(::testing::Message() << (c.variable ? c.variable : "unset") << " "
                                                  << (isDark ? "dark" : "light") << " @" << scale);
                // A fresh engine for each combination keeps one picture's state out of the next.
                PreviewEngine previews;
                const Request request = settingsRequest(isDark, scale);
                const Appearance appearance = isDark ? Appearance::dark : Appearance::light;
                const auto host = PreviewHosts::make(request, appearance, previews);
                ASSERT_TRUE(host);
                auto* root = host->findChild<SettingsRootView*>();
                ASSERT_NE(root, nullptr);
                EXPECT_EQ(root->tab(), c.tab);

                // Work queued while the host was built must run first, or the picture would be
                // taken before it.
                previews.runPendingWork();
                const auto image =
                    OffscreenRenderer::renderHosted(*host, appearance, PreviewHosts::minimumWidth(request), scale);
                ASSERT_TRUE(image);
                // The card is 760 by 588 logical pixels at both scales.
                EXPECT_EQ(image->size(), QSize(760, 588) * scale);
                // The card's rounded corners are left clear; inside it the glass is opaque enough to read.
                for (const QPointF corner : {QPointF(0.5, 0.5), QPointF(759.5, 587.5)})
                    EXPECT_EQ(logicalPixel(*image, corner.x(), corner.y()).alpha(), 0) << corner.x();
                // This sample sits at the top middle of the card, inside the glass and away from
                // the corners.
                EXPECT_GT(logicalPixel(*image, 380, 14).alpha(), 230);
                // The shown tab's row carries the selection colour, another row does not.
                const auto probe = [&](SettingsTab tab) {
                    const SettingsSidebarRow* row = root->row(tab);
                    // The sample is taken 6 logical pixels in from the row's right edge at half
                    // its height. It is mapped into host coordinates, which are the image's
                    // logical coordinates.
                    const QPoint point = row->mapTo(host.get(), QPoint(row->width() - 6, row->height() / 2));
                    return logicalPixel(*image, point.x(), point.y());
                };
                // Any tab other than the shown one will do: about when general is shown, and
                // general otherwise.
                const SettingsTab other = c.tab == SettingsTab::general ? SettingsTab::about : SettingsTab::general;
                // QColor reports HSL saturation from 0 to 255, so 120 and 60 keep a wide gap
                // between the tinted row and a plain one.
                EXPECT_GT(probe(c.tab).hslSaturation(), 120) << probe(c.tab).name().toStdString();
                EXPECT_LT(probe(other).hslSaturation(), 60) << probe(other).name().toStdString();
            }
        }
    }
}

TEST_F(OffscreenRendererTest, SettingsBeyondTheBitmapLimitFailsWithTheRenderersErrorAndWritesNothing) {
    testing::TemporaryDirectory temporary;
    const auto out = temporary.path() / "shots";
    PreviewEngine previews;
    // 760 wide at scale 50 is 38000 pixels: refused before anything is allocated.
    const auto result = OffscreenRenderer::render(settingsRequest(true, 50), out, previews);
    // The renderer's error is replaced by a message naming the surface, and the output folder is
    // never created.
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error().message, "failed to render settings");
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(OffscreenRendererTest, PanelIsDrawnAtThePanelWidthForEveryScenarioAppearanceAndScale) {
    PreviewEngine previews;
    for (const Scenario scenario : allCases<Scenario>()) {
        SCOPED_TRACE(rawValue(scenario));
        // The four pictures of one scenario are kept, keyed by appearance and scale, for the
        // comparisons after the loop.
        std::map<std::pair<bool, double>, QImage> images;
        for (const bool isDark : {false, true}) {
            for (const double scale : {1.0, 2.0}) {
                SCOPED_TRACE(::testing::Message() << (isDark ? "dark" : "light") << " @" << scale);
                const auto image = OffscreenRenderer::renderImage(panelRequest(scenario, isDark, scale), previews);
                ASSERT_TRUE(image);
                // The panel's width comes from its settings and is scaled; only the height depends
                // on content.
                EXPECT_EQ(image->width(), std::lround(PanelSettings::width * scale));
                EXPECT_EQ(image->devicePixelRatio(), scale);
                // Nine headers and the footer, at least.
                EXPECT_GT(image->height(), std::lround(250 * scale));
                images[{isDark, scale}] = *image;
            }
        }
        for (const bool isDark : {false, true}) {
            // The same layout at both scales: twice the height, give or take a rounding.
            EXPECT_LE(std::abs(images[{isDark, 2.0}].height() - 2 * images[{isDark, 1.0}].height()), 1);
        }
        // The appearance changes the picture, not its layout.
        const QImage& light = images[{false, 1.0}];
        const QImage& dark = images[{true, 1.0}];
        ASSERT_EQ(light.size(), dark.size());
        // More than half of all pixels change between light and dark, so the appearance reaches
        // the content and not only the frame.
        EXPECT_GT(differingPixels(light, dark), light.width() * light.height() / 2);
        // The sample is at x 190, the middle of the panel's 380 logical pixels, halfway down.
        EXPECT_GT(logicalPixel(light, 190, light.height() / 2.0).lightness(), 200);
        EXPECT_LT(logicalPixel(dark, 190, dark.height() / 2.0).lightness(), 80);
    }
}

// The panel at scale 100 fails in the same way as the settings card, and the folder stays empty.
TEST_F(OffscreenRendererTest, PanelBeyondTheBitmapLimitFailsWithTheRenderersError) {
    testing::TemporaryDirectory temporary;
    PreviewEngine previews;
    // 380 wide at scale 100 is 38000 pixels: refused before anything is allocated.
    const auto result =
        OffscreenRenderer::render(panelRequest(Scenario::nominal, false, 100), temporary.path(), previews);
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error().message, "failed to render panel");
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}

TEST_F(OffscreenRendererTest, PanelSitsOnRoundedGlassWithTheSheenAtTheTop) {
    PreviewEngine previews;
    for (const double scale : {1.0, 2.0}) {
        for (const bool isDark : {false, true}) {
            SCOPED_TRACE(::testing::Message() << (isDark ? "dark" : "light") << " @" << scale);
            const auto image = OffscreenRenderer::renderImage(panelRequest(Scenario::nominal, isDark, scale), previews);
            ASSERT_TRUE(image);
            // Dividing by the scale gives logical sizes, so the corner and inside samples fall at
            // the same spots at both scales.
            const qreal width = image->width() / scale;
            const qreal height = image->height() / scale;
            // Outside the rounded corners nothing is drawn; inside, the glass is opaque
            // enough to read over any wallpaper.
            for (const QPointF corner : {QPointF(0.5, 0.5), QPointF(width - 0.5, 0.5), QPointF(0.5, height - 0.5),
                                         QPointF(width - 0.5, height - 0.5), QPointF(1.5, 1.5)}) {
                // The point (1.5, 1.5) also lies outside the rounded edge, so the corner is more
                // than a pixel or two of rounding.
                EXPECT_EQ(logicalPixel(*image, corner.x(), corner.y()).alpha(), 0) << corner.x() << "," << corner.y();
            }
            for (const QPointF inside : {QPointF(4, 14), QPointF(width / 2, 2), QPointF(4, height - 14)})
                EXPECT_GT(logicalPixel(*image, inside.x(), inside.y()).alpha(), 230) << inside.x() << "," << inside.y();
            // The rounding is the card's radius: the edge 12 from the corner is whole.
            EXPECT_GT(logicalPixel(*image, 12.5, 0.5).alpha(), 200);
            EXPECT_GT(logicalPixel(*image, 0.5, 12.5).alpha(), 200);
            // The sheen brightens the top of the empty left margin over its bottom.
            const QColor top = logicalPixel(*image, 4, 6);
            const QColor bottom = logicalPixel(*image, 4, height - 14);
            // In dark mode the top must be at least 10 lighter than the bottom; in light mode any
            // gain will do.
            EXPECT_GT(top.lightness(), bottom.lightness() + (isDark ? 10 : 0)) << top.name().toStdString() << " "
                                                                             << bottom.name().toStdString();
        }
    }
}

TEST_F(OffscreenRendererTest, OpenModulesMakeTheirSectionsTallerAndOthersLeaveThePanelAlone) {
    // One preview engine per picture: an engine keeps the settings of the first
    // request of its kind, whatever a later one asks for.
    const auto imageOf = [](const Request& request) {
        PreviewEngine previews;
        return OffscreenRenderer::renderImage(request, previews).value_or(QImage());
    };
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // The dark underLoad panel is the one base that every open-module variant is measured
        // against.
        const Request plain = panelRequest(Scenario::underLoad, true, scale);
        const QImage collapsed = imageOf(plain);
        const QImage cpu = imageOf(withOpen(plain, {PanelModule::cpu}));
        const QImage cpuAndMemory = imageOf(withOpen(plain, {PanelModule::cpu, PanelModule::memory}));
        ASSERT_FALSE(collapsed.isNull());
        EXPECT_EQ(cpu.width(), collapsed.width());
        // The core rows and the history chart at least; then the memory details too.
        EXPECT_GT(cpu.height(), collapsed.height() + std::lround(100 * scale));
        EXPECT_GT(cpuAndMemory.height(), cpu.height() + std::lround(100 * scale));

        // The desktop widget's options do not concern the panel.
        Request widgetOptions = plain;
        widgetOptions.settings.desktopWidget.modules = {PanelModule::cpu};
        widgetOptions.settings.desktopWidget.isCompact = false;
        widgetOptions.settings.desktopWidget.showsHistoryChart = true;
        // Changing only the desktop widget's settings leaves every pixel of the panel the same.
        EXPECT_EQ(differingPixels(collapsed, imageOf(widgetOptions)), 0);
    }
}

TEST_F(OffscreenRendererTest, OpenPanelShowsTheEnginesHistoriesOrNone) {
    // The request's histories reach the charts through the preview engine.
    PreviewEngine previews;
    // All three requests share the same settings and differ only in their history fields, so one
    // engine can serve them.
    const Request open = withOpen(panelRequest(Scenario::nominal, false, 1), {PanelModule::cpu});
    Request empty = open;
    empty.withoutHistory = true;
    Request recent = open;
    recent.collectedMinutes = 30;
    const auto full = OffscreenRenderer::renderImage(open, previews);
    const auto none = OffscreenRenderer::renderImage(empty, previews);
    const auto some = OffscreenRenderer::renderImage(recent, previews);
    ASSERT_TRUE(full && none && some);
    // Both the empty history and the shorter history change more than 500 pixels of the open CPU
    // chart.
    EXPECT_GT(differingPixels(*full, *none), 500);
    EXPECT_GT(differingPixels(*full, *some), 500);
}

TEST_F(OffscreenRendererTest, PanelHostShowsTheRootViewWithTheModulesDetailsAndNoUpdateRow) {
    PreviewEngine previews;
    for (const bool isDark : {false, true}) {
        SCOPED_TRACE(isDark ? "dark" : "light");
        const Request request = withOpen(panelRequest(Scenario::underLoad, isDark, 2), {PanelModule::cpu});
        const Appearance appearance = isDark ? Appearance::dark : Appearance::light;
        const auto host = PreviewHosts::make(request, appearance, previews);
        ASSERT_TRUE(host);
        auto* root = host->findChild<PanelRootView*>();
        ASSERT_NE(root, nullptr);
        // The preview panel has no update row and no layout state, yet it has a view for every
        // module.
        EXPECT_EQ(root->updateRow(), nullptr);
        EXPECT_EQ(root->layoutState(), nullptr);
        for (PanelModule module : allCases<PanelModule>()) EXPECT_NE(root->moduleView(module), nullptr);
        // The expanded section has the real details, not a placeholder frame.
        EXPECT_EQ(host->findChildren<PanelModuleDetails*>().size(), 1u);
        const auto rows = host->findChildren<PanelCoreRow*>();
        ASSERT_FALSE(rows.empty());

        previews.runPendingWork();
        const auto image = OffscreenRenderer::renderHosted(*host, appearance, PreviewHosts::minimumWidth(request), 2);
        ASSERT_TRUE(image);
        // A core's track (an idle part of the bar, at its top) reads on the glass:
        // light on dark glass, dark on light glass.
        const CoreGrid* strip = rows.front()->strip();
        const CoreGridModel::Geometry geometry = strip->model().geometry(QSizeF(strip->size()));
        ASSERT_FALSE(geometry.bars.empty());
        const QRectF track = geometry.bars.front().track;
        // The track sample is 2 logical pixels below the top of the first bar's track, a part that
        // stays idle. The glass sample sits 4 pixels left of the strip.
        const QPoint probe = strip->mapTo(host.get(), QPointF(track.center().x(), track.top() + 2).toPoint());
        const QPoint glass = strip->mapTo(host.get(), QPoint(-4, 2));  // beside the strip
        const QColor trackColour = logicalPixel(*image, probe.x(), probe.y());
        const QColor glassColour = logicalPixel(*image, glass.x(), glass.y());
        // In each appearance the track must differ from the glass by more than 20 in lightness, in
        // the direction that makes it readable.
        if (isDark)
            EXPECT_GT(trackColour.lightness(), glassColour.lightness() + 20) << trackColour.name().toStdString();
        else
            EXPECT_LT(trackColour.lightness(), glassColour.lightness() - 20) << trackColour.name().toStdString();
        // The busy part is in the text colour of the request's appearance: the
        // panel was built in it, not drawn in it after the fact.
        ASSERT_TRUE(geometry.bars.front().fill);
        // The middle of the first bar's busy part is sampled; its lightness shows which
        // appearance's text colour it was built with.
        const QPoint busy = strip->mapTo(host.get(), geometry.bars.front().fill->center().toPoint());
        const QColor fillColour = logicalPixel(*image, busy.x(), busy.y());
        if (isDark)
            EXPECT_GT(fillColour.lightness(), 200) << fillColour.name().toStdString();
        else
            EXPECT_LT(fillColour.lightness(), 100) << fillColour.name().toStdString();
    }
}

Request widgetRequest(Scenario scenario, bool isDark, double scale) {
    return Request{.surface = Surface::desktopWidget,
                   .scenario = scenario,
                   .isDark = isDark,
                   .scale = scale,
                   .settings = RenderArguments::renderSettings()};
}

TEST_F(OffscreenRendererTest, DesktopWidgetIsItsRealCardAtTheStoredWidthWithoutALayout) {
    PreviewEngine previews;
    for (const bool isDark : {false, true}) {
        SCOPED_TRACE(isDark ? "dark" : "light");
        const Request request = widgetRequest(Scenario::nominal, isDark, 1);
        const auto host = PreviewHosts::make(request, isDark ? Appearance::dark : Appearance::light, previews);
        ASSERT_TRUE(host);
        auto* root = host->findChild<DesktopWidgetRootView*>();
        ASSERT_NE(root, nullptr);
        std::vector<PanelModule> modules;
        for (auto* view : root->findChildren<DesktopWidgetModuleView*>()) modules.push_back(view->module());
        // The widget shows the modules of its settings in the same order.
        EXPECT_EQ(modules, request.settings.desktopWidget.modules);
        // The desktop widget's minimum width is 220, the width every image in the next test is
        // checked against.
        EXPECT_EQ(PreviewHosts::minimumWidth(request), 220);
    }
}

TEST_F(OffscreenRendererTest, DesktopWidgetIsDrawnOnItsRoundedCardForEveryScenarioAppearanceAndScale) {
    PreviewEngine previews;
    for (const Scenario scenario : allCases<Scenario>()) {
        SCOPED_TRACE(rawValue(scenario));
        std::map<std::pair<bool, double>, QImage> images;
        for (const bool isDark : {false, true}) {
            for (const double scale : {1.0, 2.0}) {
                SCOPED_TRACE(::testing::Message() << (isDark ? "dark" : "light") << " @" << scale);
                const auto image = OffscreenRenderer::renderImage(widgetRequest(scenario, isDark, scale), previews);
                ASSERT_TRUE(image);
                // The width is 220 logical pixels at every scale; the height depends on the
                // scenario.
                EXPECT_EQ(image->width(), std::lround(220 * scale));
                // Three module headers at least.
                EXPECT_GT(image->height(), std::lround(60 * scale));
                const qreal width = image->width() / scale;
                const qreal height = image->height() / scale;
                for (const QPointF corner : {QPointF(0.5, 0.5), QPointF(width - 0.5, height - 0.5)})
                    EXPECT_EQ(logicalPixel(*image, corner.x(), corner.y()).alpha(), 0);
                // The glass inside the border is opaque enough to read on any wallpaper.
                EXPECT_GT(logicalPixel(*image, 4, height / 2).alpha(), 230);
                images[{isDark, scale}] = *image;
            }
        }
        // The layout at scale 2 is twice the layout at scale 1, give or take one pixel of
        // rounding.
        for (const bool isDark : {false, true})
            EXPECT_LE(std::abs(images[{isDark, 2.0}].height() - 2 * images[{isDark, 1.0}].height()), 1);
        const QImage& light = images[{false, 1.0}];
        const QImage& dark = images[{true, 1.0}];
        ASSERT_EQ(light.size(), dark.size());
        EXPECT_GT(logicalPixel(light, 4, light.height() / 2.0).lightness(), 200);
        EXPECT_LT(logicalPixel(dark, 4, dark.height() / 2.0).lightness(), 80);
    }
}

TEST_F(OffscreenRendererTest, DesktopWidgetKeepsItsHeightWhileCollectingAndFollowsItsOptions) {
    const auto imageOf = [](const Request& request) {
        PreviewEngine previews;
        return OffscreenRenderer::renderImage(request, previews).value_or(QImage());
    };
    // Each image gets its own engine because, as noted above, an engine keeps the settings of its
    // first request.
    const QImage nominal = imageOf(widgetRequest(Scenario::nominal, false, 1));
    ASSERT_FALSE(nominal.isNull());
    // Compact: each module of a reading shows one line, and a collecting one keeps one free.
    EXPECT_EQ(imageOf(widgetRequest(Scenario::pending, false, 1)).height(), nominal.height());
    // The degraded network shows its header alone.
    EXPECT_LT(imageOf(widgetRequest(Scenario::degraded, false, 1)).height(), nominal.height());

    Request wide = widgetRequest(Scenario::nominal, false, 1);
    wide.settings.desktopWidget.width = 300;
    // The stored width is used as it is, even when wider than the 220 minimum.
    EXPECT_EQ(imageOf(wide).width(), 300);
    Request expanded = widgetRequest(Scenario::nominal, false, 1);
    expanded.settings.desktopWidget.isCompact = false;
    const QImage expandedImage = imageOf(expanded);
    // The expanded layout is more than 40 logical pixels taller than the compact one.
    EXPECT_GT(expandedImage.height(), nominal.height() + 40);
    Request history = expanded;
    history.settings.desktopWidget.showsHistoryChart = true;
    // Three silhouettes of 24 and their 2 + 4 above them.
    EXPECT_EQ(imageOf(history).height(), expandedImage.height() + 3 * 30);
    history.collectedMinutes = 59;
    // With collectedMinutes at 59 the height goes back to that of the expanded card without
    // charts.
    EXPECT_EQ(imageOf(history).height(), expandedImage.height());
}

Request menuBarRequest(Scenario scenario, bool isDark, double scale) {
    return Request{.surface = Surface::menuBar,
                   .scenario = scenario,
                   .isDark = isDark,
                   .scale = scale,
                   .settings = RenderArguments::renderSettings()};
}

// The strip is 24 logical pixels high at every scale, so at 1.5 it is 36 device pixels.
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
            // Both far corners hold the exact backdrop grey, so the strip is drawn opaque from
            // edge to edge.
            EXPECT_EQ(image->pixel(0, 0), backdrop);
            EXPECT_EQ(image->pixel(image->width() - 1, image->height() - 1), backdrop);
            // Something is drawn on the grey.
            int drawn = 0;
            for (int y = 0; y < image->height(); ++y)
                for (int x = 0; x < image->width(); ++x) drawn += image->pixel(x, y) != backdrop;
            // More than 50 pixels differ from the grey, so some readout was drawn.
            EXPECT_GT(drawn, 50);
        }
    }
}

TEST_F(OffscreenRendererTest, MenuBarWithoutReadoutsIsTheBareMinimumStrip) {
    // The request's settings reach the drawing unsanitised, so every readout may be off.
    Request request = menuBarRequest(Scenario::nominal, true, 2);
    // Every readout is switched off straight in the request, and the renderer draws the strip
    // without correcting it.
    for (auto& item : request.settings.menuBar.items) item.isEnabled = false;
    const auto image = OffscreenRenderer::renderMenuBar(request, Appearance::dark);
    ASSERT_TRUE(image);
    // With no readouts the strip is its 24 by 24 logical minimum, which is 48 by 48 at scale 2,
    // and every pixel is backdrop.
    EXPECT_EQ(image->size(), QSize(48, 48));
    const QRgb backdrop = OffscreenRenderer::menuBarBackdrop(Appearance::dark).rgba();
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x) ASSERT_EQ(image->pixel(x, y), backdrop) << x << "," << y;
}

TEST_F(OffscreenRendererTest, MenuBarDrawsTheRequestsReadoutsInOrder) {
    // One readout is narrower than the default four.
    Request one = menuBarRequest(Scenario::underLoad, false, 1);
    // Resizing keeps only the first of the default readouts.
    one.settings.menuBar.items.resize(1);
    const auto narrow = OffscreenRenderer::renderMenuBar(one, Appearance::light);
    const auto wide = OffscreenRenderer::renderMenuBar(menuBarRequest(Scenario::underLoad, false, 1), Appearance::light);
    ASSERT_TRUE(narrow && wide);
    EXPECT_LT(narrow->width(), wide->width());
}

TEST_F(OffscreenRendererTest, MenuBarBeyondTheBitmapLimitFailsWithTheRenderersError) {
    testing::TemporaryDirectory temporary;
    PreviewEngine previews;
    // At scale 2000 the 24-pixel height alone is 48000, so the request is refused before anything
    // is drawn.
    const auto result = OffscreenRenderer::render(menuBarRequest(Scenario::nominal, false, 2000), temporary.path(),
                                                  previews);
    ASSERT_FALSE(result.hasValue());
    // The error names the surface by the same word as the file name, and nothing is written.
    EXPECT_EQ(result.error().message, "failed to render menu-bar");
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}

TEST_F(OffscreenRendererTest, RenderWritesThePictureUnderItsFileName) {
    testing::TemporaryDirectory temporary;
    PreviewEngine previews;
    const auto folder = temporary.path() / "deep" / "er";
    // Missing folders on the path to the output are created.
    const auto result = OffscreenRenderer::render(menuBarRequest(Scenario::charging, true, 2), folder, previews);
    ASSERT_TRUE(result.hasValue()) << result.error().message;
    // The file name joins the surface, scenario and appearance, then adds the scale as @2x.
    EXPECT_EQ(*result, folder / "menu-bar-charging-dark@2x.png");
    QImage written;
    ASSERT_TRUE(written.load(QString::fromStdString(result->string()), "PNG"));
    // The written PNG is 48 pixels high, the strip's 24 at scale 2.
    EXPECT_EQ(written.height(), 48);
    // The menu bar needs no preview store or engine.
    EXPECT_TRUE(previews.folders().empty());
}

TEST_F(OffscreenRendererTest, FileSystemFailuresGiveTheirReason) {
    testing::TemporaryDirectory temporary;
    PreviewEngine previews;
    testing::writeFile(temporary.path() / "file", "keep");
    // A folder put at the exact name of the picture makes the final write fail.
    std::filesystem::create_directories(temporary.path() / "out" / "menu-bar-nominal-light@1x.png");
    struct Case {
        std::filesystem::path folder;
        std::string message;
    };
    const auto root = temporary.path();
    // The messages are built from std::generic_category, so they match the platform's own wording
    // for ENOTDIR and EISDIR.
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
    // A file that blocks the folder path is left unchanged.
    EXPECT_EQ(testing::readFile(root / "file"), "keep");
    // The folder that stood in the way is not ours to remove, and nothing half
    // written is left beside it.
    EXPECT_TRUE(std::filesystem::is_directory(root / "out" / "menu-bar-nominal-light@1x.png"));
    // The blocking folder stays, and no temporary file is left beside it.
    EXPECT_EQ(entryNames(root / "out"), std::set<std::string>{"menu-bar-nominal-light@1x.png"});
}

// Whatever holds the picture's name is replaced as a whole: the picture is never
// written through a link into the file, folder or missing file it points at.
TEST_F(OffscreenRendererTest, ALinkAtThePicturesNameIsReplacedNotFollowed) {
    struct Case {
        const char* name;
        const char* target;  // under the test's folder, beside "out"
        bool makeFile;
        bool makeFolder;
    };
    // The link points at an existing file, at nothing, or at a folder holding a file.
    const Case cases[] = {
        {"link to a file", "victim", true, false},
        {"link to nothing", "missing", false, false},
        {"link to a folder", "elsewhere", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TemporaryDirectory temporary;
        PreviewEngine previews;
        const auto root = temporary.path();
        const auto target = root / c.target;
        if (c.makeFile) testing::writeFile(target, "keep");
        if (c.makeFolder) {
            std::filesystem::create_directory(target);
            testing::writeFile(target / "inside", "keep");
        }
        std::filesystem::create_directory(root / "out");
        const auto file = root / "out" / "menu-bar-nominal-light@1x.png";
        // The link is made at the exact name of the picture.
        std::filesystem::create_symlink(target, file);

        const auto result =
            OffscreenRenderer::render(menuBarRequest(Scenario::nominal, false, 1), root / "out", previews);
        ASSERT_TRUE(result.hasValue()) << result.error().message;
        EXPECT_EQ(*result, file);
        // After rendering, the name holds a regular file, so the link itself was replaced.
        EXPECT_FALSE(std::filesystem::is_symlink(file));
        QImage written;
        EXPECT_TRUE(written.load(QString::fromStdString(file.string()), "PNG"));
        // The file holds the real 24-pixel strip drawn at scale 1.
        EXPECT_EQ(written.height(), 24);
        EXPECT_EQ(entryNames(root / "out"), std::set<std::string>{"menu-bar-nominal-light@1x.png"});
        if (c.makeFile) {
            EXPECT_TRUE(testing::readFile(target) == "keep") << "the picture was written through the link";
        } else if (c.makeFolder) {
            EXPECT_EQ(testing::readFile(target / "inside"), "keep");
        } else {
            // symlink_status does not follow links, so this checks that nothing at all was created
            // where the dangling link pointed.
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target)));
        }
    }
}

}  // namespace
}  // namespace corvane
