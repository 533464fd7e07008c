// What an import and a start cost with a large settings document: the 1, 4 and
// 14 MB files of empty readouts ({"menuBar":{"items":[{},{},…]}}) that no
// settings file can hold, a valid document of 14 MB (280,000 colours under
// keys that name no source, written with spaces as a person would, that a
// settings file holds only compactly), the 524,288 empty colours (5.5 MB) and
// 131,072 empty rules (390 kB) a document may list, and as many colours and
// rules of one field each ({"red":0}, {"cooldown":1}), each beside a valid
// document of its length for comparison.
//
// BM_Import is the import as the About pane runs it: prepareImport() (reading,
// checking, repairing and writing the document out) on the save queue, then
// applyImport() on the main thread, then the write on the save queue again.
// Its counters: main_ms, the main thread's share; prepare_ms and write_ms, the
// save queue's; peak_MB, the peak of the heap (bytes held by operator new at
// once, counted by the replaced operators below, over what was held before);
// cpu_ms, the processor time of the whole import; and whether the document was
// accepted.
//
// BM_ImportWhole is importJSON(), everything in one call on the calling thread:
// the import as it was before it moved off the main thread.
//
// BM_Load is a start finding the file as settings.json: the constructor's time
// on the main thread, its processor time and the heap's peak while it ran, and
// whether the document it loaded could then be saved.
//
//     cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DREZAVODI_BUILD_UI=OFF -DREZAVODI_BUILD_BENCH=ON
//     cmake --build build/bench --target SettingsImportBench && build/bench/bench/SettingsImportBench

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <ctime>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Settings/SettingsStore.h"

// ---------------------------------------------------------------------------
// The heap's current and peak size

namespace {
std::atomic<int64_t> heldBytes{0};
std::atomic<int64_t> peakBytes{0};

void note(void* p) {
    if (!p) return;
    const auto now = heldBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed) +
                     static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void release(void* p) {
    if (!p) return;
    heldBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

void* allocate(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    note(p);
    return p;
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = (size + align - 1) / align * align;
    void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded);
    if (!p) throw std::bad_alloc();
    note(p);
    return p;
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Starts counting the heap's peak from what it holds now.
int64_t startPeak() {
    const int64_t now = heldBytes.load();
    peakBytes.store(now);
    return now;
}

double megabytes(int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }
double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The processor time of the whole process so far, every thread's.
double processorMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// {"menuBar":{"items":[{},{},…]}} of about `bytes` bytes.
std::string emptyReadouts(std::size_t bytes) {
    const std::size_t count = (bytes - 24) / 3;
    std::string text = "{\"menuBar\":{\"items\":[";
    text.reserve(bytes + 8);
    for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "{}" : ",{}";
    text += "]}}";
    return text;
}

// 280,000 colours, about 14 MB as written here, about 13 MB once written
// compactly and over 28 MB indented.
std::string validColours() {
    constexpr int count = 280'000;
    std::string text = "{\"theme\": {\"metrics\": {\n";
    text.reserve(static_cast<std::size_t>(count) * 52);
    char entry[80];
    for (int i = 0; i < count; ++i) {
        std::snprintf(entry, sizeof entry, "%s  \"c%07d\": {\"red\": 1, \"green\": 0, \"blue\": 0}", i == 0 ? "" : ",\n",
                      i);
        text += entry;
    }
    text += "\n}}}\n";
    return text;
}

// 140,000 readouts written out in full and compactly: what an import of 1 MB of
// empty readouts left in the settings file when it was accepted.
std::string writtenReadouts() {
    Settings settings;
    settings.menuBar.items.assign(140'000, settings.menuBar.items.front());
    for (auto& item : settings.menuBar.items) item.id = UUID::random();
    return settings.encodeCompact().value();
}

// As many empty colours, {"theme":{"metrics":{"0":{},"1":{},…}}} with keys in
// hexadecimal (about 5.5 MB), or empty threshold rules (about 390 kB), as a
// document may hold: entries the reader would fill in with every field.
std::string emptyColours() {
    constexpr int count = 524'288;
    std::string text = "{\"theme\":{\"metrics\":{";
    text.reserve(static_cast<std::size_t>(count) * 11 + 16);
    char entry[24];
    for (int i = 0; i < count; ++i) {
        std::snprintf(entry, sizeof entry, "%s\"%x\":{}", i == 0 ? "" : ",", i);
        text += entry;
    }
    text += "}}}";
    return text;
}

std::string emptyRules() {
    constexpr int count = 131'072;
    std::string text = "{\"notifications\":{\"rules\":[";
    for (int i = 0; i < count; ++i) text += i == 0 ? "{}" : ",{}";
    text += "]}}";
    return text;
}

// A valid document as long as the file of empty colours: colours that hold
// something, under keys as short, compactly written.
std::string validColoursOfLength(std::size_t bytes) {
    std::string text = "{\"theme\":{\"metrics\":{";
    char entry[48];
    for (int i = 0; text.size() + 40 < bytes; ++i) {
        std::snprintf(entry, sizeof entry, "%s\"%x\":{\"red\":1}", i == 0 ? "" : ",", i);
        text += entry;
    }
    text += "}}}";
    return text;
}

std::string validRulesOfLength(std::size_t bytes) {
    std::string text = "{\"notifications\":{\"rules\":[";
    for (int i = 0; text.size() + 24 < bytes; ++i) text += i == 0 ? "{\"isEnabled\":true}" : ",{\"isEnabled\":true}";
    text += "]}}";
    return text;
}

// Colours or rules that each hold one readable field ({"red":0},
// {"cooldown":1}): a few bytes each in the file, but filled in with every other
// field they take several times as many once written out; and valid documents
// of the same lengths whose every record is written out in full.
std::string oneFieldColours() {
    constexpr int count = 524'288;
    std::string text = "{\"theme\":{\"metrics\":{";
    text.reserve(static_cast<std::size_t>(count) * 17 + 16);
    char entry[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(entry, sizeof entry, "%s\"%x\":{\"red\":0}", i == 0 ? "" : ",", i);
        text += entry;
    }
    text += "}}}";
    return text;
}

std::string oneFieldRules() {
    constexpr int count = 131'072;
    std::string text = "{\"notifications\":{\"rules\":[";
    for (int i = 0; i < count; ++i) text += i == 0 ? "{\"cooldown\":1}" : ",{\"cooldown\":1}";
    text += "]}}";
    return text;
}

std::string fullColoursOfLength(std::size_t bytes) {
    std::string text = "{\"theme\": {\"metrics\": {\n";
    char entry[96];
    for (int i = 0; text.size() + 64 < bytes; ++i) {
        std::snprintf(entry, sizeof entry, "%s  \"c%07d\": {\"blue\": 0.25, \"green\": 0.5, \"red\": 1}",
                      i == 0 ? "" : ",\n", i);
        text += entry;
    }
    text += "\n}}}\n";
    return text;
}

std::string fullRulesOfLength(std::size_t bytes) {
    std::string text = "{\"notifications\":{\"rules\":[";
    for (int i = 0; text.size() + 128 < bytes; ++i) {
        text += i == 0 ? "" : ",";
        text += "{\"cooldown\":1.0,\"id\":\"" + UUID::random().uuidString() +
                "\",\"isEnabled\":false,\"metric\":\"cpuUsage\",\"sustainedFor\":30.0,\"threshold\":0.9}";
    }
    text += "]}}";
    return text;
}

const std::string& input(int which) {
    static const std::string documents[] = {
        emptyReadouts(1'000'000), emptyReadouts(4'000'000), emptyReadouts(14'000'000), validColours(),
        writtenReadouts(),        emptyColours(),           emptyRules(),
        validColoursOfLength(emptyColours().size()), validRulesOfLength(emptyRules().size()),
        oneFieldColours(),        fullColoursOfLength(oneFieldColours().size()),
        oneFieldRules(),          fullRulesOfLength(oneFieldRules().size())};
    return documents[which];
}

const char* inputName(int which) {
    static const char* names[] = {"1 MB of empty readouts",       "4 MB of empty readouts",
                                  "14 MB of empty readouts",      "a valid 14 MB document",
                                  "140,000 readouts written out", "524,288 empty colours (5.5 MB)",
                                  "131,072 empty rules (390 kB)", "valid colours, as long as the empty ones",
                                  "valid rules, as long as the empty ones",
                                  "524,288 one-field colours (9.4 MB)",
                                  "full colours, as long as the one-field ones",
                                  "131,072 one-field rules (2.0 MB)",
                                  "full rules, as long as the one-field ones"};
    return names[which];
}
constexpr int inputCount = 13;

struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "corvane-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

void BM_Import(benchmark::State& state) {
    const std::string& data = input(static_cast<int>(state.range(0)));
    state.SetLabel(inputName(static_cast<int>(state.range(0))));
    double prepareMs = 0, mainMs = 0, writeMs = 0, cpuMs = 0, peakMB = 0, accepted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        VirtualTime time;
        auto mainQueue = time.makeMainQueue();
        auto saveQueue = time.makeExecutor();
        auto store = std::make_unique<SettingsStore>(*mainQueue, *saveQueue, folder.path);
        const int64_t base = startPeak();
        state.ResumeTiming();

        const double processorStart = processorMilliseconds();
        auto started = Clock::now();
        SettingsStore::PreparedImport prepared = SettingsStore::prepareImport(data, SettingsFiles::maximumReadBytes);
        prepareMs = milliseconds(Clock::now() - started);
        accepted = prepared.result.status.hasValue() ? 1 : 0;
        started = Clock::now();
        store->applyImport(std::move(prepared));
        mainMs = milliseconds(Clock::now() - started);
        started = Clock::now();
        time.runUntilIdle();
        writeMs = milliseconds(Clock::now() - started);
        cpuMs = processorMilliseconds() - processorStart;

        state.PauseTiming();
        peakMB = megabytes(peakBytes.load() - base);
        store.reset();
        state.ResumeTiming();
    }
    state.counters["prepare_ms"] = prepareMs;
    state.counters["main_ms"] = mainMs;
    state.counters["write_ms"] = writeMs;
    state.counters["cpu_ms"] = cpuMs;
    state.counters["peak_MB"] = peakMB;
    state.counters["accepted"] = accepted;
}
BENCHMARK(BM_Import)->DenseRange(0, inputCount - 1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportWhole(benchmark::State& state) {
    const std::string& data = input(static_cast<int>(state.range(0)));
    state.SetLabel(inputName(static_cast<int>(state.range(0))));
    double callMs = 0, peakMB = 0, accepted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        VirtualTime time;
        auto mainQueue = time.makeMainQueue();
        auto saveQueue = time.makeExecutor();
        auto store = std::make_unique<SettingsStore>(*mainQueue, *saveQueue, folder.path);
        const int64_t base = startPeak();
        state.ResumeTiming();

        const auto started = Clock::now();
        const Status result = store->importJSON(data);
        callMs = milliseconds(Clock::now() - started);

        state.PauseTiming();
        peakMB = megabytes(peakBytes.load() - base);
        accepted = result.hasValue() ? 1 : 0;
        store.reset();
        state.ResumeTiming();
    }
    state.counters["call_ms"] = callMs;
    state.counters["peak_MB"] = peakMB;
    state.counters["accepted"] = accepted;
}
BENCHMARK(BM_ImportWhole)->DenseRange(0, inputCount - 1)->Unit(benchmark::kMillisecond)->Iterations(1);

// A start with the document as settings.json.
void BM_Load(benchmark::State& state) {
    const std::string& data = input(static_cast<int>(state.range(0)));
    state.SetLabel(inputName(static_cast<int>(state.range(0))));
    double constructMs = 0, cpuMs = 0, peakMB = 0, readouts = 0, saved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        {
            std::ofstream out(folder.path / "settings.json", std::ios::binary);
            out << data;
        }
        VirtualTime time;
        auto mainQueue = time.makeMainQueue();
        auto saveQueue = time.makeExecutor();
        const int64_t base = startPeak();
        state.ResumeTiming();

        const double processorStart = processorMilliseconds();
        const auto started = Clock::now();
        auto store = std::make_unique<SettingsStore>(*mainQueue, *saveQueue, folder.path);
        constructMs = milliseconds(Clock::now() - started);
        cpuMs = processorMilliseconds() - processorStart;

        state.PauseTiming();
        peakMB = megabytes(peakBytes.load() - base);
        readouts = static_cast<double>(store->settings().menuBar.items.size());
        store->flush();
        saved = store->saveProblem() ? 0 : 1;
        store.reset();
        state.ResumeTiming();
    }
    state.counters["construct_ms"] = constructMs;
    state.counters["cpu_ms"] = cpuMs;
    state.counters["peak_MB"] = peakMB;
    state.counters["readouts"] = readouts;
    state.counters["saved"] = saved;
}
BENCHMARK(BM_Load)->DenseRange(0, inputCount - 1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
