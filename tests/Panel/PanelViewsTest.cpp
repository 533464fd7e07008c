// The panel's widgets offscreen: drawn into images at scale 1 and 2 and probed at
// the places their models computed, clicked and keyed with QTest.
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/TextMeasure.h"
#include "CorvaneUI/Design/UnavailableNote.h"
#include "CorvaneUI/Panel/DisclosureRevealView.h"
#include "CorvaneUI/Panel/PanelAccessibility.h"
#include "CorvaneUI/Panel/PanelFooterButton.h"
#include "CorvaneUI/Panel/PanelFooterView.h"
#include "CorvaneUI/Panel/PanelLayoutState.h"
#include "CorvaneUI/Panel/PanelModuleHeader.h"
#include "CorvaneUI/Panel/PanelModuleView.h"
#include "CorvaneUI/Panel/PanelRootView.h"
#include "CorvaneUI/Panel/PanelSeparator.h"
#include "CorvaneUI/Panel/PanelUpdateRow.h"
#include "CorvaneUI/Panel/PanelUpdateSource.h"
#include "PanelRig.h"
#include "tests/Support/LabelTexts.h"

namespace corvane {
namespace {

using testing::PaintRegions;
using testing::PanelData;
using testing::pixelAt;
using testing::renderWidget;

// The 250 threshold per channel tolerates near-white antialiased edges without mistaking them for
// ink.
bool isWhite(const QColor& c) { return c.red() > 250 && c.green() > 250 && c.blue() > 250; }

// Every TEST_P of this suite runs once at scale 1.0 and once at scale 2.0, so probes in logical
// coordinates are checked at both device pixel densities.
class PanelViews : public ::testing::TestWithParam<qreal> {
protected:
    void SetUp() override { testing::panelTestApplication(); }
    qreal scale() const { return GetParam(); }
};

TEST_P(PanelViews, SeparatorKeepsItsHeightAndDrawsOnlyWhenVisible) {
    for (const bool visible : {true, false}) {
        SCOPED_TRACE(visible);
        // Built both with and without a visible line, because the widget keeps the same height
        // either way.
        PanelSeparator separator(visible);
        separator.resize(380, 1);
        const QImage image = renderWidget(separator, scale());
        EXPECT_EQ(separator.height(), 1);
        const QRectF line = PanelSeparator::lineRect(380);
        // The line is inset 14 on each side: 14 + 352 + 14 = 380.
        EXPECT_EQ(line, QRectF(14, 0, 352, 1));
        // The probe sits at the line's centre, x 190 and y 0.5. At scale 2 that is device pixel
        // (380, 1), so the floor in pixelAt never falls outside the line.
        EXPECT_EQ(!isWhite(pixelAt(image, line.center().x(), 0.5, scale())), visible);
        // The insets stay clear.
        EXPECT_TRUE(isWhite(pixelAt(image, 7, 0.5, scale())));
        EXPECT_TRUE(isWhite(pixelAt(image, 373, 0.5, scale())));
    }
}

TEST_P(PanelViews, FooterButtonsActOnClicksAndShortcutsAndHighlightTheirOwnShape) {
    int settings = 0;
    int quits = 0;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    // The footer's two callbacks count settings and quit requests, so each click and shortcut can
    // be checked by count.
    auto* footer = new PanelFooterView(PanelActions([&] { ++settings; }, [&] { ++quits; }));
    column->addWidget(footer);
    window.resize(380, footer->sizeHint().height());
    window.show();
    window.activateWindow();
    // The key clicks below are delivered only to an active window, so the test waits for
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(footer->settingsButton(), Qt::LeftButton);
    QTest::mouseClick(footer->quitButton(), Qt::LeftButton);
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(footer->settingsButton()->text(), QStringLiteral("Settings…"));
    EXPECT_EQ(footer->settingsButton()->accessibleName(), QStringLiteral("Settings…"));
    EXPECT_EQ(footer->quitButton()->accessibleName(), QStringLiteral("Quit"));
    // The buttons sit at the two ends, 6 in from the edges.
    EXPECT_EQ(footer->settingsButton()->geometry().left(), 6);
    // right() is inclusive, so 380 - 6 - 1 = 373 is the button's last column, leaving 6 columns at
    // the right edge.
    EXPECT_EQ(footer->quitButton()->geometry().right(), 380 - 6 - 1);

    // The keys reach the same actions while the window receives them.
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    // Each counter is now 2: one click plus one shortcut.
    EXPECT_EQ(settings, 2);
    EXPECT_EQ(quits, 2);

    // Hovered with motion reduced: the track fill hugs the button's rounded rectangle.
    Design::Motion::setReduceMotion(true);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(footer->quitButton(), &enter);
    Design::Motion::setReduceMotion(false);
    EXPECT_EQ(footer->quitButton()->hoverLevel(), 1);
    const QImage image = renderWidget(window, scale());
    const QRect q = footer->quitButton()->geometry();
    // Three pixels inside the button must be filled, and two pixels to its left must stay clear.
    EXPECT_FALSE(isWhite(pixelAt(image, q.left() + 3, q.center().y(), scale()))) << "inside the highlight";
    EXPECT_TRUE(isWhite(pixelAt(image, q.left() - 2, q.center().y(), scale()))) << "outside it";
    // The pixel at the button's very corner stays clear because the fill follows the rounded
    // corner.
    EXPECT_TRUE(isWhite(pixelAt(image, q.left() + 0.5, q.top() + 0.5, scale()))) << "the rounded corner";
}

TEST(PanelFooterButton, LayoutTable) {
    const auto l = PanelFooterButton::layout(40, 13, 10);
    EXPECT_EQ(l.size, QSizeF(72, 21));  // 8 + 10 + 6 + 40 + 8, 4 + 13 + 4
    // Worked through the layout: the symbol's y is (21 - 10) / 2 = 5.5, and the title's x is 8 +
    // 10 + 6 = 24.
    EXPECT_EQ(l.symbol, QRectF(8, 5.5, 10, 10));
    EXPECT_EQ(l.title, QRectF(24, 4, 40, 13));
}

// The dismiss callback passed to PanelActions writes into the same calls vector, so the order of
// dismiss and install is visible in one place.
class RecordingUpdates : public PanelUpdateSource {
public:
    const Observable<std::optional<PanelPendingUpdate>>& pending() const override { return pending_; }
    void installPending() override { calls.push_back("install"); }
    Observable<std::optional<PanelPendingUpdate>> pending_;
    std::vector<std::string> calls;
};

TEST(PanelUpdateRow, AClickAnywhereDismissesFirstThenInstalls) {
    PanelData data;
    RecordingUpdates updates;
    // Assigning to the Observable publishes an available update before the root view is built.
    updates.pending_ = PanelPendingUpdate{"2.4", "240", PanelPendingUpdate::Stage::available};
    PanelRootView root(*data.engine, *data.store, &updates,
                       PanelActions({}, {}, [&] { updates.calls.push_back("dismiss"); }));
    ASSERT_NE(root.updateRow(), nullptr);
    ASSERT_NE(root.updateSeparator(), nullptr);
    EXPECT_TRUE(root.updateSeparator()->isLineVisible());
    // Rendering shows the widget and lays it out, so the geometry checks below read real
    // positions.
    renderWidget(root, 1);
    EXPECT_EQ(root.updateRow()->geometry().top(), 0) << "the row comes first";
    EXPECT_EQ(root.updateRow()->accessibleDescription(), QStringLiteral("Opens the updater to install it"));
    // Hovered (motion reduced): the whole row takes the fill, corners included.
    Design::Motion::setReduceMotion(true);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(root.updateRow(), &enter);
    Design::Motion::setReduceMotion(false);
    const QImage hovered = renderWidget(*root.updateRow(), 1);
    EXPECT_FALSE(isWhite(pixelAt(hovered, 0.5, 0.5, 1)));
    EXPECT_FALSE(isWhite(pixelAt(hovered, hovered.width() - 0.5, 0.5, 1)));
    // The click lands 5 pixels from the row's right end, to show that the whole row responds and
    // not only its text.
    QTest::mouseClick(root.updateRow(), Qt::LeftButton, {}, QPoint(root.updateRow()->width() - 5, 5));
    EXPECT_EQ(updates.calls, (std::vector<std::string>{"dismiss", "install"}));

    // The stage changes: the texts follow at the next refresh; cleared, the row goes.
    updates.pending_ = PanelPendingUpdate{"2.4", "240", PanelPendingUpdate::Stage::ready};
    // The row is updated by the event loop, not at once, so events are processed before each
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(root.updateRow()->model().trailing, QStringLiteral("Restart"));
    updates.pending_ = std::nullopt;
    QCoreApplication::processEvents();
    EXPECT_EQ(root.updateRow(), nullptr);
    EXPECT_EQ(root.updateSeparator(), nullptr);
}

TEST(PanelUpdateRow, NoLabelOfThePanelHidesAnAmpersandOfTheFeedsVersion) {
    PanelData data;
    RecordingUpdates updates;
    // Qt treats & in button and label text as a mnemonic marker, so this version string tests that
    // no label swallows the ampersand.
    updates.pending_ = PanelPendingUpdate{"2.4 R&D", "240", PanelPendingUpdate::Stage::available};
    PanelRootView root(*data.engine, *data.store, &updates, PanelActions({}, {}, {}));
    renderWidget(root, 1);
    ASSERT_NE(root.updateRow(), nullptr);
    EXPECT_EQ(testing::labelsHidingAmpersands(&root), std::vector<std::string>());
    // shownLabel gives the text as displayed. Its equality with the model's headline shows the
    // ampersand survives on screen.
    EXPECT_EQ(testing::shownLabel(root.updateRow()->text()).toStdString(), root.updateRow()->model().headline.toStdString());
    EXPECT_TRUE(root.updateRow()->model().headline.contains(QStringLiteral("R&D")));
}

TEST(PanelUpdateRow, NoUpdaterNoRow) {
    PanelData data;
    // No update source is passed, so neither the row nor its separator is ever created.
    PanelRootView root(*data.engine, *data.store);
    EXPECT_EQ(root.updateRow(), nullptr);
    EXPECT_EQ(root.updateSeparator(), nullptr);
}

TEST(PanelModuleHeaderModel, TextsAndAccessibilityTable) {
    // measured has a reading, failed is left empty, and plug carries its own icon with state
    // emphasis.
    PanelSummary measured;
    measured.value = "42%";
    PanelSummary failed;
    struct Case {
        PanelModule module;
        PanelSummary summary;
        bool collapsed;
        QString icon;
        qreal angle;
        QString value;
        QString hint;
    };
    PanelSummary plug;
    plug.value = "AC";
    plug.icon = "powerplug";
    plug.emphasis = PanelSummary::Emphasis::state;
    // The rows cover the cases in turn: collapsed gives chevron 0 and Expand, expanded gives 90
    // and Collapse, the battery's summary icon replaces the module's, and a summary without a
    // reading gives an empty value.
    const Case cases[] = {
        {PanelModule::cpu, measured, true, QStringLiteral("cpu"), 0, QStringLiteral("42%"), QStringLiteral("Expand")},
        {PanelModule::cpu, measured, false, QStringLiteral("cpu"), 90, QStringLiteral("42%"), QStringLiteral("Collapse")},
        {PanelModule::battery, plug, true, QStringLiteral("powerplug"), 0, QStringLiteral("AC"), QStringLiteral("Expand")},
        {PanelModule::thermal, failed, true, QStringLiteral("thermometer.medium"), 0, QString(), QStringLiteral("Expand")},
    };
    for (const auto& c : cases) {
        // The last argument, 30, is the caption column width; these checks do not depend on it.
        const auto m = PanelModuleHeaderModel::make(c.module, c.summary, c.collapsed, 30);
        EXPECT_EQ(m.icon, c.icon);
        EXPECT_EQ(m.chevronAngle, c.angle);
        EXPECT_EQ(m.accessibilityLabel, QString::fromUtf8(label(c.module).data()));
        EXPECT_EQ(m.accessibilityValue, c.value);
        EXPECT_EQ(m.accessibilityHint, c.hint);
    }
}

TEST(PanelModuleHeaderModel, CaptionColumnLinesUpTheValuesTable) {
    const FixedTextMeasure title(6, 13);
    const FixedTextMeasure headline(11, 24);
    const FixedTextMeasure value(6, 13);
    const FixedTextMeasure caption(5, 12);
    // The second number of each measure is the line height the layout uses, as the height checks
    // at the end show with 13 and 24.
    const PanelModuleHeaderModel::Measures measures{title, headline, value, caption};
    const auto header = [&](std::optional<std::string> v, std::optional<std::string> c, qreal column,
                            PanelSummary::Emphasis e = PanelSummary::Emphasis::measurement) {
        PanelSummary s;
        s.value = std::move(v);
        s.caption = std::move(c);
        s.emphasis = e;
        return PanelModuleHeaderModel::make(PanelModule::memory, s, true, column).layout(380, measures);
    };
    struct Case {
        const char* name;
        PanelModuleHeaderModel::Layout layout;
        qreal valueRight;
        bool hasCaption;
    };
    // Worked: 380 - 14 - 40 - 4 = 322 for the value's right edge, with a 14 inset, the 40 caption
    // column and a gap of 4. With column 0 the value ends at 366.
    const Case cases[] = {
        {"caption present", header("8.0 GB", "used", 40), 380 - 14 - 40 - 4, true},
        {"no caption: the column is still reserved", header("42%", std::nullopt, 40), 380 - 14 - 40 - 4, true},
        {"state emphasis in the same column", header("Radeon", std::nullopt, 40, PanelSummary::Emphasis::state),
         380 - 14 - 40 - 4, true},
        {"no caption column at all", header("42%", std::nullopt, 0), 380 - 14, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.layout.value.right(), c.valueRight);
        // A reserved column gives a non-empty caption rectangle even when the summary has no
        // caption.
        EXPECT_EQ(!c.layout.caption.isEmpty(), c.hasCaption);
        EXPECT_EQ(c.layout.chevron.left(), 14);
        EXPECT_EQ(c.layout.highlight.left(), 6);
        EXPECT_EQ(c.layout.highlight.right(), 380 - 6);
    }
    // A header without a reading is as high as its title; with a headline, as the headline.
    EXPECT_EQ(header(std::nullopt, std::nullopt, 40).height, 13);
    EXPECT_EQ(header("42%", std::nullopt, 40).height, 24);
    EXPECT_TRUE(header(std::nullopt, std::nullopt, 40).value.isEmpty());
}

TEST_P(PanelViews, HeaderHighlightIsSuppressedWhileADisclosureRuns) {
    PanelModuleHeader header;
    PanelSummary s;
    s.value = "42%";
    header.setModel(PanelModuleHeaderModel::make(PanelModule::cpu, s, true, 0));
    header.resize(380, header.sizeHint().height());
    Design::Motion::setReduceMotion(true);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&header, &enter);
    Design::Motion::setReduceMotion(false);
    const qreal y = header.height() / 2.0;
    // While a disclosure runs the highlight level is forced to 0, even though the pointer is
    // inside.
    header.setDisclosureInProgress(true);
    EXPECT_EQ(header.highlightLevel(), 0);
    EXPECT_TRUE(isWhite(pixelAt(renderWidget(header, scale()), 10, y, scale())));
    // Clearing the flag brings the highlight back at once, because the hover from the enter event
    // is still recorded.
    header.setDisclosureInProgress(false);  // the pointer is still there: it shows now
    EXPECT_EQ(header.highlightLevel(), 1);
    const QImage image = renderWidget(header, scale());
    // x 10 lies 4 inside the highlight, which begins at 6; x 3 lies in the clear inset.
    EXPECT_FALSE(isWhite(pixelAt(image, 10, y, scale()))) << "inside, 4 in from the highlight's edge";
    EXPECT_TRUE(isWhite(pixelAt(image, 3, y, scale()))) << "the 6-pixel inset stays clear";
    EXPECT_EQ(PanelAccessibility::value(&header), QStringLiteral("42%"));
    EXPECT_EQ(header.accessibleDescription(), QStringLiteral("Expand"));
}

TEST_P(PanelViews, HeaderValueRollsToItsNewReadingAndIsSpokenAtOnce) {
    const auto model = [](const char* value, PanelSummary::Emphasis emphasis = PanelSummary::Emphasis::measurement) {
        PanelSummary s;
        s.value = value;
        s.emphasis = emphasis;
        return PanelModuleHeaderModel::make(PanelModule::cpu, s, true, 0);
    };
    struct Case {
        const char* name;
        bool reduceMotion;
        PanelSummary::Emphasis emphasis;  // of the new reading
        bool rolls;
    };
    const Case cases[] = {
        {"a new reading rolls", false, PanelSummary::Emphasis::measurement, true},
        {"not with reduced motion", true, PanelSummary::Emphasis::measurement, false},
        {"a change of style shows the new text at once", false, PanelSummary::Emphasis::state, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelModuleHeader header;
        // The header is shown offscreen so it is visible without opening a window on the screen.
        header.setAttribute(Qt::WA_DontShowOnScreen);
        header.setModel(model("41%"));
        header.resize(380, header.sizeHint().height());
        header.show();
        // Reduced motion is set only around this setModel, because the choice to roll is made when
        // the new model arrives.
        Design::Motion::setReduceMotion(c.reduceMotion);
        header.setModel(model("42%", c.emphasis));
        Design::Motion::setReduceMotion(false);
        ASSERT_NE(header.valueText(), nullptr);
        EXPECT_EQ(header.valueText()->isRolling(), c.rolls);
        EXPECT_EQ(header.valueText()->text(), QStringLiteral("42%"));
        // The accessible value changes immediately, even while the drawn value is still mid-roll.
        EXPECT_EQ(PanelAccessibility::value(&header), QStringLiteral("42%"));  // spoken at once
        if (c.rolls) {
            // Mid-roll the value's line holds ink; at the end the roll is over.
            auto* animation = header.valueText()->animation();
            // Jumping to half the animation's duration gives a mid-roll frame to probe.
            animation->setCurrentTime(animation->duration() / 2);
            const auto value = header.currentLayout().value;
            const QImage image = renderWidget(header, scale());
            bool ink = false;
            // The scan moves across the value's rectangle in half steps along its centre line and
            // stops at the first inked sample.
            for (qreal x = value.left(); x < value.right() && !ink; x += 0.5)
                ink = !isWhite(pixelAt(image, x, value.center().y(), scale()));
            EXPECT_TRUE(ink);
            animation->setCurrentTime(animation->duration());
            EXPECT_FALSE(header.valueText()->isRolling());
        }
    }
}

// Runs every PanelViews test once at scale 1.0 and once at scale 2.0.
INSTANTIATE_TEST_SUITE_P(Scales, PanelViews, ::testing::Values(1.0, 2.0));

// A frame of a rolling value repaints part of the header; whatever part it is,
// it must come out as in a paint of the whole header.
TEST_P(PanelViews, APartialRepaintDrawsWhatAWholeOneDrawsThere) {
    PanelSummary s;
    s.value = "159 MB";
    s.caption = "used";
    PanelModuleHeader header;
    header.setModel(PanelModuleHeaderModel::make(PanelModule::memory, s, true, 30));
    header.resize(380, header.sizeHint().height());
    // The reference image: the whole header at this scale over white.
    const QImage whole = renderWidget(header, scale());
    const auto l = header.currentLayout();
    const qreal h = header.height();
    // Each named part is one region a partial repaint might cover. The bands added below tile the
    // value's and the caption's columns every 3 pixels.
    std::vector<std::pair<std::string, QRectF>> parts = {
        {"the value's line", QRectF(l.value.left(), l.value.top(), l.value.width(), l.value.height())},
        {"the value's last column and a little more", QRectF(l.value.right() - 8, 0, 12, h)},
        {"the caption's column", l.caption},
        {"the title", l.title},
        {"a band across everything", QRectF(0, h / 2 - 2, header.width(), 4)},
    };
    // Thin bands down the value's and the caption's columns: each that holds ink holds it all.
    for (qreal y = 0; y < h; y += 3) {
        parts.emplace_back("value band at " + std::to_string(y), QRectF(l.value.left(), y, l.value.width(), 3));
        parts.emplace_back("caption band at " + std::to_string(y), QRectF(l.caption.left(), y, l.caption.width(), 3));
    }
    for (const auto& [name, part] : parts) {
        SCOPED_TRACE(name);
        // Each part is widened to whole pixels and clipped to the header. Part of a band may fall
        // outside the header, but none may be empty.
        const QRect area = part.toAlignedRect().intersected(header.rect());
        ASSERT_FALSE(area.isEmpty());
        QImage image(header.size() * scale(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale());
        image.fill(Qt::white);
        // The region is rendered at its own position over a fresh white image, so its pixels line
        // up with the same coordinates in the whole image.
        header.render(&image, area.topLeft(), QRegion(area), QWidget::DrawChildren);  // in place
        int differing = 0;
        // The comparison covers only the rendered area, converted to device pixels. At scale 2, a
        // 3-pixel band becomes 6 rows.
        const QRect device(area.topLeft() * scale(), area.size() * scale());
        for (int y = device.top(); y <= device.bottom(); ++y)
            for (int x = device.left(); x <= device.right(); ++x)
                if (image.pixel(x, y) != whole.pixel(x, y)) ++differing;
        EXPECT_EQ(differing, 0);
    }
}

// Shown on the (offscreen) screen, so that updates arrive as paint events.
TEST(PanelModuleHeaderRepaint, ANewValueOfTheSameWidthRepaintsOnlyItsLine) {
    testing::panelTestApplication();
    // Motion is enabled so the new value rolls; the assertion below depends on it.
    Design::Motion::setReduceMotion(false);
    const auto model = [](const QString& value, const QString& title = QStringLiteral("CPU")) {
        PanelSummary s;
        s.value = value.toStdString();
        auto m = PanelModuleHeaderModel::make(PanelModule::cpu, s, true, 0);
        m.title = title;
        return m;
    };
    // Two readings as wide as each other in the header's value font.
    const FontTextMeasure headline(Design::Text::headline());
    const QString first = QStringLiteral("40%");
    QString second;
    // Picks the first candidate whose width in the real headline font rounds up to the same whole
    // pixel count as 40%. A change of width would repaint more than the value's line.
    for (const char* candidate : {"42%", "43%", "45%", "48%", "50%", "60%", "80%"}) {
        if (std::ceil(headline.width(QString::fromLatin1(candidate))) == std::ceil(headline.width(first))) {
            second = QString::fromLatin1(candidate);
            break;
        }
    }
    // If no candidate matches in this font, the test stops here, since the repaint check would not
    // apply.
    ASSERT_FALSE(second.isEmpty());

    PanelModuleHeader header;
    header.setModel(model(first));
    header.resize(380, header.sizeHint().height());
    PaintRegions regions;
    // The filter is installed before show, so the first exposure's paints are recorded as well.
    header.installEventFilter(&regions);
    header.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&header));
    QCoreApplication::processEvents();
    ASSERT_FALSE(regions.painted.isEmpty());

    // The region is cleared, so only the paints caused by the new value are collected.
    regions.painted = QRegion();
    header.setModel(model(second));
    ASSERT_TRUE(header.valueText()->isRolling());
    QCoreApplication::processEvents();
    const auto l = header.currentLayout();
    EXPECT_FALSE(regions.painted.isEmpty()) << "the roll's first frame";
    EXPECT_FALSE(regions.painted.intersects(l.title.toAlignedRect())) << "the title stays as drawn";
    EXPECT_FALSE(regions.painted.intersects(l.chevron.toAlignedRect()));

    // Anything else that changes repaints the whole header.
    regions.painted = QRegion();
    // Changing the title changes something other than the value, so the paint must cover the
    // title's rectangle from the earlier layout.
    header.setModel(model(first, QStringLiteral("Processor")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(regions.painted.contains(l.title.toAlignedRect()));
}



TEST(PanelRootView, SeparatorsCaptionColumnAndHeightFollowTheArrangement) {
    testing::panelTestApplication();
    PanelData data;
    data.expandOnly(std::nullopt);
    PanelRootView root(*data.engine, *data.store);
    renderWidget(root, 1);
    // Separators are indexed by module position, 1 to 8. With every module collapsed all eight
    // exist but draw no line.
    for (size_t p = 1; p <= 8; ++p) {
        ASSERT_NE(root.separatorBefore(p), nullptr);
        EXPECT_FALSE(root.separatorBefore(p)->isLineVisible());
        EXPECT_EQ(root.separatorBefore(p)->height(), 1) << "transparent, still 1 high";
    }
    // The collapsed height, kept to compare with the height after disk opens.
    const int collapsedHeight = root.sizeHint().height();
    EXPECT_EQ(root.width(), 380);
    EXPECT_GT(root.captionColumnWidth(), 0) << "the nominal machine has captions";
    // Every header shares the column: the values end at the same place.
    std::optional<qreal> valueRight;
    for (PanelModule m : allCases<PanelModule>()) {
        auto* header = root.moduleView(m)->header();
        EXPECT_EQ(header->model().captionColumnWidth, root.captionColumnWidth());
        if (!header->model().value) continue;
        const qreal right = header->currentLayout().value.right();
        if (valueRight) {
            EXPECT_DOUBLE_EQ(right, *valueRight) << rawValue(m);
        }
        valueRight = right;
    }

    data.expandOnly(PanelModule::disk);  // position 4
    QCoreApplication::processEvents();
    for (size_t p = 1; p <= 8; ++p)
        EXPECT_EQ(root.separatorBefore(p)->isLineVisible(), p == 4 || p == 5) << "position " << p;
    EXPECT_GT(root.sizeHint().height(), collapsedHeight);
    EXPECT_EQ(root.moduleView(PanelModule::disk)->detailKind(), PanelModuleView::DetailKind::content);
    EXPECT_EQ(root.moduleView(PanelModule::cpu)->detailKind(), PanelModuleView::DetailKind::none);
}

TEST(PanelRootView, LayoutOverrideAndOriginDecideWhileADisclosureRuns) {
    testing::panelTestApplication();
    PanelData data;
    data.expandOnly(PanelModule::memory);
    PanelLayoutState layout;
    PanelRootView root(*data.engine, *data.store);
    // From here the root reads its collapsed set through the layout state instead of only through
    // the store.
    root.setLayoutState(&layout);
    EXPECT_TRUE(root.separatorBefore(1)->isLineVisible());
    layout.disclosureOrigin = data.store->settings().panel.collapsedModules;
    PanelModuleSet toDisk = PanelSettings::defaultCollapsed();
    toDisk.erase(PanelModule::disk);
    // Setting the override takes effect in the same call, so the checks that follow need no event
    // processing.
    layout.collapsedModulesOverride = toDisk;  // synchronous: no event loop needed
    // While an origin is set, no separator line is drawn, even though the override has opened
    // disk.
    for (size_t p = 1; p <= 8; ++p) EXPECT_FALSE(root.separatorBefore(p)->isLineVisible()) << p;
    EXPECT_EQ(root.moduleView(PanelModule::disk)->detailKind(), PanelModuleView::DetailKind::content);
    layout.disclosureOrigin = std::nullopt;
    // Once the origin is cleared, the override alone decides, and the separator before disk's
    // position is drawn.
    EXPECT_TRUE(root.separatorBefore(4)->isLineVisible());
    // The header's chevron follows the override too.
    EXPECT_EQ(root.moduleView(PanelModule::disk)->header()->model().chevronAngle, 90);
    EXPECT_EQ(root.moduleView(PanelModule::memory)->header()->model().chevronAngle, 0);
    // Detaches the layout state before the end of scope.
    root.setLayoutState(nullptr);
}

TEST(PanelRootView, HeaderClickGoesToTheLayoutCallbackOrElseStoresTheToggle) {
    testing::panelTestApplication();
    PanelData data;
    data.expandOnly(std::nullopt);
    PanelRootView root(*data.engine, *data.store);
    renderWidget(root, 1);
    // The preview: no layout state, the store is toggled directly.
    QTest::mouseClick(root.moduleView(PanelModule::gpu)->header(), Qt::LeftButton);
    PanelModuleSet onlyGPU = PanelSettings::defaultCollapsed();
    onlyGPU.erase(PanelModule::gpu);
    EXPECT_EQ(data.store->settings().panel.collapsedModules, onlyGPU);
    QTest::mouseClick(root.moduleView(PanelModule::gpu)->header(), Qt::LeftButton);
    EXPECT_EQ(data.store->settings().panel.collapsedModules, PanelSettings::defaultCollapsed());

    // With a layout state, its callback takes the click and the store is left alone.
    PanelLayoutState layout;
    std::vector<PanelModule> asked;
    // The callback records the modules it is asked to toggle, so a single click must produce
    // exactly one entry.
    layout.toggleModule = [&](PanelModule m) { asked.push_back(m); };
    root.setLayoutState(&layout);
    renderWidget(root, 1);
    QTest::mouseClick(root.moduleView(PanelModule::system)->header(), Qt::LeftButton);
    EXPECT_EQ(asked, std::vector<PanelModule>{PanelModule::system});
    EXPECT_EQ(data.store->settings().panel.collapsedModules, PanelSettings::defaultCollapsed());
    root.setLayoutState(nullptr);
}

TEST(PanelModuleView, CollapsedModuleWithoutAReadingShowsItsNote) {
    testing::panelTestApplication();
    // The pending fixture carries no readings, so every module shows the same note instead of its
    // content.
    PanelData data(SnapshotFixtures::pending());
    data.expandOnly(std::nullopt);
    PanelRootView root(*data.engine, *data.store);
    for (PanelModule m : allCases<PanelModule>()) {
        auto* view = root.moduleView(m);
        EXPECT_EQ(view->detailKind(), PanelModuleView::DetailKind::note) << rawValue(m);
        ASSERT_NE(view->detail(), nullptr);
        // qobject_cast yields null when the detail holds something other than an UnavailableNote,
        // which the assertion then catches.
        auto* note = qobject_cast<UnavailableNote*>(view->detail()->content());
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(), QStringLiteral("Collecting…"));
        EXPECT_FALSE(view->header()->model().value.has_value());
        EXPECT_EQ(PanelAccessibility::value(view->header()), QString());
    }
}

TEST(PanelModuleView, AnimatedOpeningRevealsFromZeroAndClosingRemovesAfterwards) {
    testing::panelTestApplication();
    PanelData data;
    PanelLayoutState layout;
    // The view is built directly with a placeholder detail hook, without a root view.
    PanelModuleView view(PanelModule::cpu, *data.engine, *data.store, &layout, PanelDetailHook::placeholder());
    PanelModuleView::State state;
    state.isCollapsed = true;
    // Applying without a motion changes state at once; collapsed, there is no detail widget.
    view.apply(state, std::nullopt);
    EXPECT_EQ(view.detail(), nullptr);
    state.isCollapsed = false;
    // With the disclosure motion, the detail is created and starts its reveal below full, so the
    // fraction is under 1.
    view.apply(state, Design::Motion::disclosure());
    ASSERT_NE(view.detail(), nullptr);
    EXPECT_TRUE(view.detail()->isAnimating());
    EXPECT_LT(view.detail()->fraction(), 1);
    state.isCollapsed = true;
    // A collapse without motion removes the detail at once, even in the middle of the opening
    // animation.
    view.apply(state, std::nullopt);  // a silent change jumps
    EXPECT_EQ(view.detail(), nullptr);
}

}  // namespace
}  // namespace corvane
