#include "CorvaneKit/Platform/Linux/LinuxSystemControls.h"

#include "CorvaneKit/Platform/Linux/LinuxMemoryPressure.h"
#include "CorvaneKit/Platform/Linux/ProcFields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <map>
#include <set>

#include "CorvaneKit/Platform/Linux/CPUList.h"
#include "CorvaneKit/Platform/Linux/LinuxIdentityFiles.h"

namespace corvane {

namespace {

// Logical processors listed in a sysfs CPU list such as "0-3,8-11".
std::optional<int64_t> countCPUList(const std::optional<std::string>& list) {
    if (!list) return std::nullopt;
    int64_t count = 0;
    std::string_view rest = *list;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string_view range = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (range.empty()) continue;
        const auto dash = range.find('-');
        int64_t first = 0, last = 0;
        const auto a = range.substr(0, dash);
        if (std::from_chars(a.data(), a.data() + a.size(), first).ec != std::errc()) return std::nullopt;
        last = first;
        if (dash != std::string_view::npos) {
            const auto b = range.substr(dash + 1);
            if (std::from_chars(b.data(), b.data() + b.size(), last).ec != std::errc()) return std::nullopt;
        }
        if (last < first) return std::nullopt;
        count += last - first + 1;
    }
    return count;
}

// Distinct (package, core) pairs of the present processors.
std::optional<int64_t> physicalCores(const FileTree& tree) {
    std::set<std::pair<int64_t, int64_t>> cores;
    for (const auto& name : tree.list("/sys/devices/system/cpu")) {
        if (name.rfind("cpu", 0) != 0 || name.size() == 3 || name.find_first_not_of("0123456789", 3) != std::string::npos)
            continue;
        const std::string base = "/sys/devices/system/cpu/" + name + "/topology/";
        auto core = tree.readInteger(base + "core_id");
        auto package = tree.readInteger(base + "physical_package_id");
        if (core) cores.emplace(package.value_or(0), *core);
    }
    if (cores.empty()) return std::nullopt;
    return static_cast<int64_t>(cores.size());
}

// Processor counts of the two performance levels: [0] the faster processors,
// [1] the slower ones. Given only where the levels map exactly onto a listing
// that puts the higher level's processors first and level 0's last, as the
// callers number them: two kinds of processor that together are every present
// processor, with every slower processor numbered below every faster one.
// Otherwise (one kind only, three kinds, faster processors numbered first) no
// levels are reported and every processor's kind stays unknown.
std::optional<std::array<int64_t, 2>> performanceLevels(const FileTree& tree) {
    const auto presentText = tree.readLine("/sys/devices/system/cpu/present");
    if (!presentText) return std::nullopt;
    const auto present = parseCPUList(*presentText);
    if (!present || present->empty()) return std::nullopt;

    std::vector<int> faster, slower;
    // Hybrid processors publish one PMU per core type with the processors of each.
    const auto coreText = tree.readLine("/sys/devices/cpu_core/cpus");
    const auto atomText = tree.readLine("/sys/devices/cpu_atom/cpus");
    if (coreText && atomText) {
        auto core = parseCPUList(*coreText);
        auto atom = parseCPUList(*atomText);
        if (!core || !atom) return std::nullopt;
        faster = std::move(*core);
        slower = std::move(*atom);
    } else {
        // Otherwise the scheduler's relative capacity, when it has exactly two values.
        std::vector<std::pair<int, int64_t>> capacities;
        for (int cpu : *present) {
            const auto capacity = tree.readInteger("/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/cpu_capacity");
            if (!capacity) return std::nullopt;
            capacities.emplace_back(cpu, *capacity);
        }
        std::set<int64_t> distinct;
        for (const auto& entry : capacities) distinct.insert(entry.second);
        if (distinct.size() != 2) return std::nullopt;
        for (const auto& [cpu, capacity] : capacities) (capacity == *distinct.rbegin() ? faster : slower).push_back(cpu);
    }
    if (faster.empty() || slower.empty()) return std::nullopt;
    std::vector<int> both = slower;
    both.insert(both.end(), faster.begin(), faster.end());
    // Exact only when slower-then-faster is the present list in order.
    if (both != *present) return std::nullopt;
    return std::array<int64_t, 2>{static_cast<int64_t>(faster.size()), static_cast<int64_t>(slower.size())};
}

using IntegerRow = std::function<std::optional<int64_t>(const FileTree&)>;
using TextRow = std::function<std::optional<std::string>(const FileTree&)>;

const std::map<std::string, IntegerRow, std::less<>>& integerRows() {
    static const std::map<std::string, IntegerRow, std::less<>> rows{
        {"hw.logicalcpu", [](const FileTree& t) { return countCPUList(t.readLine("/sys/devices/system/cpu/online")); }},
        {"hw.ncpu", [](const FileTree& t) { return countCPUList(t.readLine("/sys/devices/system/cpu/present")); }},
        {"hw.physicalcpu", [](const FileTree& t) { return physicalCores(t); }},
        {"hw.nperflevels",
         [](const FileTree& t) -> std::optional<int64_t> {
             if (!performanceLevels(t)) return std::nullopt;
             return 2;
         }},
        {"hw.perflevel0.logicalcpu",
         [](const FileTree& t) -> std::optional<int64_t> {
             if (auto levels = performanceLevels(t)) return (*levels)[0];
             return std::nullopt;
         }},
        {"hw.perflevel1.logicalcpu",
         [](const FileTree& t) -> std::optional<int64_t> {
             if (auto levels = performanceLevels(t)) return (*levels)[1];
             return std::nullopt;
         }},
        {"hw.memsize", [](const FileTree& t) -> std::optional<int64_t> {
             const auto meminfo = t.read("/proc/meminfo");
             if (!meminfo) return std::nullopt;
             const auto bytes = ProcFields::memInfoBytes(*meminfo, "MemTotal");
             if (!bytes) return std::nullopt;
             return static_cast<int64_t>(*bytes);
         }},
        {"kern.boottime", [](const FileTree& t) { return LinuxIdentityFiles::bootTime(t); }},
    };
    return rows;
}

const std::map<std::string, TextRow, std::less<>>& textRows() {
    static const std::map<std::string, TextRow, std::less<>> rows{
        {"kern.hostname", [](const FileTree& t) { return t.readLine("/proc/sys/kernel/hostname"); }},
        {"kern.osrelease", [](const FileTree& t) { return t.readLine("/proc/sys/kernel/osrelease"); }},
        {"kern.ostype", [](const FileTree& t) { return t.readLine("/proc/sys/kernel/ostype"); }},
        // The operating system's own name and version, as os-release gives them.
        {"kern.osproductname", [](const FileTree& t) { return LinuxIdentityFiles::osRelease(t, "NAME"); }},
        {"kern.osproductversion", [](const FileTree& t) { return LinuxIdentityFiles::osRelease(t, "VERSION_ID"); }},
        {"hw.model", [](const FileTree& t) { return LinuxIdentityFiles::modelIdentifier(t); }},
        {"machdep.cpu.brand_string", [](const FileTree& t) { return LinuxIdentityFiles::processorName(t); }},
    };
    return rows;
}

}  // namespace

LinuxSystemControls::LinuxSystemControls(FileTree tree) : tree_(std::move(tree)), pressure_(tree_) {}

std::optional<int64_t> LinuxSystemControls::integer(std::string_view name) const {
    // Read at every memory sample, so its reader keeps its files open.
    if (name == "kern.memorystatus_vm_pressure_level") return pressure_.level();
    const auto& rows = integerRows();
    if (auto it = rows.find(name); it != rows.end()) return it->second(tree_);
    return std::nullopt;
}

std::optional<std::string> LinuxSystemControls::text(std::string_view name) const {
    const auto& rows = textRows();
    if (auto it = rows.find(name); it != rows.end()) return it->second(tree_);
    return std::nullopt;
}

}  // namespace corvane
