// The cost of one update of the default menu-bar readouts: the render model, the
// layout and the drawing at scale 2, with warm caches; and the same update with a
// model equal to the one shown, which must cost next to nothing, built in full
// and as the status items build it (only what is drawn).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/Design/DesignFonts.h"
#include "CorvaneUI/MenuBar/MenuBarContentView.h"

namespace corvane {
namespace {

struct Inputs {
    Settings settings;  // the default readouts
    MetricHistory history = SnapshotFixtures::history(Settings{}.historyCapacity(), 2);
    SystemSnapshot snapshots[2] = {SnapshotFixtures::nominal(), SnapshotFixtures::underLoad()};
};

const Inputs& inputs() {
    static const Inputs value;
    return value;
}

QImage canvas(const MenuBarContentView& view) {
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    return image;
}

void draw(MenuBarContentView& view, QImage& image) {
    if (image.size() != view.size() * 2) image = canvas(view);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.paint(painter);
}

// Model, layout and drawing; the snapshot alternates so every update is a change.
void BM_ChangedUpdate(benchmark::State& state) {
    const auto& in = inputs();
    MenuBarContentView view;
    QImage image;
    for (int warm = 0; warm < 4; ++warm) {
        view.update(MenuBarRenderModel::make(in.snapshots[warm % 2], in.history, in.settings, false));
        view.resize(view.sizeHint());
        draw(view, image);
    }
    int64_t i = 0;
    for (auto _ : state) {
        const auto model = MenuBarRenderModel::make(in.snapshots[i++ % 2], in.history, in.settings, false);
        if (view.update(model)) {
            view.resize(view.sizeHint());
            draw(view, image);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ChangedUpdate)->Unit(benchmark::kMicrosecond);

// Not the default readouts: every graph style at once (CPU text and graph, the
// network graph pair, memory graph), for the cost of antialiased graph paths.
void BM_ChangedUpdateGraphs(benchmark::State& state) {
    const auto& in = inputs();
    Settings settings = in.settings;
    settings.menuBar.items = {
        MenuBarItemConfig{UUID::random(), MenuBarMetric::cpuUsage, MenuBarDisplayStyle::textAndGraph, true, true},
        MenuBarItemConfig{UUID::random(), MenuBarMetric::networkThroughput, MenuBarDisplayStyle::graph, true, false},
        MenuBarItemConfig{UUID::random(), MenuBarMetric::memoryUsage, MenuBarDisplayStyle::graph, true, true}};
    MenuBarContentView view;
    QImage image;
    int64_t i = 0;
    for (auto _ : state) {
        const auto model = MenuBarRenderModel::make(in.snapshots[i++ % 2], in.history, settings, false);
        if (view.update(model)) {
            view.resize(view.sizeHint());
            draw(view, image);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ChangedUpdateGraphs)->Unit(benchmark::kMicrosecond);

// The same inputs again: the model is built and compared, nothing else happens.
void BM_EqualUpdate(benchmark::State& state) {
    const auto& in = inputs();
    MenuBarContentView view;
    QImage image;
    view.update(MenuBarRenderModel::make(in.snapshots[0], in.history, in.settings, false));
    view.resize(view.sizeHint());
    draw(view, image);
    for (auto _ : state) {
        const auto model = MenuBarRenderModel::make(in.snapshots[0], in.history, in.settings, false);
        if (view.update(model)) draw(view, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_EqualUpdate)->Unit(benchmark::kMicrosecond);

// What the status items do at a snapshot that shows nothing new: the model as
// drawn, without the history no readout draws, compared with the one shown.
void BM_EqualUpdateDrawn(benchmark::State& state) {
    const auto& in = inputs();
    MenuBarContentView view;
    QImage image;
    view.update(MenuBarRenderModel::makeDrawn(in.snapshots[0], in.history, in.settings, false));
    view.resize(view.sizeHint());
    draw(view, image);
    for (auto _ : state) {
        const auto model = MenuBarRenderModel::makeDrawn(in.snapshots[0], in.history, in.settings, false);
        if (view.update(model)) draw(view, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_EqualUpdateDrawn)->Unit(benchmark::kMicrosecond);

// The parts of a changed update on their own.
void BM_ModelOnly(benchmark::State& state) {
    const auto& in = inputs();
    int64_t i = 0;
    for (auto _ : state) {
        auto model = MenuBarRenderModel::make(in.snapshots[i++ % 2], in.history, in.settings, false);
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BM_ModelOnly)->Unit(benchmark::kMicrosecond);

void BM_EqualCompareOnly(benchmark::State& state) {
    const auto& in = inputs();
    MenuBarContentView view;
    const auto model = MenuBarRenderModel::make(in.snapshots[0], in.history, in.settings, false);
    view.update(model);
    for (auto _ : state) benchmark::DoNotOptimize(view.update(model));
}
BENCHMARK(BM_EqualCompareOnly)->Unit(benchmark::kMicrosecond);

void BM_LayoutOnly(benchmark::State& state) {
    const auto& in = inputs();
    const MenuBarRenderModel models[2] = {
        MenuBarRenderModel::make(in.snapshots[0], in.history, in.settings, false),
        MenuBarRenderModel::make(in.snapshots[1], in.history, in.settings, false)};
    MenuBarContentView view;
    int64_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(view.update(models[i++ % 2]));
}
BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMicrosecond);

void BM_DrawOnly(benchmark::State& state) {
    const auto& in = inputs();
    MenuBarContentView view;
    view.update(MenuBarRenderModel::make(in.snapshots[0], in.history, in.settings, false));
    view.resize(view.sizeHint());
    QImage image;
    draw(view, image);
    for (auto _ : state) {
        draw(view, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    corvane::DesignFonts::registerApplicationFonts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
