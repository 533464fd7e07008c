/*
 * Reads and cleans values from the machine's identity files through a FileTree, so the same code
 * can run against the live system or a fixture tree. Text files are walked line by line with
 * forEachLine, whose callback returns true to stop at the first line it handles. shellValue
 * decodes KEY=value lines for osRelease, dmi drops firmware placeholder strings, and
 * modelIdentifier tries the device tree, then DMI, then the kernel's arch. Each reader that yields
 * a string returns absent rather than an empty string when nothing usable is found.
 */
#include "CorvaneKit/Platform/Linux/LinuxIdentityFiles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>

namespace corvane::LinuxIdentityFiles {

namespace {

// Strips blanks, tabs and carriage returns from both ends, so a line of only "  \r" becomes empty.
std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Hands body each line without its newline and stops as soon as body returns true. A trailing
// newline adds no empty line: "a\n" calls body("a") once, then the remainder is empty and the loop
// ends.
template <typename Body>
void forEachLine(std::string_view text, Body&& body) {
    while (!text.empty()) {
        const auto newline = text.find('\n');
        if (body(text.substr(0, newline))) return;
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    }
}

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string lowercase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

}  // namespace

// The first matching line wins and later duplicates are ignored. The key must be followed at once
// by '=', so "NAME" matches neither "NAME_X=v" nor "NAME =v". The size check guarantees that
// line[key.size()] exists.
std::optional<std::string> shellValue(std::string_view text, std::string_view key) {
    std::optional<std::string> result;
    forEachLine(text, [&](std::string_view line) {
        line = trim(line);
        if (line.size() <= key.size() || line.rfind(key, 0) != 0 || line[key.size()] != '=') return false;
        std::string_view value = line.substr(key.size() + 1);
        std::string decoded;
        // Single-quoted values are taken literally. Double-quoted ones drop each backslash and
        // keep the next character, so "a\"b" gives a"b. Anything else, including a quote at only
        // one end, is kept as written.
        if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
            decoded = value.substr(1, value.size() - 2);
        } else if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
            for (size_t i = 0; i < value.size(); ++i) {
                if (value[i] == '\\' && i + 1 < value.size()) ++i;
                decoded += value[i];
            }
        } else {
            decoded = value;
        }
        result = std::move(decoded);
        return true;
    });
    // A key that is present but empty, such as ID= or ID="", is reported the same as a missing
    // key.
    if (result && result->empty()) return std::nullopt;
    return result;
}

std::optional<std::string> osRelease(const FileTree& tree, std::string_view key) {
    auto text = tree.read("/etc/os-release");
    // The /usr/lib copy is used only when the /etc copy cannot be read, not when it merely lacks
    // the key.
    if (!text) text = tree.read("/usr/lib/os-release");
    if (!text) return std::nullopt;
    return shellValue(*text, key);
}

std::optional<std::string> dmi(const FileTree& tree, std::string_view name) {
    auto line = tree.readLine("/sys/class/dmi/id/" + std::string(name));
    if (!line || line->empty()) return std::nullopt;
    // These are compared whole, against the lowercased line, so "To Be Filled By O.E.M." matches
    // while a longer string containing it does not.
    static constexpr std::array<std::string_view, 9> placeholders{
        "to be filled by o.e.m.", "default string", "system product name", "system version",
        "not applicable",         "not specified",  "none",                "o.e.m.", "0123456789"};
    const auto lower = lowercase(*line);
    for (const auto placeholder : placeholders)
        if (lower == placeholder) return std::nullopt;
    return line;
}

std::optional<std::vector<uint8_t>> deviceTree(const FileTree& tree, std::string_view name) {
    // The first base path whose property can be read wins.
    for (const char* base : {"/proc/device-tree/", "/sys/firmware/devicetree/base/"}) {
        if (auto bytes = tree.read(base + std::string(name))) return std::vector<uint8_t>(bytes->begin(), bytes->end());
    }
    return std::nullopt;
}

std::optional<std::string> modelIdentifier(const FileTree& tree) {
    if (auto compatible = deviceTree(tree, "compatible")) {
        // A list of NUL-terminated strings, most specific first.
        const auto end = std::find(compatible->begin(), compatible->end(), uint8_t{0});
        // Takes the bytes up to the first NUL, or all of them when there is none. For example,
        // "vendor,board\0vendor,soc\0" gives "vendor,board".
        std::string first(compatible->begin(), end);
        if (!first.empty()) return first;
    }
    if (auto product = dmi(tree, "product_name")) return product;
    auto arch = tree.readLine("/proc/sys/kernel/arch");
    if (arch && !arch->empty()) return arch;
    return std::nullopt;
}

std::optional<std::string> processorName(const FileTree& tree) {
    const auto text = tree.read("/proc/cpuinfo");
    if (!text) return std::nullopt;
    std::optional<std::string> result;
    // Stops at the first "model name" key even when its value is blank, which leaves the result
    // absent instead of trying a later processor's line.
    forEachLine(*text, [&](std::string_view line) {
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || trim(line.substr(0, colon)) != "model name") return false;
        const auto value = trim(line.substr(colon + 1));
        if (!value.empty()) result = std::string(value);
        return true;
    });
    return result;
}

std::optional<int64_t> bootTime(const FileTree& tree) {
    const auto text = tree.read("/proc/stat");
    if (!text) return std::nullopt;
    std::optional<int64_t> result;
    forEachLine(*text, [&](std::string_view line) {
        // Only the first "btime " line is used. Its trimmed remainder must be entirely digits:
        // "btime 12345" gives 12345, while "btime 12x" stops the search and leaves the result
        // absent.
        if (line.rfind("btime ", 0) != 0) return false;
        const auto digits = trim(line.substr(6));
        int64_t value = 0;
        const auto* end = digits.data() + digits.size();
        auto [ptr, ec] = std::from_chars(digits.data(), end, value);
        if (ec == std::errc() && ptr == end) result = value;
        return true;
    });
    return result;
}

}  // namespace corvane::LinuxIdentityFiles
