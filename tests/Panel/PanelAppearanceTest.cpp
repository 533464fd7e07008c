// The panel follows a change of appearance at once, with no engine update: built
// light, switched dark (by its host's palette, by the application's palette, or
// by an appearance handed to the root view), drawn offscreen and probed where the
// models put the chart line, the bar fill, the range picker's track and the
// header title. The open section, the chosen history range and the scroll
// position stay as they were.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "CorvaneUI/Charts/HistoryChart.h"
#include "CorvaneUI/Charts/HistoryRangePicker.h"
#include "CorvaneUI/Design/CapacityBar.h"
#include "CorvaneUI/Design/CapacityBarLayout.h"
#include "CorvaneUI/Panel/DisclosureRevealView.h"
#include "CorvaneUI/Panel/PanelBarRow.h"
#include "CorvaneUI/Panel/PanelModuleDetails.h"
#include "CorvaneUI/Panel/PanelModuleHeader.h"
#include "CorvaneUI/Panel/PanelModuleView.h"
#include "CorvaneUI/Panel/PanelPalette.h"
#include "CorvaneUI/Panel/PanelRootView.h"
#include "tests/Panel/PanelRig.h"

namespace corvane {
namespace {

using testing::PanelData;

QPalette testPalette(Appearance appearance) { return PanelPalette::make(QPalette(), appearance); }

// Where the appearance change comes from.
enum class Source { hostPalette, applicationPalette, handedToRoot };

struct Case {
    const char* id;
    Source source;
};

const Case kCases[] = {
    {"HostPalette", Source::hostPalette},
    {"ApplicationPalette", Source::applicationPalette},  // the desktop switched
    {"HandedToRoot", Source::handedToRoot},              // the theme setting, or the desktop's preference
};

// How far a probed spot stands out from the backdrop, towards the ink of the
// appearance: positive when lighter in dark, darker in light. The largest over
// a small square, as lines and glyphs are anti-aliased.
int contrast(const QImage& image, QRectF area, qreal scale, QColor paper, Appearance appearance) {
    int best = -255;
    const QRect pixels = QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect() & image.rect();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const int d = image.pixelColor(x, y).lightness() - paper.lightness();
            best = std::max(best, appearance == Appearance::dark ? d : -d);
        }
    }
    return best;
}

// Runs the queued work: the refresh, then the layouts and the showing of the
// widgets it made.
void settle() {
    for (int round = 0; round < 10; ++round) QCoreApplication::processEvents();
}

QRectF around(QPointF p, qreal half) { return QRectF(p.x() - half, p.y() - half, 2 * half, 2 * half); }

// A panel over the fixture engine with the memory section open (its composition
// bar, pressure bar and history chart), 420 high so that the sections scroll.
class PanelAppearance : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        testing::panelTestApplication();
        previousHook_ = PanelDetailHook::current();
        previousPalette_ = QApplication::palette();
        PanelModuleDetails::install();
        data_ = std::make_unique<PanelData>(SnapshotFixtures::fullyPopulated());
        data_->expandOnly(PanelModule::memory);
    }
    void TearDown() override {
        host_.reset();
        data_.reset();
        QApplication::setPalette(previousPalette_);
        PanelDetailHook::install(previousHook_);
    }

    void build() {
        if (source() == Source::applicationPalette) QApplication::setPalette(testPalette(Appearance::light));
        host_ = std::make_unique<QWidget>();
        if (source() == Source::hostPalette) host_->setPalette(testPalette(Appearance::light));
        auto* column = new QVBoxLayout(host_.get());
        column->setContentsMargins(0, 0, 0, 0);
        root_ = new PanelRootView(*data_->engine, *data_->store, nullptr, PanelActions(), host_.get());
        root_->setAutoFillBackground(true);
        column->addWidget(root_);
        host_->setFixedSize(380, 420);
        host_->setAttribute(Qt::WA_DontShowOnScreen);
        host_->show();
        settle();
    }

    void switchTo(Appearance appearance) {
        switch (source()) {
            case Source::hostPalette: host_->setPalette(testPalette(appearance)); break;
            case Source::applicationPalette: QApplication::setPalette(testPalette(appearance)); break;
            case Source::handedToRoot: root_->setAppearance(appearance); break;
        }
    }

    QImage draw(qreal scale, const char* name) const {
        QImage image(root_->size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::magenta);  // the root fills its own background
        root_->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        if (const char* folder = std::getenv("CORVANE_PANEL_PICTURES"))
            image.save(QString::fromUtf8(folder) + "/appearance-" + QString::fromUtf8(name) + "@" +
                       QString::number(scale) + "x.png");
        return image;
    }

    PanelModuleView* memory() const { return root_->moduleView(PanelModule::memory); }
    HistoryChart* chart() const { return memory()->findChild<HistoryChart*>(); }

    // Each probe of the appearance: the spot the model computed, in the root's
    // coordinates, and how much it must stand out towards the appearance's ink.
    struct Probe {
        const char* what;
        QRectF area;
        int margin;
    };

    std::vector<Probe> probes() const {
        std::vector<Probe> result;
        // The chart's line at the middle of its path.
        const HistoryChart* c = chart();
        const QSizeF plot(c->width(), PanelModuleDetailsModel::chartHeight);
        std::optional<QPointF> onLine;
        for (const PlotShape& shape : c->model().shapes(plot, std::nullopt, Appearance::light))
            if (shape.stroke.style() != Qt::NoPen && shape.stroke.color() == c->model().lineTint())
                onLine = shape.built.pointAtPercent(0.5);
        if (onLine) result.push_back({"chart line", around(c->mapTo(root_, *onLine), 1.5), 60});
        // The pressure bar's fill, in the middle of the filled part.
        if (const auto* row = memory()->findChild<PanelBarRow*>()) {
            const CapacityBar* bar = row->bar();
            const QRectF fill = CapacityBarLayout::fillRect(bar->displayedFraction(),
                                                            QRectF(0, 0, bar->width(), bar->barHeight()));
            result.push_back({"bar fill", around(bar->mapTo(root_, fill.center()), 0.5), 80});
        }
        // The track behind the picker's selected segment, beside its label.
        for (const auto& segment : c->picker()->segments())
            if (segment.isSelected)
                result.push_back({"picker track",
                                  around(c->picker()->mapTo(root_, QPointF(segment.rect.left() + 3,
                                                                          segment.rect.center().y())),
                                         0.5),
                                  25});
        // The memory header's title.
        const PanelModuleHeader* header = memory()->header();
        result.push_back({"header title", header->currentLayout().title.translated(header->mapTo(root_, QPoint())), 80});
        return result;
    }

    void expectDrawnIn(Appearance appearance, const char* name) const {
        const QColor paper = root_->palette().color(QPalette::Window);
        const std::vector<Probe> all = probes();
        ASSERT_EQ(all.size(), 4u) << "every probe found its part";
        for (const qreal scale : {1.0, 2.0}) {
            const QImage image = draw(scale, name);
            for (const Probe& probe : all) {
                SCOPED_TRACE(std::string(probe.what) + " at scale " + std::to_string(scale));
                EXPECT_GT(contrast(image, probe.area, scale, paper, appearance), probe.margin);
            }
        }
    }

    Source source() const { return GetParam().source; }

    std::unique_ptr<PanelData> data_;
    std::unique_ptr<QWidget> host_;
    PanelRootView* root_ = nullptr;
    PanelDetailHook previousHook_;
    QPalette previousPalette_;
};

TEST_P(PanelAppearance, WholeTreeFollowsASwitchAtOnceAndKeepsItsState) {
    build();
    ASSERT_EQ(root_->appearance(), Appearance::light);
    ASSERT_NE(chart(), nullptr);
    expectDrawnIn(Appearance::light, "before");

    // The user picks another range and scrolls down a little.
    HistoryRangePicker* picker = chart()->picker();
    std::optional<HistoryRangePickerModel::Segment> other;
    for (const auto& segment : picker->segments())
        if (!segment.isSelected) other = segment;
    ASSERT_TRUE(other.has_value());
    QTest::mouseClick(picker, Qt::LeftButton, {}, other->rect.center().toPoint());
    ASSERT_EQ(chart()->chosenRange(), other->range);
    QScrollBar* scroll = root_->scrollArea()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "the sections are taller than the panel";
    const int scrolled = std::min(scroll->maximum(), 12);
    scroll->setValue(scrolled);

    DisclosureRevealView* reveal = memory()->detail();
    QWidget* details = reveal->content();
    int chartsGone = 0;
    QObject::connect(chart(), &QObject::destroyed, [&chartsGone] { ++chartsGone; });

    // A burst of switches, no engine update: one refresh takes the last.
    switchTo(Appearance::dark);
    switchTo(Appearance::light);
    switchTo(Appearance::dark);
    settle();
    EXPECT_EQ(root_->appearance(), Appearance::dark);
    EXPECT_LE(chartsGone, 1) << "the burst was taken in one refresh";

    // Nothing that the user chose was rebuilt.
    EXPECT_EQ(memory()->detailKind(), PanelModuleView::DetailKind::content);
    EXPECT_EQ(memory()->detail(), reveal);
    EXPECT_EQ(memory()->detail()->content(), details);
    for (const PanelModule module : PanelSettings::visibleModules()) {
        if (module == PanelModule::memory) continue;
        EXPECT_NE(root_->moduleView(module)->detailKind(), PanelModuleView::DetailKind::content) << rawValue(module);
    }
    ASSERT_NE(chart(), nullptr);
    EXPECT_EQ(chart()->chosenRange(), other->range);
    EXPECT_EQ(chart()->picker()->model().selected, other->range);
    EXPECT_EQ(scroll->value(), scrolled);

    expectDrawnIn(Appearance::dark, "after");

    // And back, the same way.
    switchTo(Appearance::light);
    settle();
    expectDrawnIn(Appearance::light, "back");
    EXPECT_EQ(chart()->chosenRange(), other->range);
}

INSTANTIATE_TEST_SUITE_P(Sources, PanelAppearance, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.id); });

// A root handed an appearance and then told to follow again takes the palette it
// inherits once more; an appearance equal to the one shown changes nothing.
TEST(PanelAppearanceHanding, FollowingAgainTakesTheInheritedPalette) {
    PanelData data;
    QWidget host;
    host.setPalette(testPalette(Appearance::dark));
    auto* root = new PanelRootView(*data.engine, *data.store, nullptr, PanelActions(), &host);
    EXPECT_EQ(root->appearance(), Appearance::dark);
    root->setAppearance(Appearance::light);
    EXPECT_EQ(root->appearance(), Appearance::light);
    root->setAppearance(std::nullopt);
    EXPECT_EQ(root->appearance(), Appearance::dark);
    EXPECT_EQ(root->palette().color(QPalette::Window), host.palette().color(QPalette::Window));
}

}  // namespace
}  // namespace corvane
