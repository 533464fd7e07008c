#pragma once

#include <array>
#include <string>

namespace corvane {

// The two sources a history chart can show: the short history of recent samples
// and the 24-hour minute history.
enum class HistoryRange { recent, day };

inline constexpr std::array<HistoryRange, 2> allHistoryRanges{HistoryRange::recent, HistoryRange::day};

// The short label of a span in seconds: "45s", "5m", "24h", "1.5h". A span that is
// not a finite number reads as the unavailable dash.
std::string historyRangeLabel(double span);

}  // namespace corvane
