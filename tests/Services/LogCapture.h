#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "CorvaneUI/Services/WindowLog.h"

namespace corvane::testing {

// Switches the window log on for the test and keeps the lines written meanwhile.
class LogCapture {
public:
    LogCapture() {
        WindowLog::setTestCapture([this](std::string_view line) { lines_.emplace_back(line); });
    }
    ~LogCapture() { WindowLog::clearTestCapture(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The messages, without prefix and line feed; a line without them is kept whole.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& line : lines_) {
            const bool framed = line.starts_with(WindowLog::prefix) && line.ends_with('\n');
            out.push_back(framed ? line.substr(WindowLog::prefix.size(),
                                               line.size() - WindowLog::prefix.size() - 1)
                                 : "unframed: " + line);
        }
        return out;
    }
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

}  // namespace corvane::testing
