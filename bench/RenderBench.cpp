// What the render command spends on its pictures, surface by surface: all twenty
// files of `Rezavodi --render menuBar` and of `Rezavodi --render panel` (five
// scenarios, light and dark, scales 1 and 2), drawn and written to a temporary
// folder per iteration, and one picture of each alone. Each iteration starts
// with empty preview stores and engines, as one run of the command does. The
// finished program aims at all eighty files of a plain `--render` in at most
// 20 s.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <QApplication>

#include "CorvaneUI/Design/DesignFonts.h"
#include "CorvaneUI/Render/OffscreenRenderer.h"
#include "CorvaneUI/Render/PreviewEngine.h"
#include "CorvaneUI/Render/RenderArguments.h"

namespace {

using namespace corvane;

std::filesystem::path makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-render-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

void renderAll(benchmark::State& state, const std::vector<std::string>& words) {
    const auto arguments = RenderArguments::parse(words);
    if (!arguments) {
        state.SkipWithError(arguments.error().message.c_str());
        return;
    }
    const auto requests = arguments->requests();
    const std::filesystem::path folder = makeFolder();
    for (auto _ : state) {
        PreviewEngine previews;
        for (const auto& request : requests) {
            const auto file = OffscreenRenderer::render(request, folder, previews);
            if (!file) {
                state.SkipWithError((request.fileName() + ": " + file.error().message).c_str());
                break;
            }
        }
    }
    state.counters["files"] = static_cast<double>(requests.size());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void BM_MenuBarAllFiles(benchmark::State& state) { renderAll(state, {"menuBar"}); }
BENCHMARK(BM_MenuBarAllFiles)->Unit(benchmark::kMillisecond);

void BM_MenuBarOneFile(benchmark::State& state) {
    renderAll(state, {"menuBar", "--scenario", "underLoad", "--dark", "--scale", "2"});
}
BENCHMARK(BM_MenuBarOneFile)->Unit(benchmark::kMillisecond);

// Every section collapsed, as the render settings have it.
void BM_PanelAllFiles(benchmark::State& state) { renderAll(state, {"panel"}); }
BENCHMARK(BM_PanelAllFiles)->Unit(benchmark::kMillisecond);

// The heaviest panel: every section open, with its details and history chart.
void BM_PanelAllFilesEverySectionOpen(benchmark::State& state) {
    renderAll(state, {"panel", "--open", "cpu,memory,gpu,network,disk,battery,thermal,processes,system"});
}
BENCHMARK(BM_PanelAllFilesEverySectionOpen)->Unit(benchmark::kMillisecond);

void BM_PanelOneFile(benchmark::State& state) {
    renderAll(state, {"panel", "--scenario", "underLoad", "--dark", "--scale", "2", "--open", "cpu"});
}
BENCHMARK(BM_PanelOneFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Drawn as the render command draws: offscreen, with the application's fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "RenderBench";
    char* qtArgv[] = {name, nullptr};
    QApplication application(qtArgc, qtArgv);
    DesignFonts::registerApplicationFonts();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
