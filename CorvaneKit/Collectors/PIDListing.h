#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "CorvaneKit/Platform/ProcessTable.h"

namespace corvane {

// Lists the PIDs that pass `filter` into `buffer` and returns how many it holds
// at its start; the processor and process collectors both list this way. An
// empty buffer first gets room for 1,024; a listing that comes back exactly full
// may have been cut short, so the buffer is doubled and the listing repeated.
// The buffer lives on in the caller, so it grows to the machine's process count
// once. Absent when the listing fails, with errno as the failing call left it.
std::optional<int64_t> listPIDs(ProcessTable& table, std::vector<int32_t>& buffer, uint32_t filter, uint32_t argument);

}  // namespace corvane
