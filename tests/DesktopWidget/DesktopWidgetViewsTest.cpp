// The desktop widget's views offscreen: module heights with and without a
// reading, the card's width and border, what follows the store and the engine,
// tooltips and what a screen reader hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QVariantAnimation>

#include "CorvaneUI/Charts/HistorySilhouette.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetAccessibility.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetCard.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetDetailRow.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetHeaderRow.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetLayout.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetModuleView.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetReadouts.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetRootView.h"
#include "CorvaneUI/Design/CapacityBar.h"
#include "CorvaneUI/Design/ContentSizedHostingView.h"
#include "tests/Panel/PanelRig.h"

namespace corvane {
namespace {

using testing::PaintRegions;
using testing::PanelData;
using testing::pixelAt;
using testing::renderWidget;

// Runs the refreshes the views queued.
void settle() {
    // Each pass runs what was posted before it: the refresh, then the layout
    // requests it posts up the tree, one level per pass.
    for (int pass = 0; pass < 8; ++pass) QCoreApplication::sendPostedEvents();
}

DesktopWidgetModuleView::Options optionsFor(bool isCompact, bool showsHistory = false) {
    DesktopWidgetModuleView::Options options;
    options.isCompact = isCompact;
    options.showsHistory = showsHistory;
    return options;
}

int heightOf(QWidget& view) {
    if (view.layout()) view.layout()->activate();
    return view.sizeHint().height();
}

// Every module with a reading of exactly the lines it reserves while pending:
// GPU memory figures, no Wi-Fi name, no root volume, no battery, no fan.
SystemSnapshot readingOfReservedLines() {
    SystemSnapshot s = SnapshotFixtures::nominal();
    s.gpu.value()->devices.front().vramUsedBytes = uint64_t{1} << 30;
    s.gpu.value()->devices.front().vramTotalBytes = uint64_t{4} << 30;
    s.network.value()->wifi.reset();
    for (VolumeInfo& v : s.disk.value()->volumes) v.isRoot = false;
    s.power = SnapshotFixtures::desktopPower();
    s.thermal.value()->fans.clear();
    return s;
}

TEST(DesktopWidgetViewsTest, PendingModuleIsExactlyAsHighAsItsReadingOfTheReservedLines) {
    PanelData reading(readingOfReservedLines());
    PanelData nominal(SnapshotFixtures::nominal());
    PanelData pending(SnapshotFixtures::pending());
    for (const bool compact : {false, true}) {
        for (PanelModule module : allCases<PanelModule>()) {
            SCOPED_TRACE(::testing::Message() << rawValue(module) << (compact ? " compact" : ""));
            DesktopWidgetModuleView collecting(module, *pending.engine);
            collecting.refresh(optionsFor(compact));
            const int reserved = DesktopWidgetReadouts::pendingLineCount(module, compact);
            ASSERT_EQ(collecting.reservedRows().size(), static_cast<size_t>(reserved));
            EXPECT_TRUE(collecting.detailRows().empty());
            EXPECT_EQ(collecting.bar(), nullptr);

            DesktopWidgetModuleView read(module, *reading.engine);
            read.refresh(optionsFor(compact));
            ASSERT_EQ(read.detailRows().size(), static_cast<size_t>(reserved));
            EXPECT_EQ(heightOf(collecting), heightOf(read));
            // The header keeps its height whether it shows a value or "Collecting…".
            EXPECT_EQ(collecting.header()->sizeHint().height(), read.header()->sizeHint().height());

            // A reading with more lines (Wi-Fi name, root volume, battery, fan) grows
            // the module by exactly those lines.
            DesktopWidgetModuleView grown(module, *nominal.engine);
            grown.refresh(optionsFor(compact));
            const int lines = static_cast<int>(grown.detailRows().size());
            const int line = read.detailRows().front()->sizeHint().height() +
                             static_cast<int>(DesktopWidgetModuleView::spacing);
            EXPECT_EQ(heightOf(grown), heightOf(collecting) + (lines - reserved) * line);
        }
    }
}

TEST(DesktopWidgetViewsTest, FailedModuleShowsItsHeaderAloneAtTheHeightOfAValue) {
    SystemSnapshot s = SnapshotFixtures::nominal();
    s.cpu = MetricFailure::failed("The counters could not be read.");
    s.memory = MetricFailure::unsupported("No memory statistics.");
    s.gpu = MetricFailure::denied("Needs the video group.");
    PanelData data(s);
    PanelData reading;
    for (PanelModule module : {PanelModule::cpu, PanelModule::memory, PanelModule::gpu}) {
        SCOPED_TRACE(rawValue(module));
        DesktopWidgetModuleView failed(module, *data.engine);
        failed.refresh(optionsFor(false));
        DesktopWidgetModuleView read(module, *reading.engine);
        read.refresh(optionsFor(false));
        EXPECT_TRUE(failed.detailRows().empty());
        EXPECT_TRUE(failed.reservedRows().empty());
        EXPECT_EQ(failed.bar(), nullptr);
        EXPECT_EQ(heightOf(failed), read.header()->sizeHint().height());
        EXPECT_EQ(failed.header()->sizeHint().height(), read.header()->sizeHint().height());
    }
}

TEST(DesktopWidgetViewsTest, BarAndLinesAreIndentedUnderTheTitleAndTheSilhouetteIsTwentyFourHigh) {
    PanelData data;  // a day history of one hour
    DesktopWidgetModuleView view(PanelModule::memory, *data.engine);
    view.resize(196, 10);
    view.refresh(optionsFor(true, true));
    view.resize(196, heightOf(view));
    renderWidget(view, 1);
    ASSERT_NE(view.bar(), nullptr);
    ASSERT_EQ(view.detailRows().size(), 1u);  // compact, and the silhouette still shows
    ASSERT_NE(view.history(), nullptr);
    const auto at = [&](QWidget* w) { return w->mapTo(&view, QPoint(0, 0)); };
    EXPECT_EQ(at(view.bar()).x(), 18);
    EXPECT_EQ(view.bar()->height(), 3);
    EXPECT_EQ(view.bar()->width(), 196 - 18);
    EXPECT_EQ(at(view.detailRows().front()).x(), 18);
    EXPECT_EQ(at(view.history()).x(), 18);
    EXPECT_EQ(view.history()->height(), 24);
    // 4 under the line, then 2 more.
    const int lineBottom = at(view.detailRows().front()).y() + view.detailRows().front()->height();
    EXPECT_EQ(at(view.history()).y(), lineBottom + 4 + 2);
    EXPECT_EQ(view.height(), at(view.history()).y() + 24);
    // The bar's fill is in the module's tint: memory's built-in green.
    const QColor fill = pixelAt(renderWidget(view, 2), 40, at(view.bar()).y() + 1.5, 2);
    const QColor green = Design::Palette::defaultMetric(CollectorID::memory, Appearance::light);
    EXPECT_LT(std::abs(fill.red() - green.red()) + std::abs(fill.green() - green.green()) +
                  std::abs(fill.blue() - green.blue()),
              30)
        << fill.name().toStdString();

    // Less than an hour collected: no silhouette, and the module is shorter by it.
    const int withHistory = heightOf(view);
    data.engine->loadFixture(SnapshotFixtures::nominal(), SnapshotFixtures::history(60, 1),
                             SnapshotFixtures::dayHistory(60, 59));
    view.refresh(optionsFor(true, true));
    EXPECT_EQ(view.history(), nullptr);
    EXPECT_EQ(heightOf(view), withHistory - 4 - 2 - 24);
}

std::vector<PanelModule> modulesOf(const DesktopWidgetRootView& root) {
    std::vector<PanelModule> modules;
    for (auto* view : root.findChildren<DesktopWidgetModuleView*>()) modules.push_back(view->module());
    return modules;
}

TEST(DesktopWidgetViewsTest, CardListsARepeatedModuleOnceAndIsAsHighAsItsContent) {
    PanelData data;
    // Assigned as it is: the store's repair would drop the repeat first.
    Settings settings = data.store->settings();
    settings.desktopWidget.modules = {PanelModule::cpu, PanelModule::memory, PanelModule::cpu};
    data.store->setSettings(settings);
    DesktopWidgetRootView root(*data.engine, *data.store, nullptr);
    EXPECT_EQ(modulesOf(root), (std::vector<PanelModule>{PanelModule::cpu, PanelModule::memory}));
    int content = 2 * static_cast<int>(DesktopWidgetCard::verticalPadding) +
                  static_cast<int>(DesktopWidgetCard::moduleSpacing);
    for (auto* view : root.findChildren<DesktopWidgetModuleView*>()) content += heightOf(*view);
    EXPECT_EQ(root.sizeHint(), QSize(220, content));
}

TEST(DesktopWidgetViewsTest, WidthFollowsTheLayoutAtEveryDragStepAndTheStoreWithoutOne) {
    PanelData data;
    DesktopWidgetLayout layout(220);
    DesktopWidgetRootView dragged(*data.engine, *data.store, &layout);
    DesktopWidgetRootView plain(*data.engine, *data.store, nullptr);
    for (const double step : {236.0, 251.4, 300.0}) {
        layout.setWidth(step);  // no event loop between steps
        EXPECT_EQ(dragged.width(), std::lround(step));
        EXPECT_EQ(dragged.sizeHint().width(), std::lround(step));
        EXPECT_EQ(plain.sizeHint().width(), 220);
    }
    // The drag ends: the store takes the width; the card with a layout keeps the layout's.
    data.store->update([](Settings& s) { s.desktopWidget.width = 260; });
    settle();
    EXPECT_EQ(plain.sizeHint().width(), 260);
    EXPECT_EQ(dragged.sizeHint().width(), 300);
}

TEST(DesktopWidgetViewsTest, SettingsChangesRelayTheCardOutInOneQueuedRefreshAndTellTheHost) {
    PanelData data;
    auto* root = new DesktopWidgetRootView(*data.engine, *data.store, nullptr);
    ContentSizedHostingView host(root);
    int told = 0;
    host.onContentSizeChange = [&] { ++told; };
    renderWidget(host, 1);
    settle();
    told = 0;
    const QSize compact = root->sizeHint();
    auto* cpu = root->findChildren<DesktopWidgetModuleView*>().front();
    ASSERT_EQ(cpu->header()->model().trailingText.endsWith('%'), true);

    data.store->update([](Settings& s) {
        s.desktopWidget.isCompact = false;
        s.desktopWidget.modules.push_back(PanelModule::disk);
        s.general.showsPercentSign = false;
    });
    // Nothing changes until the queued refresh runs.
    EXPECT_EQ(root->sizeHint(), compact);
    settle();
    EXPECT_EQ(modulesOf(*root), (std::vector<PanelModule>{PanelModule::cpu, PanelModule::memory,
                                                          PanelModule::network, PanelModule::disk}));
    cpu = root->findChildren<DesktopWidgetModuleView*>().front();
    EXPECT_EQ(cpu->detailRows().size(), 3u);
    EXPECT_FALSE(cpu->header()->model().trailingText.endsWith('%'));
    EXPECT_GT(root->sizeHint().height(), compact.height() + 50);
    EXPECT_GE(told, 1);
    EXPECT_EQ(host.sizeHint(), root->sizeHint());

    // New readings with as many lines change texts, not the size: the host is not bothered.
    told = 0;
    const QSize expanded = root->sizeHint();
    data.engine->loadFixture(SnapshotFixtures::underLoad(), SnapshotFixtures::history(60, 1),
                             SnapshotFixtures::dayHistory(60));
    settle();
    EXPECT_EQ(cpu->header()->model().trailingText, QStringLiteral("97"));
    EXPECT_EQ(root->sizeHint(), expanded);
    EXPECT_EQ(told, 0);
}

TEST(DesktopWidgetViewsTest, AReadingArrivingReplacesTheReservedLines) {
    PanelData data(SnapshotFixtures::pending());
    DesktopWidgetRootView root(*data.engine, *data.store, nullptr);
    auto* cpu = root.findChildren<DesktopWidgetModuleView*>().front();
    EXPECT_EQ(cpu->header()->model().trailingText, QStringLiteral("Collecting…"));
    EXPECT_EQ(cpu->reservedRows().size(), 1u);
    data.engine->loadFixture(SnapshotFixtures::nominal(), SnapshotFixtures::history(60, 1),
                             SnapshotFixtures::dayHistory(60));
    settle();
    EXPECT_EQ(cpu->header()->model().trailingText, QStringLiteral("34%"));
    EXPECT_TRUE(cpu->reservedRows().empty());
    EXPECT_EQ(cpu->detailRows().size(), 1u);
    EXPECT_NE(cpu->bar(), nullptr);
}

// The colour of the border's pixel halfway down the left edge.
QColor borderPixel(QWidget& root, qreal scale) {
    root.resize(root.sizeHint());
    const QImage image = renderWidget(root, scale, Qt::transparent);
    return pixelAt(image, 0.5, root.height() / 2.0, scale);
}

int distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) +
           std::abs(a.alpha() - b.alpha());
}

TEST(DesktopWidgetViewsTest, BorderIsTheSeparatorUntilGrabbableThenFadesToTheAccent) {
    PanelData data;
    for (const qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        Design::Motion::setReduceMotion(false);
        DesktopWidgetLayout layout(220);
        DesktopWidgetRootView root(*data.engine, *data.store, &layout);
        const QColor accent = DesktopWidgetCard::borderColor(true, Appearance::light);
        const QColor separator = borderPixel(root, scale);
        EXPECT_GT(distance(separator, accent), 100) << separator.name().toStdString();
        // The border is drawn over the glass: darker than the fill beside it.
        const QColor inside = pixelAt(renderWidget(root, scale, Qt::transparent), 4, root.height() / 2.0, scale);
        EXPECT_LT(separator.lightness(), inside.lightness());

        layout.setGrabbable(true);
        auto* fade = root.findChild<QVariantAnimation*>();
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->state(), QAbstractAnimation::Running);
        EXPECT_EQ(fade->duration(), 120);
        EXPECT_LT(distance(borderPixel(root, scale), separator), 10) << "the fade has only begun";
        fade->setCurrentTime(fade->duration());
        EXPECT_LT(distance(borderPixel(root, scale), accent), 12) << borderPixel(root, scale).name().toStdString();

        // Under reduce motion the colour switches at once.
        Design::Motion::setReduceMotion(true);
        layout.setGrabbable(false);
        EXPECT_NE(fade->state(), QAbstractAnimation::Running);
        EXPECT_LT(distance(borderPixel(root, scale), separator), 6);
        layout.setGrabbable(true);
        EXPECT_LT(distance(borderPixel(root, scale), accent), 12);
        Design::Motion::setReduceMotion(false);
    }
}

TEST(DesktopWidgetViewsTest, FailedAndPendingHeadersExplainThemselvesInATooltip) {
    SystemSnapshot s = SnapshotFixtures::nominal();
    s.cpu = MetricFailure::failed("The counters could not be read.");
    s.memory = MetricFailure::pending();
    PanelData data(s);
    DesktopWidgetRootView root(*data.engine, *data.store, nullptr);
    EXPECT_TRUE(root.testAttribute(Qt::WA_AlwaysShowToolTips));
    const auto views = root.findChildren<DesktopWidgetModuleView*>();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0]->header()->toolTip(), QStringLiteral("The counters could not be read."));
    EXPECT_EQ(views[1]->header()->toolTip(), QStringLiteral("Collecting…"));
    EXPECT_EQ(views[2]->header()->toolTip(), QString());  // network has a reading

    // A host's window gets the attribute too: Qt reads it from the window.
    QWidget window;
    auto* hosted = new DesktopWidgetRootView(*data.engine, *data.store, nullptr, &window);
    (void)hosted;
    renderWidget(window, 1);
    EXPECT_TRUE(window.testAttribute(Qt::WA_AlwaysShowToolTips));
}

TEST(DesktopWidgetViewsTest, ScreenReadersHearTheCardAndEachRowWithItsValue) {
    SystemSnapshot s = SnapshotFixtures::nominal();
    s.cpu = MetricFailure::failed("The counters could not be read.");
    s.memory = MetricFailure::pending();
    PanelData data(s);
    data.store->update([](Settings& settings) { settings.desktopWidget.isCompact = false; });
    DesktopWidgetRootView root(*data.engine, *data.store, nullptr);
    renderWidget(root, 1);
    const auto views = root.findChildren<DesktopWidgetModuleView*>();
    ASSERT_EQ(views.size(), 3u);

    QAccessibleInterface* card = QAccessible::queryAccessibleInterface(&root);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->role(), QAccessible::Grouping);
    EXPECT_EQ(card->text(QAccessible::Name), QStringLiteral("Rezavodi desktop widget"));

    struct Case {
        QWidget* widget;
        QString name, value;
    };
    const auto* network = views[2];
    ASSERT_EQ(network->detailRows().size(), 3u);
    const Case cases[] = {
        {views[0]->header(), "CPU", "Unavailable. The counters could not be read."},
        {views[1]->header(), "Memory", "Unavailable. Collecting…"},
        {network->header(), "Network", network->header()->model().trailingText},
        {network->detailRows()[1], "Link", "Wi-Fi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(face, nullptr);
        EXPECT_FALSE(face->state().invisible);
        EXPECT_EQ(face->role(), QAccessible::StaticText);
        EXPECT_EQ(face->text(QAccessible::Name), c.name);
        EXPECT_EQ(face->text(QAccessible::Value), c.value);
        EXPECT_EQ(face->childCount(), 0);
    }
    EXPECT_TRUE(network->header()->model().trailingText.startsWith(QStringLiteral("↓ ")));

    // The lines a pending module keeps free are there for the eye's rhythm only.
    ASSERT_EQ(views[1]->reservedRows().size(), 3u);
    for (DesktopWidgetDetailRow* row : views[1]->reservedRows()) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(row);
        ASSERT_NE(face, nullptr);
        EXPECT_TRUE(face->state().invisible);
        EXPECT_EQ(face->text(QAccessible::Name), QString());
        EXPECT_FALSE(row->isVisible());
    }
}

// The rolling values of a card, wherever they are.
std::vector<const RollingText*> rollingTexts(const QWidget& root) {
    std::vector<const RollingText*> texts;
    for (const auto* header : root.findChildren<DesktopWidgetHeaderRow*>()) texts.push_back(&header->valueText());
    for (const auto* row : root.findChildren<DesktopWidgetDetailRow*>()) texts.push_back(&row->valueText());
    return texts;
}

// Every running roll at `fraction` of its time.
void rollTo(const QWidget& root, double fraction) {
    for (const RollingText* text : rollingTexts(root)) {
        QVariantAnimation* roll = text->animation();
        if (roll && roll->state() == QAbstractAnimation::Running)
            roll->setCurrentTime(static_cast<int>(std::lround(roll->duration() * fraction)));
    }
}

// What the window shows, from the platform's copy of it, against the card
// painted whole as it is now: each refresh repaints only what it changed, and
// the parts it left must be what a whole paint draws there.
int differingPixels(QWidget& window) {
    QCoreApplication::sendPostedEvents();  // the repaints the changes asked for
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.size(), fresh.size());
    if (shown.size() != fresh.size()) return -1;
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != fresh.pixel(x, y)) ++differing;
    return differing;
}

TEST(DesktopWidgetRepaint, TheCardOnScreenIsTheCardPaintedWholeAtEveryMomentOfARoll) {
    Design::Motion::setReduceMotion(false);
    PanelData data;
    data.store->update([](Settings& s) {
        s.desktopWidget.isCompact = false;
        s.desktopWidget.showsHistoryChart = true;
    });
    // An opaque window under the translucent card: the platform's copy of a
    // translucent one keeps no alpha to compare.
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette wallpaper = window.palette();
    wallpaper.setColor(QPalette::Window, QColor(40, 90, 160));
    window.setPalette(wallpaper);
    auto* root = new DesktopWidgetRootView(*data.engine, *data.store, nullptr, &window);
    settle();
    window.resize(root->sizeHint());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    EXPECT_EQ(differingPixels(window), 0) << "first shown";

    const SystemSnapshot readings[] = {SnapshotFixtures::underLoad(), SnapshotFixtures::nominal()};
    for (const SystemSnapshot& reading : readings) {
        data.engine->loadFixture(reading, SnapshotFixtures::history(60, 1), SnapshotFixtures::dayHistory(60));
        settle();
        bool rolls = false;
        for (const RollingText* text : rollingTexts(*root)) rolls = rolls || text->isRolling();
        ASSERT_TRUE(rolls) << "the new readings roll in";
        for (const double fraction : {0.0, 0.3, 0.55, 0.8, 1.0}) {
            SCOPED_TRACE(fraction);
            rollTo(*root, fraction);
            EXPECT_EQ(differingPixels(window), 0);
        }
        for (const RollingText* text : rollingTexts(*root)) EXPECT_FALSE(text->isRolling());
    }
}

// Two texts as wide as each other in `font`, the second from `candidates`.
QString sameWidthAs(const QString& first, const QFont& font, std::initializer_list<const char*> candidates) {
    const FontTextMeasure measure(font);
    for (const char* candidate : candidates)
        if (measure.width(QString::fromUtf8(candidate)) == measure.width(first)) return QString::fromUtf8(candidate);
    return {};
}

// The class and accessible name of every widget painted while it watches.
class PaintedParts : public QObject {
public:
    QStringList parts;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const auto* widget = static_cast<QWidget*>(watched);
            parts << QStringLiteral("%1 %2").arg(QString::fromUtf8(widget->metaObject()->className()),
                                                 widget->accessibleName());
        }
        return false;
    }
};

// A snapshot that shows nothing new (the engine publishes one every interval)
// repaints no part of the card: no header, no line, not the glass. Every module
// is shown, with a thermal pressure nothing measures and with one that is.
TEST(DesktopWidgetRepaint, ASnapshotShowingNothingNewRepaintsNothing) {
    Design::Motion::setReduceMotion(false);
    SystemSnapshot unmeasured = SnapshotFixtures::nominal();
    unmeasured.thermal.value()->pressure.reset();
    unmeasured.thermal.value()->pressureUnavailableReason = "no readable thermal zone";
    unmeasured.thermal.value()->sensors.clear();
    unmeasured.thermal.value()->cpuCelsius.reset();
    unmeasured.thermal.value()->sensorsUnavailableReason = "no temperature sensors";
    for (const SystemSnapshot& reading : {unmeasured, SnapshotFixtures::nominal()}) {
        SCOPED_TRACE(reading.thermal.value()->pressure ? "pressure measured" : "pressure unavailable");
        PanelData data(reading);
        data.store->update([](Settings& s) {
            const auto modules = allCases<PanelModule>();
            s.desktopWidget.modules.assign(modules.begin(), modules.end());
            s.desktopWidget.isCompact = false;
        });
        QWidget window;
        auto* root = new DesktopWidgetRootView(*data.engine, *data.store, nullptr, &window);
        settle();
        window.resize(root->sizeHint());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        ASSERT_EQ(root->findChildren<DesktopWidgetHeaderRow*>().size(), allCases<PanelModule>().size());

        PaintedParts painted;
        window.installEventFilter(&painted);
        for (QWidget* part : window.findChildren<QWidget*>()) part->installEventFilter(&painted);
        for (int interval = 0; interval < 3; ++interval) {
            data.engine->loadFixture(reading, SnapshotFixtures::history(60, 1), SnapshotFixtures::dayHistory(60));
            settle();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(painted.parts.join(QStringLiteral("; ")).toStdString(), "");
    }
}

TEST(DesktopWidgetRepaint, ANewValueRepaintsOnlyItsLineAndAnythingElseTheWholeRow) {
    testing::panelTestApplication();
    Design::Motion::setReduceMotion(false);
    QWidget window;
    window.resize(240, 80);
    auto* header = new DesktopWidgetHeaderRow(&window);
    auto* detail = new DesktopWidgetDetailRow({"user", "User", "12%"}, &window);
    DesktopWidgetReadout readout = DesktopWidgetReadout::make(PanelModule::cpu, std::string("40%"), QColor(Qt::blue));
    header->setModel(DesktopWidgetHeaderRowModel::make(readout, std::nullopt));
    header->setGeometry(0, 0, 240, header->sizeHint().height());
    detail->setGeometry(0, 40, 240, detail->sizeHint().height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    const QString headerValue = sameWidthAs("40%", Design::Text::desktopWidgetValue(), {"42%", "43%", "45%", "48%", "50%"});
    const QString detailValue = sameWidthAs("12%", Design::Text::desktopWidgetDetailValue(), {"13%", "15%", "18%", "20%"});
    ASSERT_FALSE(headerValue.isEmpty());
    ASSERT_FALSE(detailValue.isEmpty());
    const QRect title = header->currentLayout().title.toAlignedRect();
    const QRect label = detail->currentLayout().labelRect.toAlignedRect();

    struct Case {
        const char* name;
        QWidget* row;
        std::function<void()> change;
        QRect untouched;  // stays as drawn; empty: the whole row repaints
    };
    const Case cases[] = {
        {"the header's value", header,
         [&] {
             DesktopWidgetReadout r = readout;
             r.value = headerValue.toStdString();
             header->setModel(DesktopWidgetHeaderRowModel::make(r, std::nullopt));
         },
         title},
        {"the header's title", header,
         [&] {
             DesktopWidgetReadout r = DesktopWidgetReadout::make(PanelModule::memory, headerValue.toStdString(),
                                                                 QColor(Qt::blue));
             header->setModel(DesktopWidgetHeaderRowModel::make(r, std::nullopt));
         },
         {}},
        {"the detail's value", detail, [&] { detail->setDetail({"user", "User", detailValue.toStdString()}); }, label},
        {"the detail's label", detail, [&] { detail->setDetail({"user", "Users", detailValue.toStdString()}); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintRegions regions;
        c.row->installEventFilter(&regions);
        c.change();
        QCoreApplication::processEvents();
        c.row->removeEventFilter(&regions);
        EXPECT_FALSE(regions.painted.isEmpty());
        if (c.untouched.isEmpty()) EXPECT_TRUE(regions.painted.contains(c.row->rect()));
        else EXPECT_FALSE(regions.painted.intersects(c.untouched));
    }
}

// A header and a detail row of a module, at a scale.
class DesktopWidgetRowPaint : public ::testing::TestWithParam<qreal> {
protected:
    void SetUp() override {
        header.setModel(DesktopWidgetHeaderRowModel::make(
            DesktopWidgetReadout::make(PanelModule::memory, std::string("57%"), QColor(Qt::darkGreen)), std::nullopt));
        header.resize(220, header.sizeHint().height());
        detail.resize(200, detail.sizeHint().height());
    }
    qreal scale() const { return GetParam(); }

    QApplication& application = testing::panelTestApplication();  // before the widgets
    DesktopWidgetHeaderRow header;
    DesktopWidgetDetailRow detail{{"used", "Used", "10 GB of 18 GB"}};
};

int differingIn(const QImage& a, const QImage& b, const QRect& device) {
    int differing = 0;
    for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++differing;
    return differing;
}

// A frame of a rolling value repaints part of the card; whatever part it is, it
// must come out as in a paint of the whole view, in narrow columns and bands.
void expectPartsPaintAsWhole(QWidget& view, qreal scale, int step) {
    const QImage whole = renderWidget(view, scale);
    std::vector<std::pair<std::string, QRect>> parts;
    for (int x = 0; x < view.width(); x += step)
        parts.emplace_back("column at " + std::to_string(x), QRect(x, 0, step, view.height()));
    for (int y = 0; y < view.height(); y += step)
        parts.emplace_back("band at " + std::to_string(y), QRect(0, y, view.width(), step));
    for (const auto& [name, part] : parts) {
        SCOPED_TRACE(name);
        const QRect area = part.intersected(view.rect());
        QImage image(view.size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::white);
        view.render(&image, area.topLeft(), QRegion(area), QWidget::DrawChildren);  // in place
        EXPECT_EQ(differingIn(image, whole, QRect(area.topLeft() * scale, area.size() * scale)), 0);
    }
}

TEST_P(DesktopWidgetRowPaint, APartialRepaintDrawsWhatAWholeOneDrawsThere) {
    Design::Motion::setReduceMotion(false);
    for (QWidget* row : {static_cast<QWidget*>(&header), static_cast<QWidget*>(&detail)}) {
        SCOPED_TRACE(row->metaObject()->className());
        expectPartsPaintAsWhole(*row, scale(), 3);
    }
    // Mid-roll, where a frame draws only the characters its repaint reaches.
    header.setModel(DesktopWidgetHeaderRowModel::make(
        DesktopWidgetReadout::make(PanelModule::memory, std::string("61%"), QColor(Qt::darkGreen)), std::nullopt));
    detail.setDetail({"used", "Used", "11 GB of 18 GB"});
    for (const RollingText* text : {&header.valueText(), &detail.valueText()}) {
        ASSERT_TRUE(text->isRolling());
        text->animation()->setCurrentTime(text->animation()->duration() * 2 / 5);
    }
    for (QWidget* row : {static_cast<QWidget*>(&header), static_cast<QWidget*>(&detail)}) {
        SCOPED_TRACE(std::string("mid-roll ") + row->metaObject()->className());
        expectPartsPaintAsWhole(*row, scale(), 2);
    }
    // The whole card: the glass under the rows, its corners and its finish.
    PanelData data;
    data.store->update([](Settings& s) { s.desktopWidget.isCompact = false; });
    DesktopWidgetRootView root(*data.engine, *data.store, nullptr);
    settle();
    root.resize(root.sizeHint());
    expectPartsPaintAsWhole(root, scale(), 7);
}

// The label and the title are drawn from shaped glyphs: pixel for pixel as the
// painter's own text drawing puts them in their rectangles.
TEST_P(DesktopWidgetRowPaint, ShapedLabelsAreThePaintersTextPixelForPixel) {
    struct Case {
        const char* name;
        QWidget* row;
        QRectF rect;
        QString text;
        QFont font;
        QColor colour;
        qreal top;
    };
    const auto& h = header.currentLayout();
    const auto& d = detail.currentLayout();
    const Case cases[] = {
        {"the header's title", &header, h.title, h.titleText, Design::Text::sectionHeader(),
         Design::Palette::secondaryText(Appearance::light), (header.height() - h.height) / 2},
        {"the detail's label", &detail, d.labelRect, d.labelText, Design::Text::caption(),
         Design::Palette::tertiaryText(Appearance::light), (detail.height() - d.height) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.text.isEmpty());
        const QImage drawn = renderWidget(*c.row, scale());
        QImage expected(drawn.size(), QImage::Format_ARGB32_Premultiplied);
        expected.setDevicePixelRatio(scale());
        expected.fill(Qt::white);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0, c.top);
        painter.setFont(c.font);
        painter.setPen(c.colour);
        painter.drawText(c.rect, Qt::AlignLeft | Qt::AlignVCenter, c.text);
        painter.end();
        // The text's line, short of where the row draws anything else.
        const QRect line = c.rect.translated(0, c.top).toAlignedRect().intersected(c.row->rect());
        EXPECT_EQ(differingIn(drawn, expected, QRect(line.topLeft() * scale(), line.size() * scale())), 0);
    }
}


// A frame of the bar's slide repaints only the band its end sweeps: outside it the
// bar painted whole is the same as at the frame before, and inside it a paint of
// the band alone draws what a whole paint draws.
TEST_P(DesktopWidgetRowPaint, ASlidingBarRepaintsTheBandItsEndSweepsAsAWholePaintDrawsIt) {
    struct Case {
        const char* name;
        double from, to;
        bool whole;  // every frame may reach the bar's start
    };
    const Case cases[] = {
        {"growing", 0.2, 0.7, false},
        {"shrinking", 0.9, 0.35, false},
        {"from a dot", 0.01, 0.6, true},
        {"from nothing", 0.0, 0.5, true},
        {"to nothing", 0.6, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(220, 20);
        auto* bar = new CapacityBar(c.from, QColor(40, 160, 90), DesktopWidgetModuleView::barHeight, &window);
        bar->setGeometry(7, 5, 203, bar->height());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        Design::Motion::setReduceMotion(false);
        bar->setFraction(c.to);
        auto* slide = bar->findChild<QVariantAnimation*>();
        ASSERT_NE(slide, nullptr);
        ASSERT_EQ(slide->state(), QAbstractAnimation::Running);
        // Driven by the frames set below alone: a running slide would also take a
        // step of its own whenever the event loop turns, between a frame's repaint
        // and the paint that checks it, on a machine slow enough.
        slide->pause();
        const auto paintWhole = [&] {
            QImage image(bar->size() * scale(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale());
            image.fill(Qt::white);
            bar->render(&image);
            return image;
        };
        QImage before = paintWhole();
        for (const double time : {0.1, 0.25, 0.5, 0.8, 1.0}) {
            SCOPED_TRACE(time);
            PaintRegions regions;
            bar->installEventFilter(&regions);
            slide->setCurrentTime(static_cast<int>(std::lround(slide->duration() * time)));
            QCoreApplication::processEvents();
            bar->removeEventFilter(&regions);
            const QImage after = paintWhole();
            ASSERT_FALSE(regions.painted.isEmpty());
            if (!c.whole) {
                EXPECT_FALSE(regions.painted.contains(QRect(0, 0, 1, bar->height()))) << "not the whole bar";
            }
            // Nothing outside the repaint changed.
            const QRegion device = QTransform::fromScale(scale(), scale()).map(regions.painted);
            int changedOutside = 0;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    if (!device.contains(QPoint(x, y)) && after.pixel(x, y) != before.pixel(x, y)) ++changedOutside;
            EXPECT_EQ(changedOutside, 0);
            // Inside it, the band painted alone is the bar painted whole.
            for (const QRect& band : regions.painted) {
                QImage image(bar->size() * scale(), QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(scale());
                image.fill(Qt::white);
                bar->render(&image, band.topLeft(), QRegion(band));  // in place
                EXPECT_EQ(differingIn(image, after, QRect(band.topLeft() * scale(), band.size() * scale())), 0);
            }
            before = after;
        }
        EXPECT_EQ(bar->displayedFraction(), c.to);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, DesktopWidgetRowPaint, ::testing::Values(1.0, 2.0));

}  // namespace
}  // namespace corvane
