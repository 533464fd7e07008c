#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace corvane {

// Processor numbers of a sysfs CPU list such as "0-3,8-11" (the files present,
// online, and the cpus of a processor type), ascending and without repeats;
// absent when the text is malformed. An empty text is an empty list.
std::optional<std::vector<int>> parseCPUList(std::string_view text);

}  // namespace corvane
