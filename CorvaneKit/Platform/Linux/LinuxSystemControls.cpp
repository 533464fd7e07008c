#include "CorvaneKit/Platform/Linux/LinuxSystemControls.h"

#include <charconv>
#include <functional>
#include <map>
#include <set>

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

using IntegerRow = std::function<std::optional<int64_t>(const FileTree&)>;
using TextRow = std::function<std::optional<std::string>(const FileTree&)>;

const std::map<std::string, IntegerRow, std::less<>>& integerRows() {
    static const std::map<std::string, IntegerRow, std::less<>> rows{
        {"hw.logicalcpu", [](const FileTree& t) { return countCPUList(t.readLine("/sys/devices/system/cpu/online")); }},
        {"hw.ncpu", [](const FileTree& t) { return countCPUList(t.readLine("/sys/devices/system/cpu/present")); }},
        {"hw.physicalcpu", [](const FileTree& t) { return physicalCores(t); }},
    };
    return rows;
}

const std::map<std::string, TextRow, std::less<>>& textRows() {
    static const std::map<std::string, TextRow, std::less<>> rows{
        {"kern.hostname", [](const FileTree& t) { return t.readLine("/proc/sys/kernel/hostname"); }},
        {"kern.osrelease", [](const FileTree& t) { return t.readLine("/proc/sys/kernel/osrelease"); }},
    };
    return rows;
}

}  // namespace

LinuxSystemControls::LinuxSystemControls(FileTree tree) : tree_(std::move(tree)) {}

std::optional<int64_t> LinuxSystemControls::integer(std::string_view name) const {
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
