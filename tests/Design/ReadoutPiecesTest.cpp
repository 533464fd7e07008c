/*
 * Tests the pieces of a readout row in two ways. Pure layout functions are checked against tables
 * of worked numbers: bar fill and repaint band, row elision, glass backdrop stops and the note's
 * symbol and text per failure. Widgets are rendered offscreen at scales 1 and 2, and single pixels
 * are sampled: CapacityBar, UnavailableNote and MetricContent's swap between value and note. The
 * render and at helpers let each drawing test be written in logical units while reading device
 * pixels. Widget tests call qtTestApplication first. The CapacityBar and ContentSizedHostingView
 * tests also depend on the process-wide reduce-motion flag and on running the event loop with
 * processEvents.
 */
#include <cmath>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/CapacityBar.h"
#include "CorvaneUI/Design/CapacityBarLayout.h"
#include "CorvaneUI/Design/ContentSizedHostingView.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/GlassBackdropModel.h"
#include "CorvaneUI/Design/MetricContent.h"
#include "CorvaneUI/Design/ReadoutRowLayout.h"
#include "CorvaneUI/Design/SymbolProvider.h"
#include "CorvaneUI/Design/UnavailableNote.h"
#include "CorvaneUI/Design/UnavailableNoteText.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

// Renders a widget offscreen at a scale into an image with a white background.
QImage render(QWidget& widget, qreal scale) {
    // Showing without a window gives the widget its geometry and layout before it is rendered.
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    // The image is sized in device pixels, while the pixel ratio lets the widget paint in logical
    // units: a 200 × 6 widget at 2.0 becomes 400 × 12.
    QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    // Only DrawChildren is passed, without the window background, so the white fill shows wherever
    // the widget paints nothing.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QColor at(const QImage& image, qreal x, qreal y, qreal scale) {
    // Flooring logical × scale picks the device pixel that contains the point: x 100.5 at scale 2
    // reads pixel 201.
    return image.pixelColor(static_cast<int>(std::floor(x * scale)), static_cast<int>(std::floor(y * scale)));
}

TEST(CapacityBarLayout, FillWidthTable) {
    struct Case {
        double fraction;
        qreal width, height, fill;
    };
    // Read off the rows: a positive fraction fills max(fraction × width, height), capped at the
    // width. Zero, negative and NaN fractions fill nothing. For example, 0.5 of a 3-wide, 6-high
    // track gives max(1.5, 6) = 6, capped to 3.
    const Case cases[] = {
        {0.01, 200, 6, 6},   // never narrower than a dot of the bar's height
        {0.01, 200, 4, 4},   {0.5, 200, 4, 100}, {1.7, 200, 4, 200},  // clamped to the track
        {-0.2, 200, 4, 0},   // no fill at all
        {0.0, 200, 4, 0},    {NAN, 200, 4, 0},   {0.5, 3, 6, 3},      // a tiny track holds the dot inside
        {1.0, 0, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        EXPECT_DOUBLE_EQ(CapacityBarLayout::fillWidth(c.fraction, c.width, c.height), c.fill);
    }
}

// A frame of a slide repaints from the narrower fill's end cap to the wider
// fill's end, a pixel more each side; from the start where a cap's size changes.
TEST(CapacityBarLayout, SweptBandTable) {
    struct Case {
        const char* name;
        double from, to;
        QRectF band;
    };
    const QRectF bounds(10, 0, 200, 6);
    // Traced for "growing": 0.2 fills 40 and 0.7 fills 140. The band starts at 10 + 40 − 3 − 1 =
    // 46, the narrower end less the 3 of half the 6 height and one pixel. It ends at 46 + 105 =
    // 151, the wider end plus one. "From a dot" starts from the 6-wide dot. "From nothing" starts
    // at the track's start less one. Fills that stay inside the dot leave an empty band.
    const Case cases[] = {
        {"no change", 0.4, 0.4, {}},
        {"growing", 0.2, 0.7, {10 + 40 - 3 - 1, 0, 100 + 3 + 2, 6}},
        {"shrinking", 0.7, 0.2, {10 + 40 - 3 - 1, 0, 100 + 3 + 2, 6}},
        {"from a dot", 0.01, 0.5, {10 + 6 - 3 - 1, 0, 100 - 3 + 2, 6}},
        {"from nothing", 0, 0.5, {10 - 1, 0, 100 + 2, 6}},
        {"to nothing", 0.5, 0, {10 - 1, 0, 100 + 2, 6}},
        {"within the dot", 0.01, 0.02, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CapacityBarLayout::sweptBand(c.from, c.to, bounds), c.band);
    }
}

class CapacityBarDrawing : public ::testing::TestWithParam<qreal> {
protected:
    void SetUp() override { qtTestApplication(); }
};

TEST_P(CapacityBarDrawing, FillTrackAndClampAtComputedPixels) {
    const qreal scale = GetParam();
    const QColor tint(0, 0, 255);
    struct Case {
        double fraction;
        qreal expectedFill;
    };
    // 200 wide, 6 high: the fill ends at max(fraction × 200, 6).
    const Case cases[] = {{0.01, 6}, {0.5, 100}, {1.7, 200}, {-0.2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        QWidget host;
        host.setFixedSize(200, 6);
        // The bar is parented to the stack-held host, so it is destroyed with the host at the end
        // of each iteration.
        auto* bar = new CapacityBar(c.fraction, tint, 6, &host);
        bar->setGeometry(0, 0, 200, 6);
        const QImage image = render(host, scale);
        const qreal midY = 3;
        if (c.expectedFill > 0) {
            // Inside the fill: the tint.
            const QColor inside = at(image, std::max<qreal>(3, c.expectedFill / 2), midY, scale);
            EXPECT_GT(inside.blue(), 200);
            EXPECT_LT(inside.red(), 60);
        }
        // The 1.7 row fills all 200, which leaves no track to sample; below 197 the sample at fill
        // + 2 still lands inside the bar.
        if (c.expectedFill < 197) {
            // Past the fill: the light track, black at 0.25 over white.
            const QColor track = at(image, c.expectedFill + 2, midY, scale);
            EXPECT_NEAR(track.red(), 191, 4);
            EXPECT_NEAR(track.blue(), 191, 4);
        }
        // The bar's ends are round: the top-left corner pixel stays (nearly) white.
        EXPECT_GT(at(image, 0, 0, scale).red(), 235);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, CapacityBarDrawing, ::testing::Values(1.0, 2.0));

TEST(CapacityBar, ReduceMotionAppliesANewFractionAtOnce) {
    qtTestApplication();
    CapacityBar bar(0.2, Qt::blue, 4);
    bar.setAttribute(Qt::WA_DontShowOnScreen);
    bar.show();
    // The flag is process-wide, so the test turns it back off before its second half and before
    // other tests run.
    Design::Motion::setReduceMotion(true);
    bar.setFraction(0.9);
    EXPECT_EQ(bar.displayedFraction(), 0.9);
    Design::Motion::setReduceMotion(false);
    bar.setFraction(0.1);
    EXPECT_EQ(bar.fraction(), 0.1);
    // With motion on, the target fraction changes at once. No event is processed, so the displayed
    // value has not yet moved from 0.9.
    EXPECT_EQ(bar.displayedFraction(), 0.9) << "animates from the old value";
}

TEST(UnavailableNoteText, SymbolTextAndSpokenLabelPerFailure) {
    struct Case {
        MetricFailure failure;
        const char* symbol;
        QString text;
    };
    const Case cases[] = {
        {MetricFailure::unsupported("no GPU"), "minus.circle", QStringLiteral("no GPU")},
        {MetricFailure::failed("sysctl failed"), "exclamationmark.triangle", QStringLiteral("sysctl failed")},
        {MetricFailure::denied("needs permission"), "lock", QStringLiteral("needs permission")},
        {MetricFailure::pending(), "clock", QStringLiteral("Collecting…")},
    };
    for (const auto& c : cases) {
        // Each failure kind has its own symbol, and the test also requires that symbol to be one
        // SymbolProvider can draw.
        EXPECT_EQ(UnavailableNoteText::symbolName(c.failure), QLatin1String(c.symbol));
        EXPECT_TRUE(SymbolProvider::contains(UnavailableNoteText::symbolName(c.failure)));
        EXPECT_EQ(UnavailableNoteText::text(c.failure), c.text);
        // The spoken label is the shown text with "Unavailable. " in front; a pending failure
        // shows the fixed "Collecting…".
        EXPECT_EQ(UnavailableNoteText::accessibilityLabel(c.failure), QStringLiteral("Unavailable. ") + c.text);
    }
}

class UnavailableNoteDrawing : public ::testing::TestWithParam<qreal> {
protected:
    void SetUp() override { qtTestApplication(); }
};

TEST_P(UnavailableNoteDrawing, DrawsTheSymbolAndTheText) {
    const qreal scale = GetParam();
    UnavailableNote note(MetricFailure::pending());
    note.resize(200, 16);
    const QImage image = render(note, scale);
    EXPECT_EQ(note.text(), QStringLiteral("Collecting…"));
    EXPECT_EQ(note.accessibleName(), QStringLiteral("Unavailable. Collecting…"));
    // The symbol sits in the first 10 pixels and is darker than the background.
    int darkInSymbol = 0, darkInText = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // On the white background, a red channel below 230 counts as ink from either the
            // symbol or the text.
            const bool dark = image.pixelColor(x, y).red() < 230;
            // Device columns between 10 and 16 logical units are counted in neither group, leaving
            // the gap between symbol and text out.
            if (x < 10 * scale) darkInSymbol += dark;
            else if (x > 16 * scale) darkInText += dark;
        }
    EXPECT_GT(darkInSymbol, 3);
    EXPECT_GT(darkInText, 10);
}

INSTANTIATE_TEST_SUITE_P(Scales, UnavailableNoteDrawing, ::testing::Values(1.0, 2.0));

TEST(MetricContent, ValueShowsContentFailureShowsTheNote) {
    qtTestApplication();
    MetricContent content;
    std::function<QWidget*(const int&)> make = [](const int& v) { return new QLabel(QString::number(v)); };
    content.setState(MetricState<int>(42), make);
    auto* label = qobject_cast<QLabel*>(content.current());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("42"));
    content.setState(MetricState<int>(MetricFailure::denied("no access")), make);
    auto* note = qobject_cast<UnavailableNote*>(content.current());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("no access"));
    // No QLabel remains among content's direct children, so the label made for 42 is no longer
    // there.
    EXPECT_EQ(content.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).size(), 0)
        << "the value's subtree was replaced";
}

TEST(ReadoutRowLayout, LabelElidesWhileTheValueStaysWhole) {
    const FixedTextMeasure measure(6, 14);
    struct Case {
        QString label, value;
        qreal width;
        QString shownLabel;
    };
    // In the last row, 40 − 18 − 32 leaves less than nothing for the label, so the label is
    // dropped entirely rather than shortened.
    const Case cases[] = {
        {QStringLiteral("Cycle count"), QStringLiteral("412"), 200, QStringLiteral("Cycle count")},
        // 100 − 18 (value) − 32 (gap) = 50 for the label: 7 characters + "…" fit into 48.
        {QStringLiteral("Cycle count"), QStringLiteral("412"), 100, QStringLiteral("Cycle c…")},
        {QStringLiteral("Cycle count"), QStringLiteral("412"), 40, QString()},
    };
    for (const auto& c : cases) {
        const auto layout = ReadoutRowLayout::make(c.label, c.value, c.width, measure, measure);
        EXPECT_EQ(layout.labelText, c.shownLabel);
        EXPECT_EQ(layout.valueRect.width(), 18);
        // The value stays flush right at the row's width; the max keeps the expectation valid for
        // a row narrower than the value itself.
        EXPECT_EQ(layout.valueRect.right(), std::max<qreal>(c.width, 18));
        if (!layout.labelText.isEmpty()) {
            EXPECT_LE(layout.labelRect.right() + ReadoutRowLayout::minimumGap, layout.valueRect.left() + 1e-9);
        }
    }
    // The ideal width is the label ("ab" = 12) plus minimumGap (32) plus the value ("c" = 6), all
    // unshortened.
    EXPECT_EQ(ReadoutRowLayout::idealWidth(QStringLiteral("ab"), QStringLiteral("c"), measure, measure), 12 + 32 + 6);
}

TEST(GlassBackdropModel, SheenStopsColoursAndBorderTable) {
    struct Case {
        qreal radius;
        Appearance appearance;
        std::array<double, 3> locations;
        double top, border, borderWidth;
        bool masks;
    };
    // In these rows, a positive radius gives the middle stop at 0.35, a one-unit border and
    // masking; zero or negative gives stops at 0.05 and 0.22, no border and no mask. Alpha follows
    // appearance only.
    const Case cases[] = {
        {12, Appearance::dark, {0, 0.35, 1}, 0.16, 0.14, 1, true},
        {12, Appearance::light, {0, 0.35, 1}, 0.55, 0.5, 1, true},
        {0, Appearance::light, {0, 0.05, 0.22}, 0.55, 0.5, 0, false},
        {-3, Appearance::dark, {0, 0.05, 0.22}, 0.16, 0.14, 0, false},
    };
    for (const auto& c : cases) {
        const auto m = GlassBackdropModel::make(GlassBackdropModel::Material::popover, c.radius, c.appearance);
        EXPECT_EQ(m.sheenLocations, c.locations);
        // The tolerance absorbs the rounding of alpha as QColor stores it.
        EXPECT_NEAR(m.sheenColors[0].alphaF(), c.top, 0.003);
        EXPECT_EQ(m.sheenColors[2].alpha(), 0);
        EXPECT_NEAR(m.borderColor.alphaF(), c.border, 0.003);
        EXPECT_EQ(m.borderWidth, c.borderWidth);
        EXPECT_EQ(m.masksToBounds, c.masks);
    }
}

// A content whose natural height grows on request, as a section that expands.
class GrowingContent : public QWidget {
public:
    int heightHint = 20;
    QSize sizeHint() const override { return QSize(100, heightHint); }
    void grow(int h) {
        heightHint = h;
        // updateGeometry tells the host's layout that the size hint changed; the host cannot see
        // the growth without it.
        updateGeometry();
    }
};

TEST(ContentSizedHostingView, CallbackRunsOnceAfterTheHostSettled) {
    qtTestApplication();
    auto* content = new GrowingContent;
    ContentSizedHostingView host(content);
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.show();
    // The event loop runs before the first growth, so the host has settled at its initial size.
    QCoreApplication::processEvents();

    // No callback: a size change is no error.
    content->grow(30);
    QCoreApplication::processEvents();

    std::vector<int> seen;
    // The callback reads the host's own size hint, which is how the test shows the host has
    // already resized when it is called.
    host.onContentSizeChange = [&] { seen.push_back(host.sizeHint().height()); };
    content->grow(60);
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 1u) << "exactly one call per change";
    EXPECT_EQ(seen[0], 60) << "the host already reports the new size";

    // A replaced callback takes effect at the next change.
    int replaced = 0;
    host.onContentSizeChange = [&] { ++replaced; };
    content->grow(80);
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(replaced, 1);

    // Clearing the callback must stop calls: growing to 90 leaves the count at 1.
    host.onContentSizeChange = nullptr;
    content->grow(90);
    QCoreApplication::processEvents();
    EXPECT_EQ(replaced, 1);
}

}  // namespace
}  // namespace corvane
