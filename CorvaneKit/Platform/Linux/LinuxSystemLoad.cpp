/*
 * Fills up to three load averages from the first line of /proc/loadavg. It returns how many values
 * it parsed, or -1 on bad arguments, a failed read, or no parsable field.
 */
#include "CorvaneKit/Platform/Linux/LinuxSystemLoad.h"

#include <charconv>

namespace corvane {

LinuxSystemLoad::LinuxSystemLoad(FileTree tree) : tree_(std::move(tree)), loadavg_(tree_, "/proc/loadavg", KernelFile::Text::whole) {}

int LinuxSystemLoad::loadAverage(double* averages, int count) {
    if (averages == nullptr || count < 1) return -1;
    if (!loadavg_.readInto(buffer_)) return -1;
    const std::string_view line = firstLineTrimmed(textOf(buffer_));
    const char* at = line.data();
    const char* end = at + line.size();
    int filled = 0;
    // At most three values are taken even when count is larger.
    while (filled < count && filled < 3) {
        while (at != end && *at == ' ') ++at;
        double value = 0;
        auto [next, ec] = std::from_chars(at, end, value);
        // A field must end at a space or at the end of the line, so "1.25/" stops parsing and
        // keeps only the earlier values.
        if (ec != std::errc() || (next != end && *next != ' ')) break;
        averages[filled++] = value;
        at = next;
    }
    return filled > 0 ? filled : -1;
}

}  // namespace corvane
