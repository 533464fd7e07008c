/*
 * Turns a sysfs CPU list into sorted, distinct processor numbers: the text is split at commas,
 * each piece is a single number or an inclusive range, and every number of every range is appended
 * before sorting. One malformed piece rejects the whole list.
 */
#include "CorvaneKit/Platform/Linux/CPUList.h"

#include <algorithm>
#include <charconv>

namespace corvane {

namespace {
// Far above any kernel's NR_CPUS; a larger number means a malformed file.
constexpr int kMaxProcessorNumber = 1 << 16;
}  // namespace

std::optional<std::vector<int>> parseCPUList(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    std::vector<int> numbers;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view range = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const auto dash = range.find('-');
        const auto parse = [](std::string_view digits) -> std::optional<int> {
            int value = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
            if (value < 0 || value > kMaxProcessorNumber) return std::nullopt;
            return value;
        };
        const auto first = parse(range.substr(0, dash));
        const auto last = dash == std::string_view::npos ? first : parse(range.substr(dash + 1));
        // A reversed range such as "3-1" is malformed; a piece without a dash is a range of one,
        // so "5" gives first = last = 5.
        if (!first || !last || *last < *first) return std::nullopt;
        for (int n = *first; n <= *last; ++n) numbers.push_back(n);
    }
    // Overlapping pieces such as "0-3,2" would repeat 2, so sort and unique leave 0,1,2,3.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

}  // namespace corvane
