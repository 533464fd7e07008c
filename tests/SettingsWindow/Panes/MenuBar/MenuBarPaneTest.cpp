// The Menu Bar pane: its list edits, restyles and words as tables, the preview
// strip's width, overflow and spoken value, then the pane offscreen over a real
// store: the rules of its checkboxes and buttons, greying while hidden, rows
// reordered by synthetic drag-and-drop events, with foreign text refused, and the
// pane worked from the keyboard alone: its Tab stops, and the row controls' keys.
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/Design/AccessibleValue.h"
#include "CorvaneUI/Design/SymbolView.h"
#include "CorvaneUI/MenuBar/MenuBarContentView.h"
#include "CorvaneUI/Services/MetricAvailability.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControls.h"
#include "CorvaneUI/SettingsWindow/Panes/MenuBar/MenuBarPane.h"
#include "CorvaneUI/SettingsWindow/Panes/MenuBar/MenuBarPaneModel.h"
#include "CorvaneUI/SettingsWindow/Panes/MenuBar/MenuBarPreviewMetrics.h"
#include "CorvaneUI/SettingsWindow/Panes/MenuBar/MenuBarPreviewStrip.h"
#include "tests/SettingsWindow/SettingsStoreRig.h"
#include "tests/SettingsWindow/TabChain.h"
#include "tests/Support/LabelTexts.h"

namespace corvane {
namespace {

using Metric = MenuBarMetric;
using Style = MenuBarDisplayStyle;

// Gives each small number its own identifier by writing it into the last byte only, so numbers 0
// to 255 stay distinct and `order` can read them back from that same byte.
UUID idOf(int n) {
    UUID id;
    id.bytes[15] = static_cast<uint8_t>(n);
    return id;
}

// Builds a readout that is shown and has its caption on, in the text style unless told otherwise;
// `idOf(n)` makes the identifier, so `n` is what `order` reports for it.
MenuBarItemConfig readout(int n, Metric metric, bool enabled = true, Style style = Style::text) {
    return MenuBarItemConfig{.id = idOf(n), .metric = metric, .style = style, .isEnabled = enabled, .showsCaption = true};
}

// A, B, C, D: four readouts told apart by identifier.
MenuBarPaneModel::Items fourReadouts() {
    // The numbers 1 to 4 stand for A to D, so an untouched list reads {1, 2, 3, 4} through
    // `order`.
    return {readout(1, Metric::cpuUsage), readout(2, Metric::memoryUsage), readout(3, Metric::gpuUsage),
            readout(4, Metric::uptime)};
}

// Reduces a list to the last identifier byte of each readout, in list order. The expectations can
// then be written as short integer vectors such as {2, 3, 1, 4}.
std::vector<int> order(const MenuBarPaneModel::Items& items) {
    std::vector<int> ids;
    for (const auto& item : items) ids.push_back(item.id.bytes[15]);
    return ids;
}

// The nominal snapshot with desktop power in place of its own. The add-menu and badge checks below
// show that this leaves the battery metric unavailable.
SystemSnapshot withoutBattery() {
    SystemSnapshot snapshot = SnapshotFixtures::nominal();
    snapshot.power = SnapshotFixtures::desktopPower();
    return snapshot;
}

// MARK: the list edits

TEST(MenuBarPaneModelTest, TheLastEnabledReadoutIsTheOnlyEnabledOne) {
    // `last` is the identifier `lastEnabledItem` must report. It is empty both when no readout is
    // enabled and when two or more are, so only a single enabled readout counts as the last.
    const struct {
        const char* name;
        MenuBarPaneModel::Items items;
        std::optional<UUID> last;
    } cases[] = {
        {"one of two enabled", {readout(1, Metric::cpuUsage), readout(2, Metric::uptime, false)}, idOf(1)},
        {"two enabled", {readout(1, Metric::cpuUsage), readout(2, Metric::uptime)}, std::nullopt},
        {"none enabled", {readout(1, Metric::cpuUsage, false)}, std::nullopt},
        {"the second of three", {readout(1, Metric::cpuUsage, false), readout(2, Metric::uptime),
                                 readout(3, Metric::battery, false)}, idOf(2)},
    };
    // Both queries must agree: `isLastEnabled` is true for exactly the identifier in `last`, and
    // false for every readout when `last` is empty.
    for (const auto& c : cases) {
        EXPECT_EQ(MenuBarPaneModel::lastEnabledItem(c.items), c.last) << c.name;
        for (const auto& item : c.items)
            EXPECT_EQ(MenuBarPaneModel::isLastEnabled(c.items, item.id), c.last && *c.last == item.id) << c.name;
    }
}

TEST(MenuBarPaneModelTest, AddingAppendsTheMetricInItsFirstStyleShownWithItsCaption) {
    // Each metric paired with the style a newly added readout of it must take. The battery starts
    // as the battery indicator, and every other metric listed here starts as text.
    const struct {
        Metric metric;
        Style style;
    } cases[] = {
        {Metric::battery, Style::battery}, {Metric::cpuUsage, Style::text}, {Metric::uptime, Style::text},
        {Metric::networkThroughput, Style::text},
    };
    // Each case starts from a fresh A to D list, so the size of five and the order {1, 2, 3, 4, 9}
    // show that `add` appends at the end and leaves the others in place.
    for (const auto& c : cases) {
        MenuBarPaneModel::Items items = fourReadouts();
        MenuBarPaneModel::add(items, c.metric, idOf(9));
        ASSERT_EQ(items.size(), 5u);
        // Positional order of the initializer: identifier, metric, style, shown, caption shown, so
        // the new readout is both shown and captioned.
        EXPECT_EQ(items.back(), (MenuBarItemConfig{idOf(9), c.metric, c.style, true, true})) << label(c.metric);
        EXPECT_EQ(order(items), (std::vector<int>{1, 2, 3, 4, 9}));
    }
}

TEST(MenuBarPaneModelTest, RemovingTakesEveryReadoutWithTheIdentifierButNeverTheLast) {
    // `removed` is the number given to `idOf`. The cases show that every readout with that
    // identifier goes: the repeated 1 leaves only {2}. An absent identifier changes nothing, and a
    // lone readout is kept.
    const struct {
        const char* name;
        MenuBarPaneModel::Items items;
        int removed;
        std::vector<int> left;
    } cases[] = {
        {"a middle one", fourReadouts(), 2, {1, 3, 4}},
        {"a repeated identifier", {readout(1, Metric::cpuUsage), readout(2, Metric::uptime), readout(1, Metric::battery)},
         1, {2}},
        {"one that is gone", fourReadouts(), 7, {1, 2, 3, 4}},
        {"the only readout", {readout(1, Metric::cpuUsage)}, 1, {1}},
    };
    // Each case edits its own copy, so one case's removal never leaks into the next.
    for (const auto& c : cases) {
        MenuBarPaneModel::Items items = c.items;
        MenuBarPaneModel::remove(items, idOf(c.removed));
        EXPECT_EQ(order(items), c.left) << c.name;
    }
}

TEST(MenuBarPaneModelTest, MovingByOneSwapsWithTheNeighbourInsideTheList) {
    // `offset` is -1 to move up or +1 to move down. A move that would leave the list, or that
    // names an absent readout, leaves the order as it was.
    const struct {
        int id;
        int offset;
        std::vector<int> result;
    } cases[] = {
        {1, -1, {1, 2, 3, 4}},  // the first cannot move up
        {4, +1, {1, 2, 3, 4}},  // the last cannot move down
        {2, +1, {1, 3, 2, 4}},
        {3, -1, {1, 3, 2, 4}},
        {1, +1, {2, 1, 3, 4}},
        {4, -1, {1, 2, 4, 3}},
        {7, +1, {1, 2, 3, 4}},  // gone
    };
    for (const auto& c : cases) {
        MenuBarPaneModel::Items items = fourReadouts();
        MenuBarPaneModel::move(items, idOf(c.id), c.offset);
        EXPECT_EQ(order(items), c.result) << c.id << " by " << c.offset;
    }
}

// `expected[source][target]` is the order after the readout at `source` is dropped on row
// `target`. The dropped readout leaves its place and takes the target index. For example, A on row
// 2 gives {2, 3, 1, 4}, and D on row 1 gives {1, 4, 2, 3}.
TEST(MenuBarPaneModelTest, ADroppedReadoutTakesTheTargetRowsPlace) {
    // Every readout of A, B, C, D dropped on every row.
    const std::vector<std::vector<std::vector<int>>> expected{
        {{1, 2, 3, 4}, {2, 1, 3, 4}, {2, 3, 1, 4}, {2, 3, 4, 1}},
        {{2, 1, 3, 4}, {1, 2, 3, 4}, {1, 3, 2, 4}, {1, 3, 4, 2}},
        {{3, 1, 2, 4}, {1, 3, 2, 4}, {1, 2, 3, 4}, {1, 2, 4, 3}},
        {{4, 1, 2, 3}, {1, 4, 2, 3}, {1, 2, 4, 3}, {1, 2, 3, 4}},
    };
    // All sixteen pairs are tried. The diagonal must report no move and leave the list unchanged.
    for (size_t source = 0; source < 4; ++source) {
        for (size_t target = 0; target < 4; ++target) {
            MenuBarPaneModel::Items items = fourReadouts();
            // The payload is the identifier's string form, the same text a dragged row carries in
            // the pane checks further down.
            const std::string payload = items[source].id.uuidString();
            const bool moved = MenuBarPaneModel::moveDropped(items, payload, target);
            // `moveDropped` returns true only when the order really changed, which is when the
            // source and target rows differ.
            EXPECT_EQ(moved, source != target) << source << " on " << target;
            EXPECT_EQ(order(items), expected[source][target]) << source << " on " << target;
        }
    }
}

TEST(MenuBarPaneModelTest, ADropThatNamesNoReadoutIsRefusedAndChangesNothing) {
    // The same identifier text with every character lower-cased. It must still name readout B, so
    // the payload is matched without regard to letter case.
    const std::string known = idOf(2).uuidString();
    std::string lowerCase = known;
    for (char& c : lowerCase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Payloads that must be refused, with one that must be taken. Surrounding spaces are not
    // trimmed, B is already on row 1 so dropping it there is no move, and row 4 lies past the four
    // rows.
    const struct {
        const char* name;
        std::string text;
        size_t target;
        bool moved;
    } cases[] = {
        {"foreign text", "Hello from another program", 0, false},
        {"an empty text", "", 0, false},
        {"a file address", "file:///etc/passwd", 1, false},
        {"an identifier not in the list", idOf(8).uuidString(), 0, false},
        {"an identifier with spaces", " " + known + " ", 0, false},
        {"its own row", known, 1, false},
        {"a row beyond the list", known, 4, false},
        {"lower-case digits name the same readout", lowerCase, 0, true},
    };
    // When a drop is refused, the whole list must equal a fresh A to D list, item by item and not
    // just by order.
    for (const auto& c : cases) {
        MenuBarPaneModel::Items items = fourReadouts();
        EXPECT_EQ(MenuBarPaneModel::moveDropped(items, c.text, c.target), c.moved) << c.name;
        if (!c.moved) {
            EXPECT_EQ(items, fourReadouts()) << c.name;
        }
    }
}

// MARK: restyling and words

TEST(MenuBarPaneModelTest, ANewMetricKeepsTheStyleItOffersElseTakesItsFirst) {
    // `setMetric` keeps the current style when the new metric offers it and otherwise falls back
    // to that metric's first style. For example, a bar moved from CPU usage to CPU temperature
    // becomes text, while a bar moved to memory usage stays a bar.
    const struct {
        Style style;
        Metric from, to;
        Style result;
    } cases[] = {
        {Style::bar, Metric::cpuUsage, Metric::cpuTemperature, Style::text},
        {Style::bar, Metric::cpuUsage, Metric::memoryUsage, Style::bar},
        {Style::graph, Metric::cpuUsage, Metric::uptime, Style::text},
        {Style::graph, Metric::cpuUsage, Metric::battery, Style::graph},
        {Style::battery, Metric::battery, Metric::cpuUsage, Style::text},
        {Style::statusDot, Metric::networkThroughput, Metric::networkUpload, Style::text},
        {Style::iconAndText, Metric::diskFree, Metric::fanSpeed, Style::iconAndText},
        {Style::text, Metric::cpuUsage, Metric::battery, Style::text},
    };
    // The caption is switched off first, so any reset back to on by `setMetric` would show up. The
    // identifier must survive the change too.
    for (const auto& c : cases) {
        MenuBarItemConfig item = readout(1, c.from, true, c.style);
        item.showsCaption = false;
        MenuBarPaneModel::setMetric(item, c.to);
        EXPECT_EQ(item.metric, c.to);
        EXPECT_EQ(item.style, c.result) << label(c.style) << " " << label(c.from) << " → " << label(c.to);
        EXPECT_FALSE(item.showsCaption);
        EXPECT_EQ(item.id, idOf(1));
    }
}

// The title quotes the caption for the metric and says where it sits: "beside the bar" for the
// compact bar, "above the value" otherwise. The quoted caption can change with the style as well,
// as memory pressure shows "PRS" as a bar and "PRESS" as a graph.
TEST(MenuBarPaneModelTest, TheCaptionToggleNamesTheCaptionAndWhereItSits) {
    const struct {
        Metric metric;
        Style style;
        const char* title;
    } cases[] = {
        {Metric::cpuUsage, Style::text, "Show \"CPU\" above the value"},
        {Metric::cpuUsage, Style::bar, "Show \"CPU\" beside the bar"},
        {Metric::memoryPressure, Style::bar, "Show \"PRS\" beside the bar"},
        {Metric::memoryPressure, Style::graph, "Show \"PRESS\" above the value"},
        {Metric::networkThroughput, Style::text, "Show \"Network (Up & Down)\" above the value"},
        {Metric::diskActivity, Style::textAndGraph, "Show \"Disk Activity\" above the value"},
        {Metric::networkDownload, Style::text, "Show \"NET ↓\" above the value"},
    };
    // Every readout here is shown, so only the metric and the style drive the title.
    for (const auto& c : cases) EXPECT_EQ(MenuBarPaneModel::captionToggleTitle(readout(1, c.metric, true, c.style)), c.title);
}

TEST(MenuBarPaneModelTest, RowsSpeakTheirStateAndStyleAndExplainDisabledControls) {
    // The spoken value is "Shown" or "Hidden" followed by the style's label.
    EXPECT_EQ(MenuBarPaneModel::rowAccessibilityValue(readout(1, Metric::cpuUsage, true, Style::textAndGraph)),
              "Shown, Text & Graph style");
    EXPECT_EQ(MenuBarPaneModel::rowAccessibilityValue(readout(1, Metric::battery, false, Style::battery)),
              "Hidden, Battery Indicator style");
    // A second argument of true means this is the last shown readout, so the help explains why the
    // checkbox is locked instead of what it does.
    EXPECT_EQ(MenuBarPaneModel::enableHelp(readout(1, Metric::cpuUsage), true),
              "At least one readout must stay visible so the status strip remains clickable.");
    EXPECT_EQ(MenuBarPaneModel::enableHelp(readout(1, Metric::uptime), false), "Show Uptime in the status strip");
    // A count of one readout means the last readout is left, so the help says it cannot be
    // removed. With two readouts the help says what the button does.
    EXPECT_EQ(MenuBarPaneModel::removeHelp(Metric::uptime, 1), "The last readout cannot be removed.");
    EXPECT_EQ(MenuBarPaneModel::removeHelp(Metric::uptime, 2), "Remove Uptime from the status strip");
    EXPECT_EQ(MenuBarPaneModel::removeLabel(Metric::fanSpeed), "Remove Fan Speed");
    EXPECT_EQ(MenuBarPaneModel::enableLabel(Metric::fanSpeed), "Show Fan Speed");
    EXPECT_EQ(MenuBarPaneModel::metricMenuLabel(Metric::gpuUsage), "GPU Usage metric");
    EXPECT_EQ(MenuBarPaneModel::styleMenuLabel(Metric::gpuUsage), "GPU Usage display style");
}

TEST(MenuBarPaneModelTest, TheAddMenuOffersEveryMetricAndMarksThoseUnavailableHere) {
    // One add-menu list is built from a machine with a battery and one from a machine without, to
    // compare how the battery entry is titled.
    const auto withBattery = MenuBarPaneModel::addEntries(MetricAvailability{SnapshotFixtures::nominal()});
    const auto without = MenuBarPaneModel::addEntries(MetricAvailability{withoutBattery()});
    // There is one entry per metric, in the order of `allCases`, on either machine.
    ASSERT_EQ(withBattery.size(), allCases<Metric>().size());
    ASSERT_EQ(without.size(), allCases<Metric>().size());
    for (size_t i = 0; i < without.size(); ++i) {
        const Metric metric = allCases<Metric>()[i];
        EXPECT_EQ(without[i].metric, metric);
        const std::string name(label(metric));
        // An entry is marked unavailable exactly when `MetricAvailability` has a note for its
        // metric. Entries stay in the list and change only in title.
        const bool unavailable = MetricAvailability{withoutBattery()}.note(metric).has_value();
        EXPECT_EQ(without[i].title, unavailable ? name + " (unavailable here)" : name);
    }
    // Indexing by the enum's value works here because the entries follow `allCases` order, which
    // this code treats as matching the enum values.
    EXPECT_EQ(without[static_cast<size_t>(Metric::battery)].title, "Battery (unavailable here)");
    EXPECT_EQ(withBattery[static_cast<size_t>(Metric::battery)].title, "Battery");
}

TEST(MenuBarPaneModelTest, ThePreviewDrawsTheEnabledReadoutsInOrderNeverStale) {
    // `qtTestApplication` is called first, as in every check here that builds render models or
    // widgets.
    qtTestApplication();
    Settings settings;
    settings.menuBar.items = {readout(1, Metric::cpuUsage), readout(2, Metric::uptime, false),
                              readout(3, Metric::gpuUsage)};
    const MenuBarRenderModel model =
        MenuBarPaneModel::previewModel(settings, SnapshotFixtures::nominal(), SnapshotFixtures::history(60, 1));
    // The hidden uptime readout is left out, so the two drawn items are readouts 1 and 3, in their
    // list order.
    ASSERT_EQ(model.items.size(), 2u);
    EXPECT_EQ(model.items[0].id, idOf(1));
    EXPECT_EQ(model.items[1].id, idOf(3));
    EXPECT_EQ(model.spacing, 8);
    EXPECT_TRUE(model.usesMonospacedDigits);
    EXPECT_TRUE(model.usesFixedWidth);
    EXPECT_FALSE(model.isStale);
}

// MARK: the preview strip

TEST(MenuBarPreviewMetricsTest, OverflowIsMoreThanHalfAPointBeyondTheRoom) {
    // Overflow means the measured width exceeds the slot by more than half a point: 100.5 in 100
    // fits, 100.51 does not. An infinite slot, meaning no width has been reported yet, never
    // overflows.
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double measured, slot;
        bool overflows;
    } cases[] = {
        {100, 120, false}, {100, 100, false}, {100.5, 100, false}, {100.51, 100, true},
        {300, 100, true},  {5000, infinity, false},  // nothing overflows before the first report
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuBarPreviewMetrics::overflows(c.measured, c.slot), c.overflows) << c.measured << " in " << c.slot;
}

// The arguments are whether no readout is enabled, the model, and whether the strip overflows. The
// item labels are joined with ", ", and overflow adds a sentence asking to scroll.
TEST(MenuBarPreviewMetricsTest, TheSpokenValueSaysWhatIsShownAndWhenToScroll) {
    MenuBarRenderModel model;
    model.items.resize(2);
    model.items[0].accessibilityLabel = "CPU 34%";
    model.items[1].accessibilityLabel = "Battery unavailable";
    EXPECT_EQ(MenuBarPreviewMetrics::accessibilityValue(true, {}, false), "No readouts enabled");
    EXPECT_EQ(MenuBarPreviewMetrics::accessibilityValue(false, model, false), "CPU 34%, Battery unavailable");
    EXPECT_EQ(MenuBarPreviewMetrics::accessibilityValue(false, model, true),
              "CPU 34%, Battery unavailable. Scroll the preview to see the rest");
}

TEST(MenuBarPreviewMetricsTest, TheMeasuredWidthIsTheLaidOutWidthAtLeastTheBarsThickness) {
    qtTestApplication();
    // An empty model still measures 24, the bar's thickness, which acts as the floor for every
    // measured width.
    EXPECT_EQ(MenuBarPreviewMetrics::measuredWidth(MenuBarRenderModel{}), 24);

    Settings settings;
    settings.menuBar.items = {readout(1, Metric::cpuUsage)};
    const auto history = SnapshotFixtures::history(60, 1);
    const MenuBarRenderModel one = MenuBarPaneModel::previewModel(settings, SnapshotFixtures::nominal(), history);
    settings.menuBar.items = MenuBarSettings::defaultItems();
    const MenuBarRenderModel four = MenuBarPaneModel::previewModel(settings, SnapshotFixtures::nominal(), history);
    // The same content view as the status strip's lays them out.
    MenuBarContentView reference;
    reference.update(four);
    EXPECT_EQ(MenuBarPreviewMetrics::measuredWidth(four), std::max<double>(24, reference.cachedWidth()));
    EXPECT_GT(MenuBarPreviewMetrics::measuredWidth(four), MenuBarPreviewMetrics::measuredWidth(one));
    // Measuring again with the same model lays nothing out anew.
    EXPECT_FALSE(MenuBarPreviewMetrics::prototype().update(four));
}

class MenuBarPreviewStripTest : public ::testing::Test {
protected:
    // Every check gets the default readouts as a model, but the strip receives it only when a
    // check calls `setModel`. The strip is also kept offscreen.
    void SetUp() override {
        qtTestApplication();
        Settings settings;
        settings.menuBar.items = MenuBarSettings::defaultItems();
        model = MenuBarPaneModel::previewModel(settings, SnapshotFixtures::nominal(), SnapshotFixtures::history(60, 1));
        strip.setAttribute(Qt::WA_DontShowOnScreen);
    }

    // Lays the strip out at `width` and lets its queued overflow check run.
    void showAt(int width) {
        // The posted events are pumped twice, so work posted while the first round runs, such as
        // the queued overflow check, also completes before anything is read.
        strip.resize(width, strip.sizeHint().height());
        strip.show();
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }

    // Declared before `strip`, so it is still valid while the strip is built and torn down.
    MenuBarRenderModel model;
    MenuBarPreviewStrip strip;
};

TEST_F(MenuBarPreviewStripTest, BeforeTheFirstWidthReportNothingOverflows) {
    // The strip has never been shown, so no width has reached it and `slotWidth` is still
    // infinite.
    strip.setModel(model, false);
    EXPECT_TRUE(std::isinf(strip.slotWidth()));
    EXPECT_FALSE(strip.overflows());
    EXPECT_FALSE(strip.ellipsis()->isVisibleTo(&strip));
}

TEST_F(MenuBarPreviewStripTest, WideEnoughTheReadoutsShowWholeAtTheBarsThickness) {
    strip.setModel(model, false);
    // At 900 wide the four default readouts fit. The half-point allowance below matches the
    // overflow rule.
    showAt(900);
    EXPECT_EQ(strip.readouts()->height(), 24);
    EXPECT_EQ(strip.contentView()->height(), 24);
    EXPECT_EQ(strip.contentView()->model(), model.drawnParts());  // the real content view, given the model
    EXPECT_GE(strip.slotWidth() + 0.5, strip.measuredWidth());
    EXPECT_FALSE(strip.overflows());
    EXPECT_FALSE(strip.ellipsis()->isVisibleTo(&strip));
    EXPECT_EQ(AccessibleValue::of(&strip), QString::fromStdString(model.accessibilityDescription()));
    EXPECT_EQ(strip.accessibleName(), "Status strip preview");
    // A screen reader meets one element with that name and value, no children.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&strip);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), "Status strip preview");
    EXPECT_EQ(element->text(QAccessible::Value), QString::fromStdString(model.accessibilityDescription()));
    EXPECT_EQ(element->childCount(), 0);
}

TEST_F(MenuBarPreviewStripTest, TooNarrowTheReadoutsScrollBehindAnEllipsisAndSaySo) {
    strip.setModel(model, false);
    // At 200 wide the readouts no longer fit, so the ellipsis appears and the spoken value gains
    // the scroll sentence.
    showAt(200);
    EXPECT_LT(strip.slotWidth() + 0.5, strip.measuredWidth());
    EXPECT_TRUE(strip.overflows());
    EXPECT_TRUE(strip.ellipsis()->isVisibleTo(&strip));
    EXPECT_EQ(AccessibleValue::of(&strip),
              QString::fromStdString(model.accessibilityDescription() + ". Scroll the preview to see the rest"));
    // Wider again, the ellipsis goes.
    showAt(900);
    EXPECT_FALSE(strip.overflows());
    EXPECT_FALSE(strip.ellipsis()->isVisibleTo(&strip));
}

TEST_F(MenuBarPreviewStripTest, ReadoutsGrowingWithinTheRoomAreShownWholeAndShrinkingBackToo) {
    // Shown first with one readout, then the readouts widen (a readout added, a
    // wider style) and narrow again, all well inside the band.
    Settings settings;
    // Only the first default readout is used, so that the strip can later grow to all four.
    settings.menuBar.items = {MenuBarSettings::defaultItems().front()};
    const MenuBarRenderModel one =
        MenuBarPaneModel::previewModel(settings, SnapshotFixtures::nominal(), SnapshotFixtures::history(60, 1));
    strip.setModel(one, false);
    showAt(535);
    ASSERT_FALSE(strip.overflows());
    // This guards the premise: all four readouts must measure under 300, well inside the 535-wide
    // strip, or the growth checks would prove nothing.
    ASSERT_LT(MenuBarPreviewMetrics::measuredWidth(model), 300) << "all four readouts fit the band";
    // `std::as_const` makes every pointer in the list point to const, matching `&one`, so the list
    // has a single element type. The strip grows, shrinks and grows again.
    for (const MenuBarRenderModel* shown : {&std::as_const(model), &one, &std::as_const(model)}) {
        strip.setModel(*shown, false);
        showAt(535);
        EXPECT_GE(strip.slotWidth() + 0.5, strip.measuredWidth());
        EXPECT_FALSE(strip.overflows());
        EXPECT_FALSE(strip.ellipsis()->isVisibleTo(&strip));
        // Even when content changes inside the room, no horizontal scroll bar may show over the
        // readouts.
        EXPECT_FALSE(strip.readouts()->horizontalScrollBar()->isVisible()) << "no scroll bar over the readouts";
        EXPECT_EQ(strip.readouts()->height(), 24);
        EXPECT_EQ(AccessibleValue::of(&strip), QString::fromStdString(shown->accessibilityDescription()));
    }
}

TEST_F(MenuBarPreviewStripTest, WithNoReadoutEnabledItSaysSoAndKeepsTheDecorations) {
    // The second argument of true tells the strip that no readout is enabled. It shows the empty
    // label in place of the readouts, yet the clock stays.
    strip.setModel(MenuBarRenderModel{}, true);
    showAt(600);
    EXPECT_TRUE(strip.emptyLabel()->isVisibleTo(&strip));
    EXPECT_EQ(strip.emptyLabel()->text(), "No readouts are enabled.");
    EXPECT_FALSE(strip.readouts()->isVisibleTo(&strip));
    EXPECT_FALSE(strip.ellipsis()->isVisibleTo(&strip));
    EXPECT_TRUE(strip.clock()->isVisibleTo(&strip));
    EXPECT_FALSE(strip.clock()->text().isEmpty());
    EXPECT_EQ(AccessibleValue::of(&strip), "No readouts enabled");
}

// MARK: the pane

class MenuBarPaneTest : public ::testing::Test {
protected:
    // The snapshot parameter lets a subclass start the rig without a battery.
    explicit MenuBarPaneTest(SystemSnapshot snapshot = SnapshotFixtures::nominal()) : rig(std::move(snapshot)) {}

    // The items are written and delivered before the pane exists, so the pane is built from them.
    // Each call makes a new pane and drops the old one, which the keyboard loops rely on.
    void build(MenuBarPaneModel::Items items) {
        rig.store->update([&](Settings& s) { s.menuBar.items = std::move(items); });
        rig.deliver();
        pane = std::make_unique<MenuBarPane>(SettingsPaneContext{.settings = rig.store.get(), .engine = rig.engine.get()});
        pane->setAttribute(Qt::WA_DontShowOnScreen);
        pane->resize(560, 900);
        pane->show();
    }

    // Read from the store and not from the pane, so the checks see what the pane actually wrote.
    const MenuBarPaneModel::Items& items() const { return rig.store->settings().menuBar.items; }
    // `at` throws for a row past the end instead of reading out of bounds.
    const MenuBarPane::ReadoutRow& row(size_t i) const { return pane->rows().at(i); }

    // Sends either a drag-enter or a drag-leave to row `i`'s widget. The mime data is local and
    // lives only for this call, and the point (10, 10) falls inside the row.
    void dragOver(size_t i, const QString& text, bool enter) {
        QMimeData data;
        data.setText(text);
        QWidget* target = row(i).row;
        if (enter) {
            QDragEnterEvent event(QPoint(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        } else {
            QDragLeaveEvent event;
            QApplication::sendEvent(target, &event);
        }
    }

    // A whole drag from another place onto row i; whether the drop was taken.
    bool drop(size_t i, const QString& text) {
        // A real drag enters a row before it drops, so the enter comes first. The drop counts as
        // taken only if it was accepted as a move, and the delivery lets the pane see any reorder.
        dragOver(i, text, true);
        QMimeData data;
        data.setText(text);
        QDropEvent event(QPointF(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row(i).row, &event);
        const bool taken = event.isAccepted() && event.dropAction() == Qt::MoveAction;
        rig.deliver();
        return taken;
    }

    testing::SettingsStoreRig rig;
    std::unique_ptr<MenuBarPane> pane;
};

TEST_F(MenuBarPaneTest, OneRowPerReadoutWithItsControlsAndSpokenState) {
    // Readout 1 is the only one shown, which locks its checkbox. Readout 2 is hidden and can still
    // be shown or removed.
    build({readout(1, Metric::cpuUsage, true, Style::bar), readout(2, Metric::uptime, false)});
    ASSERT_EQ(pane->rows().size(), 2u);
    EXPECT_EQ(pane->readoutList()->accessibleName(), "Status strip readouts");
    EXPECT_EQ(row(0).content->accessibleName(), "CPU Usage");
    EXPECT_EQ(AccessibleValue::of(row(0).content), "Shown, Compact Bar style");
    EXPECT_EQ(AccessibleValue::of(row(1).content), "Hidden, Text style");
    // One element named after the readout, its controls still reached one by one.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(row(0).content);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), "CPU Usage");
    EXPECT_EQ(element->text(QAccessible::Value), "Shown, Compact Bar style");
    // The row is one named element, yet it keeps more than three children, so its controls are
    // still reached one by one.
    EXPECT_GT(element->childCount(), 3);
    EXPECT_EQ(row(0).metricMenu->title(), "CPU Usage");
    EXPECT_EQ(row(0).metricMenu->fixedWidth(), 175);
    ASSERT_NE(row(0).styleMenu, nullptr);
    EXPECT_EQ(row(0).styleMenu->title(), "Compact Bar");
    EXPECT_EQ(row(0).row->isFirst(), true);
    EXPECT_EQ(row(1).row->isFirst(), false);
    // The only enabled readout keeps its checkbox; the hidden one can be shown.
    EXPECT_FALSE(row(0).enable->isEnabled());
    EXPECT_EQ(row(0).enable->toolTip(),
              "At least one readout must stay visible so the status strip remains clickable.");
    EXPECT_TRUE(row(1).enable->isEnabled());
    EXPECT_EQ(row(1).enable->toolTip(), "Show Uptime in the status strip");
    EXPECT_TRUE(row(1).remove->isEnabled());
    EXPECT_EQ(row(1).remove->toolTip(), "Remove Uptime from the status strip");
    // Up is greyed only on the first row and down only on the last, as a move past either end
    // would change nothing.
    EXPECT_FALSE(row(0).reorder->upButton()->isEnabled());
    EXPECT_TRUE(row(0).reorder->downButton()->isEnabled());
    EXPECT_TRUE(row(1).reorder->upButton()->isEnabled());
    EXPECT_FALSE(row(1).reorder->downButton()->isEnabled());
}

TEST_F(MenuBarPaneTest, TheStyleMenuOffersTheMetricsStylesAndTheCaptionWhereItApplies) {
    build({readout(1, Metric::memoryPressure, true, Style::bar), readout(2, Metric::battery, true, Style::battery)});
    // Separators have empty text and are skipped. The section title "Display as" has text, so it
    // stays in the list.
    const auto titles = [](RowMenu* menu) {
        QStringList texts;
        for (QAction* action : menu->itemMenu()->actions())
            if (!action->text().isEmpty()) texts << testing::shownLabel(action->text());  // the section titles too
        return texts;
    };
    // Memory pressure as a bar lists its styles and then its caption toggle. The battery indicator
    // lists no caption toggle at all.
    EXPECT_EQ(titles(row(0).styleMenu), (QStringList{"Display as", "Text", "Graph", "Text & Graph", "Icon & Text",
                                                      "Compact Bar", "Show \"PRS\" beside the bar"}));
    // No caption for the battery indicator.
    EXPECT_EQ(titles(row(1).styleMenu),
              (QStringList{"Display as", "Battery Indicator", "Text", "Graph", "Text & Graph", "Icon & Text"}));
}

TEST_F(MenuBarPaneTest, EditsInARowWriteThatReadoutThroughTheStore) {
    // Every edit below is followed by a delivery, so the pane rebuilds from the store before the
    // next control is looked up.
    build({readout(1, Metric::cpuUsage, true, Style::bar), readout(2, Metric::uptime, true)});
    row(1).enable->click();
    rig.deliver();
    EXPECT_FALSE(items()[1].isEnabled);
    // Choosing a metric restyles: a bar is not offered for temperatures.
    for (QAction* action : row(0).metricMenu->itemMenu()->actions())
        if (action->text() == "CPU Temperature") action->trigger();
    rig.deliver();
    // CPU temperature offers no bar, so the compact bar falls back to text, the temperature's
    // first style.
    EXPECT_EQ(items()[0].metric, Metric::cpuTemperature);
    EXPECT_EQ(items()[0].style, Style::text);
    for (QAction* action : row(0).styleMenu->itemMenu()->actions())
        if (action->text() == "Graph") action->trigger();
    rig.deliver();
    EXPECT_EQ(items()[0].style, Style::graph);
    for (QAction* action : row(0).styleMenu->itemMenu()->actions())
        if (action->text() == "Show \"TEMP\" above the value") action->trigger();
    rig.deliver();
    EXPECT_FALSE(items()[0].showsCaption);
    // Moving readout 1 down gives {2, 1}. After that, row 0 is the uptime readout, and removing it
    // leaves {1}.
    row(0).reorder->downButton()->click();
    rig.deliver();
    EXPECT_EQ(order(items()), (std::vector<int>{2, 1}));
    row(0).remove->click();
    rig.deliver();
    EXPECT_EQ(order(items()), (std::vector<int>{1}));
    // With a single readout left, its trash is greyed and says why.
    EXPECT_FALSE(row(0).remove->isEnabled());
    EXPECT_EQ(row(0).remove->toolTip(), "The last readout cannot be removed.");
}

// MARK: the keyboard

// Tab through the pane as a keyboard user does: every stop has a name a reader
// says and looks different while it has the focus, and every control of every
// readout row that can act is reached, row by row, left to right.
TEST_F(MenuBarPaneTest, TabReachesEveryRowControlAndEveryStopIsNamedAndShowsTheFocus) {
    // In the expected list, the first row has no "up" stop and the last row has no "down" stop.
    // Greyed buttons are left out of the Tab chain.
    build({readout(1, Metric::cpuUsage), readout(2, Metric::memoryUsage), readout(3, Metric::uptime)});
    const std::vector<testing::TabStop> stops = testing::walkTabChain(*pane);
    ASSERT_GT(stops.size(), 3u);
    ASSERT_NO_FATAL_FAILURE(testing::expectEveryStopNamedAndShowingFocus(stops));
    // In the order the pane shows them: the rows between the switch above the
    // list and the add menu under it.
    const std::vector<QString> expected{
        "Show in the status strip",
        "Show CPU Usage",    "CPU Usage metric",    "CPU Usage display style",    "Move CPU Usage down",
        "Remove CPU Usage",  "Show Memory Usage",   "Memory Usage metric",        "Memory Usage display style",
        "Move Memory Usage up", "Move Memory Usage down", "Remove Memory Usage", "Show Uptime",
        "Uptime metric",     "Uptime display style", "Move Uptime up",            "Remove Uptime",
        "Add a readout",     "Combine into one strip item",
    };
    EXPECT_EQ(testing::stopNames(stops), expected);
}

// Space and Return press a row's buttons and switch its checkbox; the focus then
// stays with the readout in the rebuilt row, on the same control or, where that
// one can no longer act, the next one that can.
TEST_F(MenuBarPaneTest, SpaceAndReturnWorkTheRowButtonsAndTheFocusStaysWithTheReadout) {
    // `focused` is the accessible name of the control that must hold the focus after the key. It
    // changes only when the pressed control can no longer act in the rebuilt row.
    struct Case {
        const char* control;
        Qt::Key key;
        std::vector<int> order;
        const char* focused;  // afterwards
    };
    // Moving Memory Usage down makes it last, so its down button greys and the focus moves on to
    // its trash. Removing CPU Usage puts Memory Usage in its place, and the focus goes to that
    // row's trash.
    const Case cases[] = {
        {"Move Memory Usage down", Qt::Key_Space, {1, 3, 2}, "Remove Memory Usage"},
        {"Move Memory Usage down", Qt::Key_Return, {1, 3, 2}, "Remove Memory Usage"},
        {"Move Memory Usage up", Qt::Key_Space, {2, 1, 3}, "Move Memory Usage down"},
        {"Move Uptime up", Qt::Key_Return, {1, 3, 2}, "Move Uptime up"},
        {"Move CPU Usage down", Qt::Key_Enter, {2, 1, 3}, "Move CPU Usage down"},
        {"Remove CPU Usage", Qt::Key_Space, {2, 3}, "Remove Memory Usage"},
        {"Remove Uptime", Qt::Key_Return, {1, 2}, "Remove Memory Usage"},
        {"Show Memory Usage", Qt::Key_Space, {1, 2, 3}, "Show Memory Usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.control << " " << QKeySequence(c.key).toString().toStdString());
        // The pane is rebuilt for each case, so every case starts from the same three rows. The
        // window is made active so that focus set on a control makes it the application's focus
        // widget.
        build({readout(1, Metric::cpuUsage), readout(2, Metric::memoryUsage), readout(3, Metric::uptime)});
        QApplication::setActiveWindow(pane.get());
        QWidget* control = testing::controlNamed(*pane->readoutList(), c.control);
        ASSERT_NE(control, nullptr);
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        QTest::keyClick(control, c.key);
        rig.deliver();
        EXPECT_EQ(order(items()), c.order);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->accessibleName(), c.focused);
        // The focus must stay inside the readout list and not fall back to a control outside it.
        EXPECT_TRUE(pane->readoutList()->isAncestorOf(QApplication::focusWidget()));
    }
    // The checkbox the last case switched.
    EXPECT_FALSE(items()[1].isEnabled);
}

// Space, Return and the down arrow open a row's menus; chosen with the keys, an
// entry restyles the readout, and the focus stays on its menu.
TEST_F(MenuBarPaneTest, SpaceReturnAndDownOpenTheRowMenusAndTheKeysChooseInThem) {
    build({readout(1, Metric::cpuUsage), readout(2, Metric::memoryUsage)});
    QApplication::setActiveWindow(pane.get());
    // For every menu and key, the helper must report that the row's own menu opened. No popup may
    // be left open afterwards.
    for (const char* name : {"CPU Usage metric", "CPU Usage display style", "Memory Usage display style"}) {
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Down}) {
            SCOPED_TRACE(::testing::Message() << name << " " << QKeySequence(key).toString().toStdString());
            auto* menu = qobject_cast<RowMenu*>(testing::controlNamed(*pane->readoutList(), name));
            ASSERT_NE(menu, nullptr);
            menu->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(testing::pressOpeningMenu(menu, key), menu->itemMenu());
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
    }
    // The add menu too.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Down}) {
        pane->addMenu()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(testing::pressOpeningMenu(pane->addMenu(), key), pane->addMenu()->itemMenu())
            << QKeySequence(key).toString().toStdString();
    }

    QWidget* style = testing::controlNamed(*pane->readoutList(), "CPU Usage display style");
    style->setFocus(Qt::TabFocusReason);
    bool chosen = false;
    // While the style menu is open, the callback picks "Graph" from it. `chosen` records whether
    // that entry was found.
    testing::pressOpeningMenu(style, Qt::Key_Return, [&](QMenu* menu) { chosen = testing::chooseInMenu(menu, "Graph"); });
    EXPECT_TRUE(chosen);
    rig.deliver();
    EXPECT_EQ(items()[0].style, Style::graph);
    // The window's focus, which it has again once the menu gave the keyboard back.
    ASSERT_NE(pane->focusWidget(), nullptr);
    EXPECT_EQ(pane->focusWidget()->accessibleName(), "CPU Usage display style");

    QWidget* metric = testing::controlNamed(*pane->readoutList(), "CPU Usage metric");
    metric->setFocus(Qt::TabFocusReason);
    // After the metric changes to GPU usage, the rebuilt control carries the new metric's name,
    // and the focus must be on it.
    testing::pressOpeningMenu(metric, Qt::Key_Down, [&](QMenu* menu) { chosen = testing::chooseInMenu(menu, "GPU Usage"); });
    EXPECT_TRUE(chosen);
    rig.deliver();
    EXPECT_EQ(items()[0].metric, Metric::gpuUsage);
    ASSERT_NE(pane->focusWidget(), nullptr);
    EXPECT_EQ(pane->focusWidget()->accessibleName(), "GPU Usage metric");
}

TEST_F(MenuBarPaneTest, AnEditForAReadoutThatIsGoneChangesNothing) {
    build(fourReadouts());
    // The revision is compared and not just the items, so that even an unchanged write through the
    // store would be caught.
    const uint64_t before = rig.store->revision();
    pane->mutate(idOf(9), [](MenuBarItemConfig& c) { c.isEnabled = false; });
    pane->remove(idOf(9));
    pane->move(idOf(9), 1);
    EXPECT_EQ(rig.store->revision(), before);
    EXPECT_EQ(items(), fourReadouts());
}

TEST_F(MenuBarPaneTest, TheAddMenuAppendsAReadoutAndTheStripShowsItAtOnce) {
    build({readout(1, Metric::cpuUsage)});
    const double before = pane->previewStrip()->measuredWidth();
    QMenu* menu = pane->addMenu()->itemMenu();
    // The menu has one entry per metric, each enabled. It is indexed by the enum value, as in the
    // add-menu entries above.
    ASSERT_EQ(menu->actions().size(), static_cast<qsizetype>(allCases<Metric>().size()));
    for (QAction* action : menu->actions()) EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    menu->actions()[static_cast<qsizetype>(Metric::gpuUsage)]->trigger();
    rig.deliver();
    ASSERT_EQ(items().size(), 2u);
    EXPECT_EQ(items()[1].metric, Metric::gpuUsage);
    EXPECT_EQ(items()[1].style, Style::text);
    EXPECT_EQ(pane->rows().size(), 2u);
    EXPECT_EQ(pane->previewStrip()->model().items.size(), 2u);
    // The strip's model and its measured width follow the store at once, with no new readings
    // needed.
    EXPECT_GT(pane->previewStrip()->measuredWidth(), before);
    EXPECT_EQ(pane->addMenu()->accessibleName(), "Add a readout");
}

TEST_F(MenuBarPaneTest, AtTheMostReadoutsAFileKeepsTheAddMenuWaitsAndSaysWhy) {
    MenuBarPaneModel::Items full;
    // Fills the list to `MenuBarSettings::maximumItems`, all CPU usage readouts with identifiers
    // from 1 upward.
    for (size_t i = 0; i < MenuBarSettings::maximumItems; ++i) full.push_back(readout(static_cast<int>(i) + 1, Metric::cpuUsage));
    build(full);
    ASSERT_EQ(pane->rows().size(), MenuBarSettings::maximumItems);
    EXPECT_FALSE(pane->addMenu()->isEnabled());
    EXPECT_EQ(pane->addMenu()->toolTip(), "The status strip holds at most 256 readouts.");
    // Asked anyway, the list does not grow past what a file keeps.
    pane->add(Metric::gpuUsage);
    rig.deliver();
    EXPECT_EQ(items().size(), MenuBarSettings::maximumItems);
    // One removed, there is room again.
    row(0).remove->click();
    rig.deliver();
    EXPECT_TRUE(pane->addMenu()->isEnabled());
    EXPECT_TRUE(pane->addMenu()->toolTip().isEmpty());
}

TEST_F(MenuBarPaneTest, HiddenFromTheMenuBarTheListAndLayoutGreyWhileThePreviewStays) {
    build(fourReadouts());
    EXPECT_TRUE(pane->readoutsSection()->isEnabled());
    // Hiding the strip greys the readout and layout sections together with their controls. The
    // show switch stays usable so the strip can be shown again, and the preview still draws all
    // four readouts.
    pane->showToggle()->click();
    rig.deliver();
    EXPECT_FALSE(rig.store->settings().menuBar.isVisible);
    EXPECT_FALSE(pane->readoutsSection()->isEnabled());
    EXPECT_FALSE(pane->layoutSection()->isEnabled());
    EXPECT_FALSE(row(0).enable->isEnabled());
    EXPECT_FALSE(pane->addMenu()->isEnabled());
    EXPECT_FALSE(pane->combineToggle()->isEnabled());
    EXPECT_TRUE(pane->showToggle()->isEnabled());
    EXPECT_TRUE(pane->previewStrip()->isEnabled());
    EXPECT_EQ(pane->previewStrip()->model().items.size(), 4u);
}

TEST_F(MenuBarPaneTest, DraggedRowsCarryTheirIdentifierAndDropsReorderTheStore) {
    build(fourReadouts());
    // The row's drag source hands over new mime data, and the check takes ownership of it. Its
    // text is the readout's identifier string.
    std::unique_ptr<QMimeData> carried(row(0).drag->mimeData());
    EXPECT_EQ(carried->text(), QString::fromStdString(idOf(1).uuidString()));
    EXPECT_EQ(row(0).drag->handlers().previewText, "CPU Usage");

    // A on the third row: B, C, A, D.
    EXPECT_TRUE(drop(2, QString::fromStdString(idOf(1).uuidString())));
    EXPECT_EQ(order(items()), (std::vector<int>{2, 3, 1, 4}));
    // A completed drop clears the highlighted row.
    EXPECT_FALSE(pane->dropTarget());
    // D on the second row.
    EXPECT_TRUE(drop(1, QString::fromStdString(idOf(4).uuidString())));
    EXPECT_EQ(order(items()), (std::vector<int>{2, 4, 3, 1}));
    // On its own row: refused.
    EXPECT_FALSE(drop(1, QString::fromStdString(idOf(4).uuidString())));
    EXPECT_EQ(order(items()), (std::vector<int>{2, 4, 3, 1}));
}

TEST_F(MenuBarPaneTest, ForeignTextDroppedOnARowIsRefusedAndChangesNothing) {
    build(fourReadouts());
    const uint64_t before = rig.store->revision();
    // Text that names no readout, an empty text, and an identifier absent from the list are all
    // refused, and none of them leaves a row highlighted.
    for (const QString& text : {QStringLiteral("rm -rf ~"), QStringLiteral("cpu"), QString(),
                                QString::fromStdString(idOf(9).uuidString())}) {
        EXPECT_FALSE(drop(0, text)) << text.toStdString();
        EXPECT_FALSE(pane->dropTarget());
    }
    EXPECT_EQ(rig.store->revision(), before);
    EXPECT_EQ(items(), fourReadouts());
}

// The target follows the row most recently entered. A leave reported for any other row is ignored,
// and only a leave for the current row, or `clear`, empties it.
TEST(RowDropTargetTest, ALeaveReportedAfterTheNextRowTookTheDragKeepsTheNewRow) {
    RowDropTarget target;
    target.targeted("A", true);
    EXPECT_TRUE(target.is("A"));
    target.targeted("B", true);
    target.targeted("A", false);  // late
    EXPECT_EQ(target.key(), "B");
    target.targeted("B", false);
    EXPECT_FALSE(target.key());
    target.targeted("C", true);
    target.clear();
    EXPECT_FALSE(target.key());
}

TEST_F(MenuBarPaneTest, TheRowUnderTheDragIsHighlightedUntilTheDragLeavesIt) {
    build(fourReadouts());
    const QString payload = QString::fromStdString(idOf(1).uuidString());
    // Entering a row highlights it, and leaving it clears the highlight. Entering another row
    // moves the target to that row's identifier string.
    dragOver(0, payload, true);
    EXPECT_TRUE(row(0).row->isDropTarget());
    dragOver(0, payload, false);
    EXPECT_FALSE(pane->dropTarget());
    dragOver(2, payload, true);
    EXPECT_EQ(pane->dropTarget(), idOf(3).uuidString());
    EXPECT_FALSE(row(0).row->isDropTarget());
    EXPECT_TRUE(row(2).row->isDropTarget());
    dragOver(2, payload, false);
    EXPECT_FALSE(pane->dropTarget());
    EXPECT_FALSE(row(2).row->isDropTarget());
    // A drag that carries no text is not taken at all.
    QMimeData image;
    image.setImageData(QImage(4, 4, QImage::Format_ARGB32));
    QDragEnterEvent event(QPoint(10, 10), Qt::MoveAction, &image, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row(1).row, &event);
    EXPECT_FALSE(event.isAccepted());
    EXPECT_FALSE(pane->dropTarget());
}

TEST_F(MenuBarPaneTest, NewReadingsRedrawThePreviewAndBadgeWhatCannotBeReported) {
    build({readout(1, Metric::cpuUsage), readout(2, Metric::battery, true, Style::battery)});
    ASSERT_NE(row(1).styleMenu, nullptr);
    const MenuBarRenderModel before = pane->previewStrip()->model();
    // New readings without a battery are loaded. Events are processed around the delivery so the
    // engine's update can reach both the preview and the rows.
    rig.engine->loadFixture(withoutBattery(), SnapshotFixtures::history(60, 1), SnapshotFixtures::dayHistory(60));
    QApplication::processEvents();
    rig.deliver();
    QApplication::processEvents();
    EXPECT_NE(pane->previewStrip()->model(), before);
    // The battery readout is kept in the preview but marked unavailable. Its row trades the style
    // menu for a badge.
    EXPECT_TRUE(pane->previewStrip()->model().items[1].isUnavailable);
    ASSERT_NE(row(1).badge, nullptr);
    EXPECT_EQ(row(1).styleMenu, nullptr);
}

class MenuBarPaneWithoutBatteryTest : public MenuBarPaneTest {
protected:
    // The rig starts with no battery, so the pane's first build already sees the battery as
    // unavailable.
    MenuBarPaneWithoutBatteryTest() : MenuBarPaneTest(withoutBattery()) {}
};

TEST_F(MenuBarPaneWithoutBatteryTest, BatteryRowsShowTheBadgeAndTheEntryStillAdds) {
    build({readout(1, Metric::cpuUsage), readout(2, Metric::battery, true, Style::battery)});
    // The badge appears only on the battery row, and it gives the reason.
    EXPECT_EQ(row(0).badge, nullptr);
    ASSERT_NE(row(1).badge, nullptr);
    EXPECT_EQ(row(1).styleMenu, nullptr);
    EXPECT_EQ(row(1).badge->reason(), "This computer has no battery.");
    // The battery entry stays in the add menu with a marked title. Taking it still appends a
    // battery readout in the battery indicator style.
    QAction* entry = pane->addMenu()->itemMenu()->actions()[static_cast<qsizetype>(Metric::battery)];
    EXPECT_EQ(entry->text(), "Battery (unavailable here)");
    entry->trigger();
    rig.deliver();
    ASSERT_EQ(items().size(), 3u);
    EXPECT_EQ(items()[2].metric, Metric::battery);
    EXPECT_EQ(items()[2].style, Style::battery);
}

// A row whose style menu gives way to the badge has fewer controls: the focus
// on a removed row's trash goes to the trash of the row in its place, not to
// whatever stands at the same place there.
TEST_F(MenuBarPaneWithoutBatteryTest, TheFocusGoesToTheSameControlOfARowWithOtherControls) {
    // Only the battery row lacks a style menu, so the rows differ in how many controls they hold.
    build({readout(1, Metric::battery, true, Style::battery), readout(2, Metric::cpuUsage), readout(3, Metric::uptime)});
    ASSERT_EQ(row(0).styleMenu, nullptr);
    QApplication::setActiveWindow(pane.get());
    QWidget* trash = testing::controlNamed(*pane->readoutList(), "Remove Battery");
    ASSERT_NE(trash, nullptr);
    trash->setFocus(Qt::TabFocusReason);
    // Removing the battery puts CPU Usage in row 0. The focus lands on that row's trash, found by
    // what the control does and not by its place in the row.
    QTest::keyClick(trash, Qt::Key_Space);
    rig.deliver();
    EXPECT_EQ(order(items()), (std::vector<int>{2, 3}));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), "Remove CPU Usage");
}

}  // namespace
}  // namespace corvane
