// What one sample of each collector costs on this machine, what a whole pass
// costs, and, as the floor to compare with, what merely opening and reading the
// kernel files behind them costs with plain open/read/close.
//
// Every collector is started and collected once first (that reading is pending
// for the ones that need a previous sample); the measured collections then
// pass the elapsed time of the collector's own interval. Before each measured
// pass the program waits, untimed, until the kernel has counted a clock tick on
// some processor, as it always has between two real samples: a processor
// collection that sees no tick accrue takes a shorter, failing path. It waits by
// spinning rather than sleeping, so that what is measured is the collection and
// not a processor waking up. The read floor is measured the same way, and
// BM_Nothing shows what the measuring itself costs.
// Allocations are counted by the replaced global operator new below and
// reported per pass.
//
// Two floors: the read floor (the global files and every process's stat,
// status and io) and the stat-only floor (the global files, one listing of
// /proc and one read of every process's stat), the least a process list can
// read. BM_TopIteration is what one refresh of the terminal process viewer
// `top -b` costs in processor time, for comparison. `--idle_processes=N` starts
// N sleeping children before the benchmarks and ends them afterwards, to
// measure with more processes than the machine has of its own;
// `--processes=N` starts as many as bring the machine to about N.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "CorvaneKit/Collectors/CPUCollector.h"
#include "CorvaneKit/Collectors/DiskCollector.h"
#include "CorvaneKit/Collectors/GPUCollector.h"
#include "CorvaneKit/Collectors/MemoryCollector.h"
#include "CorvaneKit/Collectors/NetworkCollector.h"
#include "CorvaneKit/Collectors/PowerCollector.h"
#include "CorvaneKit/Collectors/ProcessCollector.h"
#include "CorvaneKit/Collectors/SystemInfoCollector.h"
#include "CorvaneKit/Collectors/ThermalCollector.h"

// ---------------------------------------------------------------------------
// Allocation counting

namespace {
std::atomic<uint64_t> allocationCount{0};
std::atomic<uint64_t> allocatedBytes{0};

void* allocate(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace corvane;

// Allocations made while a benchmark's loop ran, as counters per pass.
class AllocationMeter {
public:
    AllocationMeter()
        : count_(allocationCount.load(std::memory_order_relaxed)),
          bytes_(allocatedBytes.load(std::memory_order_relaxed)) {}
    void report(benchmark::State& state) const {
        const auto count = allocationCount.load(std::memory_order_relaxed) - count_;
        const auto bytes = allocatedBytes.load(std::memory_order_relaxed) - bytes_;
        state.counters["allocs"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
        state.counters["allocBytes"] =
            benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
    }

private:
    uint64_t count_;
    uint64_t bytes_;
};

// The machine-wide line of /proc/stat: it changes when any processor's tick
// counters move.
std::string_view processorTimes(int fd, char (&text)[512]) {
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    if (n <= 0) return {};
    const std::string_view all(text, static_cast<size_t>(n));
    return all.substr(0, all.find('\n'));
}

// REZAVODI_BENCH_PAUSE=S sleeps S seconds before each pass, as the sampler does
// between two passes: the kernel's and the processor's caches are then as cold
// as in the running application, which a pass right after the last does not
// show. Fewer passes are run then.
double pauseSeconds() {
    static const double seconds = [] {
        const char* text = std::getenv("REZAVODI_BENCH_PAUSE");
        const double value = text != nullptr ? std::strtod(text, nullptr) : 0;
        return value > 0 && value <= 10 ? value : 0;
    }();
    return seconds;
}

// Waits, spinning, until a clock tick has been counted on some processor (at
// most 20 ms), as one always has between two real samples.
// REZAVODI_BENCH_BACK_TO_BACK=1 runs the passes back to back instead.
void waitForTick() {
    static const bool backToBack = [] {
        const char* text = std::getenv("REZAVODI_BENCH_BACK_TO_BACK");
        return text != nullptr && std::string_view(text) == "1";
    }();
    if (pauseSeconds() > 0) std::this_thread::sleep_for(std::chrono::duration<double>(pauseSeconds()));
    if (backToBack) return;
    static const int fd = ::open("/proc/stat", O_RDONLY | O_CLOEXEC);
    static char before[512], now[512];
    const std::string_view first = processorTimes(fd, before);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    while (processorTimes(fd, now) == first && std::chrono::steady_clock::now() < deadline) {
    }
}

double threadCPUSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs `work` once per iteration after a clock tick has passed, and times the
// work alone: its wall time is the benchmark's (manual) time, and the
// processor time of this thread is the counter "cpu_us". The benchmark's own
// CPU column also holds the waiting and is not the figure to read.
template <typename Work>
void measurePasses(benchmark::State& state, Work&& work) {
    AllocationMeter meter;
    double cpuSeconds = 0;
    for (auto _ : state) {
        waitForTick();
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = threadCPUSeconds();
        work();
        cpuSeconds += threadCPUSeconds() - cpuStart;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
    }
    meter.report(state);
    state.counters["cpu_us"] = benchmark::Counter(cpuSeconds * 1e6, benchmark::Counter::kAvgIterations);
}

SampleContext steadyContext(double interval) {
    return SampleContext{.elapsed = interval, .isFirstSample = false};
}

// A collector started and past its first, pending collection.
template <typename Collector>
std::unique_ptr<Collector> primed(std::unique_ptr<Collector> collector) {
    collector->start();
    benchmark::DoNotOptimize(collector->collect(SampleContext{}));
    return collector;
}

std::unique_ptr<NetworkCollector> makeNetwork() {
    auto network = std::make_unique<NetworkCollector>();
    network->publicIPLookup().setEnabled(false);
    return network;
}

template <typename Collector>
void collectOne(benchmark::State& state, std::unique_ptr<Collector> collector) {
    collector = primed(std::move(collector));
    const auto context = steadyContext(collector->preferredInterval());
    measurePasses(state, [&] { benchmark::DoNotOptimize(collector->collect(context)); });
    collector->stop();
}

// What the measuring itself costs: a pass with nothing in it.
void BM_Nothing(benchmark::State& state) {
    measurePasses(state, [] {});
}

void BM_System(benchmark::State& s) { collectOne(s, std::make_unique<SystemInfoCollector>()); }
void BM_CPU(benchmark::State& s) { collectOne(s, std::make_unique<CPUCollector>()); }
void BM_Memory(benchmark::State& s) { collectOne(s, std::make_unique<MemoryCollector>()); }
void BM_GPU(benchmark::State& s) { collectOne(s, std::make_unique<GPUCollector>()); }
void BM_Network(benchmark::State& s) { collectOne(s, makeNetwork()); }
void BM_Disk(benchmark::State& s) { collectOne(s, std::make_unique<DiskCollector>()); }
void BM_Power(benchmark::State& s) { collectOne(s, std::make_unique<PowerCollector>()); }
void BM_Thermal(benchmark::State& s) { collectOne(s, std::make_unique<ThermalCollector>()); }
void BM_Processes(benchmark::State& s) { collectOne(s, std::make_unique<ProcessCollector>()); }

// All nine in the order the sampling core reads them.
struct Pass {
    std::unique_ptr<SystemInfoCollector> system = primed(std::make_unique<SystemInfoCollector>());
    std::unique_ptr<CPUCollector> cpu = primed(std::make_unique<CPUCollector>());
    std::unique_ptr<MemoryCollector> memory = primed(std::make_unique<MemoryCollector>());
    std::unique_ptr<GPUCollector> gpu = primed(std::make_unique<GPUCollector>());
    std::unique_ptr<NetworkCollector> network = primed(makeNetwork());
    std::unique_ptr<DiskCollector> disk = primed(std::make_unique<DiskCollector>());
    std::unique_ptr<PowerCollector> power = primed(std::make_unique<PowerCollector>());
    std::unique_ptr<ThermalCollector> thermal = primed(std::make_unique<ThermalCollector>());
    std::unique_ptr<ProcessCollector> processes = primed(std::make_unique<ProcessCollector>());

    template <typename Collector>
    static void once(Collector& collector) {
        benchmark::DoNotOptimize(collector.collect(steadyContext(collector.preferredInterval())));
    }

    void run(bool withProcesses) {
        once(*system);
        once(*cpu);
        once(*memory);
        once(*gpu);
        once(*network);
        once(*disk);
        once(*power);
        once(*thermal);
        if (withProcesses) once(*processes);
    }

    ~Pass() {
        system->stop();
        cpu->stop();
        memory->stop();
        gpu->stop();
        network->stop();
        disk->stop();
        power->stop();
        thermal->stop();
        processes->stop();
    }
};

void runPass(benchmark::State& state, bool withProcesses) {
    Pass pass;
    measurePasses(state, [&] { pass.run(withProcesses); });
}

void BM_FullPass(benchmark::State& s) { runPass(s, true); }
void BM_PassWithoutProcesses(benchmark::State& s) { runPass(s, false); }

// ---------------------------------------------------------------------------
// The read floor: the same kernel files with plain open/read/close into one
// buffer, and every process's stat, status and io.

char readBuffer[1 << 16];

size_t readFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    size_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, readBuffer, sizeof readBuffer);
        if (n <= 0) break;
        total += static_cast<size_t>(n);
    }
    ::close(fd);
    return total;
}

bool isPID(const char* name) {
    if (*name == '\0') return false;
    for (; *name != '\0'; ++name)
        if (*name < '0' || *name > '9') return false;
    return true;
}

size_t readFloor(bool withProcesses) {
    static constexpr const char* systemFiles[] = {
        "/proc/stat",     "/proc/meminfo",   "/proc/vmstat",         "/proc/loadavg",
        "/proc/net/dev",  "/proc/diskstats", "/proc/self/mountinfo", "/proc/pressure/memory",
    };
    size_t total = 0;
    for (const char* file : systemFiles) total += readFile(file);
    if (!withProcesses) return total;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return total;
    char path[300];
    while (const dirent* entry = ::readdir(proc)) {
        if (!isPID(entry->d_name)) continue;
        for (const char* file : {"stat", "status", "io"}) {
            std::snprintf(path, sizeof path, "/proc/%s/%s", entry->d_name, file);
            total += readFile(path);
        }
    }
    ::closedir(proc);
    return total;
}

// The stat-only floor: the same global files, one listing of /proc and one
// read of every process's stat.
size_t statFloor() {
    size_t total = readFloor(false);
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return total;
    char path[300];
    while (const dirent* entry = ::readdir(proc)) {
        if (!isPID(entry->d_name)) continue;
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        total += readFile(path);
    }
    ::closedir(proc);
    return total;
}

void BM_ReadFloor(benchmark::State& state) {
    measurePasses(state, [] { benchmark::DoNotOptimize(readFloor(true)); });
}

void BM_ReadFloorWithoutProcesses(benchmark::State& state) {
    measurePasses(state, [] { benchmark::DoNotOptimize(readFloor(false)); });
}

void BM_StatFloor(benchmark::State& state) {
    measurePasses(state, [] { benchmark::DoNotOptimize(statFloor()); });
}

// ---------------------------------------------------------------------------
// The terminal process viewer for comparison

// Runs `top -b -d 0.1 -n <frames>` with its output thrown away and returns the
// processor time (user + system) it used, in seconds; negative when it could
// not be run.
double topSeconds(int frames) {
    const std::string count = std::to_string(frames);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        ::execlp("top", "top", "-b", "-d", "0.1", "-n", count.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One refresh of `top -b`: the processor time of a run of eleven frames less
// that of a run of one frame (start-up, the first reading and the first
// frame), divided by the ten frames between. Its cpu_us is comparable with
// the passes' cpu_us; its time column is not meaningful.
void BM_TopIteration(benchmark::State& state) {
    double cpuSeconds = 0;
    for (auto _ : state) {
        const double eleven = topSeconds(11);
        const double one = topSeconds(1);
        if (eleven < 0 || one < 0) {
            state.SkipWithError("top -b could not be run (procps missing?)");
            return;
        }
        cpuSeconds += (eleven - one) / 10;
        state.SetIterationTime(1);
    }
    state.counters["cpu_us"] = benchmark::Counter(cpuSeconds * 1e6, benchmark::Counter::kAvgIterations);
}

// ---------------------------------------------------------------------------
// Idle processes

// Sleeping children that die with this program, whatever way it ends.
class IdleProcesses {
public:
    explicit IdleProcesses(long count) {
        const pid_t parent = ::getpid();
        for (long i = 0; i < count; ++i) {
            const pid_t child = ::fork();
            if (child < 0) {
                std::perror("fork");
                break;
            }
            if (child == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent) ::_exit(0);
                for (;;) ::pause();
            }
            children_.push_back(child);
        }
    }
    ~IdleProcesses() {
        for (const pid_t child : children_) ::kill(child, SIGKILL);
        for (const pid_t child : children_) ::waitpid(child, nullptr, 0);
    }
    IdleProcesses(const IdleProcesses&) = delete;
    IdleProcesses& operator=(const IdleProcesses&) = delete;

private:
    std::vector<pid_t> children_;
};

}  // namespace

// Each pass waits for a tick first, so the count is fixed rather than grown to a time.
const benchmark::IterationCount passes = pauseSeconds() > 0 ? 12 : 200;

BENCHMARK(BM_Nothing)->Unit(benchmark::kMicrosecond)->Iterations(passes)->UseManualTime();
BENCHMARK(BM_System)->Unit(benchmark::kMicrosecond)->Iterations(passes)->UseManualTime();
BENCHMARK(BM_CPU)->Unit(benchmark::kMicrosecond)->Iterations(passes)->UseManualTime();
BENCHMARK(BM_Memory)->Unit(benchmark::kMicrosecond)->Iterations(passes)->UseManualTime();
BENCHMARK(BM_GPU)->Unit(benchmark::kMicrosecond)->Iterations(passes)->UseManualTime();
BENCHMARK(BM_Network)->Unit(benchmark::kMicrosecond)->Iterations(passes)->UseManualTime();
BENCHMARK(BM_Disk)->Unit(benchmark::kMicrosecond)->Iterations(passes)->UseManualTime();
BENCHMARK(BM_Power)->Unit(benchmark::kMicrosecond)->Iterations(passes)->UseManualTime();
BENCHMARK(BM_Thermal)->Unit(benchmark::kMicrosecond)->Iterations(passes)->UseManualTime();
BENCHMARK(BM_Processes)->Unit(benchmark::kMicrosecond)->Iterations(passes)->UseManualTime();
BENCHMARK(BM_FullPass)->Unit(benchmark::kMicrosecond)->Iterations(passes)->UseManualTime();
BENCHMARK(BM_PassWithoutProcesses)->Unit(benchmark::kMicrosecond)->Iterations(passes)->UseManualTime();
BENCHMARK(BM_ReadFloor)->Unit(benchmark::kMicrosecond)->Iterations(passes)->UseManualTime();
BENCHMARK(BM_ReadFloorWithoutProcesses)->Unit(benchmark::kMicrosecond)->Iterations(passes)->UseManualTime();
BENCHMARK(BM_StatFloor)->Unit(benchmark::kMicrosecond)->Iterations(passes)->UseManualTime();
// Each iteration runs top twice, for about 1.3 s.
BENCHMARK(BM_TopIteration)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

namespace {
long processCount() {
    long processes = 0;
    if (DIR* proc = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(proc)) processes += isPID(entry->d_name) ? 1 : 0;
        ::closedir(proc);
    }
    return processes;
}
}  // namespace

// Google Benchmark's own flags, and --idle_processes=N (start N sleeping
// children) or --processes=N (start as many as bring the machine to N).
int main(int argc, char** argv) {
    long idle = 0;
    long target = 0;
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        bool taken = false;
        for (const auto& [flag, value] : {std::pair{std::string_view("--idle_processes="), &idle},
                                          std::pair{std::string_view("--processes="), &target}}) {
            if (argument.substr(0, flag.size()) != flag) continue;
            *value = std::strtol(argv[i] + flag.size(), nullptr, 10);
            taken = true;
        }
        if (!taken) arguments.push_back(argv[i]);
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    if (target > 0) idle = std::max(0L, target - processCount());
    IdleProcesses children(idle);
    benchmark::AddCustomContext("idle_processes", std::to_string(idle));
    benchmark::AddCustomContext("processes", std::to_string(processCount()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
