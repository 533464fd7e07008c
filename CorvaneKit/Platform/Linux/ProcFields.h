#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

// Lookups in the "name value" texts of procfs: /proc/meminfo ("MemTotal:  8000 kB"),
// /proc/vmstat ("pgmajfault 12"), /proc/<pid>/status ("Uid:\t1000\t1000 …") and
// /proc/<pid>/io ("read_bytes: 4096"). They scan the text in place, so reading a
// handful of names from a file read once allocates nothing.
namespace ProcFields {

// The first number after the line whose name is exactly `name` (the name ends at
// a colon or a blank); absent when no line has that name or no number follows.
std::optional<uint64_t> value(std::string_view text, std::string_view name);

// The `index`-th number (from 0) of that line, for lines with several columns.
std::optional<uint64_t> column(std::string_view text, std::string_view name, size_t index);

// A /proc/meminfo figure in bytes (the file counts in kibibytes). A line cut short
// before its "kB", or a figure beyond 64 bits in bytes, reads as absent.
std::optional<uint64_t> memInfoBytes(std::string_view text, std::string_view name);

}  // namespace ProcFields

}  // namespace corvane
