/*
 * Tests the rolling-digit animation at two levels. RollingDigits::make compares an old and a new
 * text column by column. It reports which columns roll, the widths at both ends, and glyph
 * positions for a progress from 0 to 1. The tables check these with a fixed measure of 10 units a
 * character. RollingText holds one such roll for a host widget and drives its progress with a
 * QVariantAnimation. The animation starts only when motion is allowed and the host can be seen.
 * The tests step the animation by setting its current time instead of waiting. Painted frames
 * check where ink falls and that changedArea covers every changed pixel. ReadoutRow is checked to
 * use a RollingText for its value.
 */
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/ReadoutRow.h"
#include "CorvaneUI/Design/ReadoutRowLayout.h"
#include "CorvaneUI/Design/RollingDigits.h"
#include "CorvaneUI/Design/RollingText.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

using Glyph = RollingDigits::Glyph;

// Ten units a character, lines 14 high.
const FixedTextMeasure kMeasure(10, 14);

// The glyph texts concatenated in order; at rest this must equal the whole string.
QString texts(const std::vector<Glyph>& glyphs) {
    QString out;
    for (const auto& g : glyphs) out += g.text;
    return out;
}

TEST(RollingDigits, WhichColumnsRoll) {
    struct Case {
        QString from, to;
        std::vector<bool> rolls;  // per column
    };
    // In every row, rolls has one entry per character of the longer text. A column rolls when its
    // characters differ or when it exists on one side only. For example, "1,234" → "1,199" rolls
    // only the last three, and "−3 °C" → "2 °C" rolls the vanishing sign and the digit.
    const Case cases[] = {
        {"41 %", "42 %", {false, true, false, false}},
        {"42 %", "41 %", {false, true, false, false}},
        // The middles line up from the right: the point keeps its column.
        {"9.9 GB", "10.1 GB", {true, true, false, true, false, false, false}},
        {"10.1 GB", "9.9 GB", {true, true, false, true, false, false, false}},
        {"99 %", "100 %", {true, true, true, false, false}},
        {"1", "11", {false, true}},
        {"41 %", "41 %", {false, false, false, false}},
        // A change of unit.
        {"999 MB", "1.0 GB", {true, true, true, false, true, false}},
        {"1.0 GB", "999 MB", {true, true, true, false, true, false}},
        // No number on one side.
        {"—", "41 %", {true, true, true, true}},
        {"41 %", "—", {true, true, true, true}},
        {"Charging", "Charged", {false, false, false, false, false, true, true, true}},
        // Signs and separators.
        {"−3 °C", "2 °C", {true, true, false, false, false}},
        {"2 °C", "-3 °C", {true, true, false, false, false}},
        {"1,234", "1,199", {false, false, true, true, true}},
        {"2,5 GB", "12,0 GB", {true, false, false, true, false, false, false}},
        {"", "5", {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.from + " → " + c.to).toStdString());
        const auto roll = RollingDigits::make(c.from, c.to, kMeasure);
        std::vector<bool> rolls;
        for (const auto& column : roll.columns) rolls.push_back(column.rolls());
        EXPECT_EQ(rolls, c.rolls);
        // The widths at both ends are the plain measured widths: "10.1 GB" is 7 × 10 = 70.
        EXPECT_EQ(roll.fromWidth, 10 * c.from.size());
        EXPECT_EQ(roll.toWidth, 10 * c.to.size());
        // At rest at either end: exactly the old, then exactly the new text, on the line.
        for (double p : {0.0, 1.0}) {
            // The second argument is the line height of 14, the distance a rolling digit travels.
            const auto glyphs = roll.glyphs(p, 14);
            EXPECT_EQ(texts(glyphs), p == 0 ? c.from : c.to);
            for (size_t i = 0; i < glyphs.size(); ++i) {
                EXPECT_EQ(glyphs[i].origin.y(), 0);
                EXPECT_EQ(glyphs[i].origin.x(), 10 * static_cast<int>(i)) << "each character where the text puts it";
            }
        }
    }
}

TEST(RollingDigits, PositionsAlongTheRoll) {
    struct Case {
        QString from, to;
        double progress;
        qreal width;
        std::vector<Glyph> glyphs;
    };
    const Case cases[] = {
        // Up: the old digit leaves upwards, the new one comes from below.
        {"41 %", "42 %", 0.5, 40, {{"4", {0, 0}}, {"1", {10, -7}}, {"2", {10, 7}}, {" ", {20, 0}}, {"%", {30, 0}}}},
        {"41 %", "42 %", 0.25, 40,
         {{"4", {0, 0}}, {"1", {10, -3.5}}, {"2", {10, 10.5}}, {" ", {20, 0}}, {"%", {30, 0}}}},
        // A falling value counts up too.
        {"42 %", "41 %", 0.5, 40, {{"4", {0, 0}}, {"2", {10, -7}}, {"1", {10, 7}}, {" ", {20, 0}}, {"%", {30, 0}}}},
        // The text widens smoothly; the new leading "1" grows in from nothing.
        {"9.9 GB", "10.1 GB", 0.5, 65,
         {{"1", {0, 7}},
          {"9", {5, -7}},
          {"0", {5, 7}},
          {".", {15, 0}},
          {"9", {25, -7}},
          {"1", {25, 7}},
          {" ", {35, 0}},
          {"G", {45, 0}},
          {"B", {55, 0}}}},
        {"10.1 GB", "9.9 GB", 0.5, 65,
         {{"1", {0, -7}},
          {"0", {5, -7}},
          {"9", {5, 7}},
          {".", {15, 0}},
          {"1", {25, -7}},
          {"9", {25, 7}},
          {" ", {35, 0}},
          {"G", {45, 0}},
          {"B", {55, 0}}}},
        // Out of range progress holds at the ends.
        {"41 %", "42 %", 1.5, 40, {{"4", {0, 0}}, {"2", {10, 0}}, {" ", {20, 0}}, {"%", {30, 0}}}},
        {"41 %", "42 %", -1, 40, {{"4", {0, 0}}, {"1", {10, 0}}, {" ", {20, 0}}, {"%", {30, 0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.from + " → " + c.to + " at " + QString::number(c.progress)).toStdString());
        const auto roll = RollingDigits::make(c.from, c.to, kMeasure);
        // Width is interpolated linearly: 60 + (70 − 60) × 0.5 = 65. Equal-length texts stay at
        // 40.
        EXPECT_DOUBLE_EQ(roll.width(c.progress), c.width);
        EXPECT_EQ(roll.glyphs(c.progress, 14), c.glyphs);
    }
}

// A visible widget that hosts one rolling text, as the row and the chart do.
class RollingTextFixture : public ::testing::Test {
protected:
    void SetUp() override {
        qtTestApplication();
        // The reduce-motion flag is process-wide and may be left on by another test; TearDown
        // resets it too, because some cases here turn it on.
        Design::Motion::setReduceMotion(false);
        host_ = std::make_unique<QWidget>();
        // Shown without a window: the host counts as visible, which a roll needs in order to
        // start.
        host_->setAttribute(Qt::WA_DontShowOnScreen);
        host_->resize(200, 60);
        host_->show();
    }
    void TearDown() override { Design::Motion::setReduceMotion(false); }

    // The text painted black on white into a 200 × 60 box at `scale`.
    static QImage paint(const RollingText& text, qreal scale) {
        QImage image(QSize(200, 60) * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        text.paint(painter, QRectF(0, 0, 200, 60), Qt::AlignLeft);
        return image;
    }

    // The device rows that hold ink between logical x0 and x1.
    static std::vector<int> inkRows(const QImage& image, qreal x0, qreal x1) {
        // The logical span is turned into device columns strictly inside it (ceil of the left
        // edge, floor of the right), so ink from neighbouring glyphs is not counted.
        const qreal s = image.devicePixelRatio();
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y)
            for (int x = static_cast<int>(std::ceil(x0 * s)); x < static_cast<int>(std::floor(x1 * s)); ++x)
                if (image.pixelColor(x, y).red() < 160) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }

    static void finish(RollingText& text) {
        ASSERT_NE(text.animation(), nullptr);
        // Setting the time to the full duration ends the animation at once, with no event loop
        // needed.
        text.animation()->setCurrentTime(text.animation()->duration());
    }

    std::unique_ptr<QWidget> host_;
};

TEST_F(RollingTextFixture, NoRollWhenMotionIsReducedOrTheHostIsHidden) {
    struct Case {
        const char* name;
        bool globalReduce, contextReduce, hidden, rolls;
    };
    // Only the plain case rolls. Either reduce flag or a hidden host makes setText apply the text
    // at once, with progress already 1.
    const Case cases[] = {
        {"plain", false, false, false, true},
        {"desktop reduces motion", true, false, false, false},
        {"context reduces motion", false, true, false, false},
        {"hidden host", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Design::Motion::setReduceMotion(c.globalReduce);
        // Visibility is set on every iteration, so no case inherits the previous one's hidden
        // host.
        host_->setVisible(!c.hidden);
        RollingText text(Design::Text::value(), host_.get(), QStringLiteral("41 %"));
        text.setText(QStringLiteral("42 %"), c.contextReduce);
        EXPECT_EQ(text.text(), QStringLiteral("42 %"));
        EXPECT_EQ(text.isRolling(), c.rolls);
        EXPECT_EQ(text.progress(), c.rolls ? 0.0 : 1.0);
        if (c.rolls) {
            EXPECT_EQ(text.roll().from, QStringLiteral("41 %"));
            // The design duration is in seconds and the animation's duration in milliseconds.
            EXPECT_EQ(text.animation()->duration(), std::lround(Design::Motion::valueDuration * 1000));
            EXPECT_EQ(text.animation()->easingCurve(), Design::Motion::value().curve);
        }
        // The same text again changes nothing.
        text.setText(QStringLiteral("42 %"), c.contextReduce);
        EXPECT_EQ(text.isRolling(), c.rolls);
    }
}

// A row of a closed section is shown but clipped away by its parent: nothing
// of a roll would be seen.
TEST_F(RollingTextFixture, NoRollWhereTheParentsClipTheHostAway) {
    QWidget closed(host_.get());
    // A zero-height parent clips the row completely, while the row itself still reports visible.
    closed.setGeometry(0, 0, 200, 0);
    QWidget row(&closed);
    row.setGeometry(0, 0, 200, 20);
    closed.show();
    row.show();
    ASSERT_TRUE(row.isVisible());
    RollingText clipped(Design::Text::value(), &row, QStringLiteral("41 %"));
    clipped.setText(QStringLiteral("42 %"));
    EXPECT_FALSE(clipped.isRolling());
    EXPECT_EQ(clipped.text(), QStringLiteral("42 %"));

    // Once the parent has height, the next change rolls again.
    closed.setGeometry(0, 0, 200, 20);  // opened
    clipped.setText(QStringLiteral("43 %"));
    EXPECT_TRUE(clipped.isRolling());
}

TEST_F(RollingTextFixture, ProgressFollowsTheMotionCurveAndEndsAtRest) {
    RollingText text(Design::Text::value(), host_.get(), QStringLiteral("41 %"));
    text.setText(QStringLiteral("42 %"));
    const int duration = text.animation()->duration();
    text.animation()->setCurrentTime(duration / 2);
    // Progress is the easing curve applied to the elapsed fraction of time, not the raw fraction.
    EXPECT_NEAR(text.progress(), Design::Motion::value().curve.valueForProgress(0.5), 1e-3);
    EXPECT_GT(text.progress(), 0.5) << "ease-out runs ahead of the clock";
    finish(text);
    EXPECT_FALSE(text.isRolling());
    EXPECT_EQ(text.progress(), 1.0);
}

TEST_F(RollingTextFixture, ANewTextMidRollStartsFromTheTextItWasRollingTo) {
    RollingText text(Design::Text::value(), host_.get(), QStringLiteral("41 %"));
    text.setText(QStringLiteral("42 %"));
    text.animation()->setCurrentTime(text.animation()->duration() / 2);
    // A change in mid-roll starts from the target "42 %", not from the half-drawn frame, and
    // restarts progress at 0.
    text.setText(QStringLiteral("40 %"));
    EXPECT_EQ(text.roll().from, QStringLiteral("42 %"));
    EXPECT_EQ(text.roll().to, QStringLiteral("40 %"));
    EXPECT_EQ(text.progress(), 0.0);
}

class RollingTextDrawing : public RollingTextFixture, public ::testing::WithParamInterface<qreal> {};

TEST_P(RollingTextDrawing, MidRollShowsBothRowsInsideTheLineAndEndsWithTheNewText) {
    const qreal scale = GetParam();
    const QFont font = Design::Text::value();
    const QFontMetricsF metrics(font);
    // The expected line is centred vertically in the 60-high box that paint is given.
    const qreal lineTop = (60 - metrics.height()) / 2;
    const qreal lineBottom = lineTop + metrics.height();
    // Columns of "41 %": "4" is still, "1" rolls.
    const qreal oneLeft = metrics.horizontalAdvance(QStringLiteral("4"));
    const qreal oneRight = metrics.horizontalAdvance(QStringLiteral("41"));

    RollingText text(font, host_.get(), QStringLiteral("41 %"));
    const QImage before = paint(text, scale);
    const auto restRows = inkRows(before, oneLeft, oneRight);
    ASSERT_FALSE(restRows.empty());
    // The ink rows of the still "4" at rest, to compare with mid-roll.
    const auto fourRows = inkRows(before, 0, oneLeft);

    text.setText(QStringLiteral("42 %"));
    text.animation()->setCurrentTime(text.animation()->duration() / 2);
    ASSERT_TRUE(text.isRolling());
    const QImage middle = paint(text, scale);
    const auto rows = inkRows(middle, oneLeft, oneRight);
    ASSERT_FALSE(rows.empty());
    // Flooring and ceiling allow for a line edge that falls inside a device pixel at scale 2.
    EXPECT_GE(rows.front(), std::floor(lineTop * scale)) << "clipped at the line's top";
    EXPECT_LE(rows.back(), std::ceil(lineBottom * scale)) << "clipped at the line's bottom";
    EXPECT_LT(rows.front(), restRows.front()) << "the old digit has risen above its place";
    EXPECT_GT(rows.back(), restRows.back()) << "the new digit comes up from below";
    EXPECT_EQ(inkRows(middle, 0, oneLeft), fourRows) << "the unchanged digit does not move";

    finish(text);
    RollingText settled(font, host_.get(), QStringLiteral("42 %"));
    // A finished roll must draw pixel for pixel like a RollingText that was created at "42 %".
    EXPECT_EQ(paint(text, scale), paint(settled, scale)) << "at the end only the new text, drawn as at rest";
}

// A frame of a roll repaints only part of the host: whatever pixel differs from
// the frame before must lie inside the area it repaints.
TEST_P(RollingTextDrawing, EveryPixelThatChangesLiesInTheRepaintedArea) {
    const qreal scale = GetParam();
    const QFont font = Design::Text::value();
    const auto paintAligned = [&](const RollingText& text, Qt::Alignment alignment) {
        QImage image(QSize(200, 60) * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        // The text box is offset to (20, 10), so changedArea must report areas in the painter's
        // coordinates, offset included.
        text.paint(painter, QRectF(20, 10, 160, 40), alignment);
        return image;
    };
    // The device pixels where two frames differ, outside `area` (logical).
    const auto strays = [&](const QImage& a, const QImage& b, const QRectF& area) {
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y) && !area.contains(QPointF((x + 0.5) / scale, (y + 0.5) / scale)))
                    ++count;
        return count;
    };
    struct Case {
        const char* from;
        const char* to;
        Qt::Alignment alignment;
    };
    const Case cases[] = {
        {"41 %", "42 %", Qt::AlignLeft},
        {"9 %", "10 %", Qt::AlignRight},
        {"1.9 GB", "2.0 GB", Qt::AlignRight},
        {"100 %", "99 %", Qt::AlignHCenter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " → " + c.to);
        RollingText text(font, host_.get(), QString::fromUtf8(c.from));
        // Before anything is painted, changedArea has no area to report.
        EXPECT_FALSE(text.changedArea(1, 1)) << "nothing painted yet";
        QImage previous = paintAligned(text, c.alignment);
        // At rest, changedArea(1, 1) is the area of the text as last painted. It is united with
        // the first frame because that frame replaces the resting drawing.
        const auto atRest = text.changedArea(1, 1);
        ASSERT_TRUE(atRest);

        text.setText(QString::fromUtf8(c.to));
        ASSERT_TRUE(text.isRolling());
        const auto firstFrame = text.changedArea(0, 1);
        ASSERT_TRUE(firstFrame);
        QImage frame = paintAligned(text, c.alignment);
        EXPECT_EQ(strays(previous, frame, atRest->united(*firstFrame)), 0) << "the roll's first frame";

        const int duration = text.animation()->duration();
        // Four quarter steps. Each frame is compared with the one before, over the area between
        // the previous and the new progress, and the fourth step ends the roll.
        for (const int step : {1, 2, 3, 4}) {
            SCOPED_TRACE(step);
            const double from = text.progress();
            previous = frame;
            text.animation()->setCurrentTime(duration * step / 4);
            const auto area = text.changedArea(from, text.progress());
            ASSERT_TRUE(area);
            frame = paintAligned(text, c.alignment);
            EXPECT_EQ(strays(previous, frame, *area), 0);
        }
        EXPECT_FALSE(text.isRolling());
    }

    // Mid-roll, "41 %" → "42 %" repaints the rolling "1" and no more than the ink
    // around it: not the "4" before it, nor the line's full width.
    const QFontMetricsF metrics(font);
    RollingText text(font, host_.get(), QStringLiteral("41 %"));
    paintAligned(text, Qt::AlignLeft);
    text.setText(QStringLiteral("42 %"));
    text.animation()->setCurrentTime(text.animation()->duration() / 4);
    const double from = text.progress();
    text.animation()->setCurrentTime(text.animation()->duration() / 2);
    const auto area = text.changedArea(from, text.progress());
    ASSERT_TRUE(area);
    // The bleed, a quarter of the line height rounded up, is the slack allowed beyond the "1"
    // column's advances.
    const qreal bleed = std::ceil(metrics.height() / 4);
    EXPECT_GE(area->left(), 20 + metrics.horizontalAdvance(QStringLiteral("4")) - bleed - 0.01);
    EXPECT_LE(area->right(), 20 + metrics.horizontalAdvance(QStringLiteral("41")) + bleed + 0.01);
    // The area is no taller than one line, because rolling glyphs are clipped to the line.
    EXPECT_LE(area->height(), metrics.height() + 0.01);
}

INSTANTIATE_TEST_SUITE_P(Scales, RollingTextDrawing, ::testing::Values(1.0, 2.0));

TEST_F(RollingTextFixture, ReadoutRowRollsItsValueAndSpeaksTheNewOneAtOnce) {
    ReadoutRow row(QStringLiteral("Charge"), QStringLiteral("41 %"));
    row.setAttribute(Qt::WA_DontShowOnScreen);
    row.resize(240, 20);
    row.show();
    row.setValue(QStringLiteral("42 %"));
    EXPECT_EQ(row.value(), QStringLiteral("42 %"));
    // The accessible description already holds the new value while the roll is still under way.
    EXPECT_EQ(row.accessibleDescription(), QStringLiteral("42 %"));
    ASSERT_TRUE(row.valueText().isRolling());
    EXPECT_EQ(row.valueText().roll().from, QStringLiteral("41 %"));
    EXPECT_EQ(row.valueText().font(), Design::Text::value());

    // With motion reduced the next value is drawn at once.
    Design::Motion::setReduceMotion(true);
    row.setValue(QStringLiteral("43 %"));
    // Reduced motion applies from the next setValue on; TearDown turns it back off.
    EXPECT_FALSE(row.valueText().isRolling());
    EXPECT_EQ(row.valueText().text(), QStringLiteral("43 %"));
}

}  // namespace
}  // namespace corvane
