#pragma once

#include <cstdint>

#include "CorvaneKit/Settings/Settings.h"

namespace corvane::fuzz {

// Readouts and rules a document leaves out get new identifiers each time it is
// read, so two separate reads of the same bytes differ in them alone. Comparing
// such reads goes through this, which numbers the identifiers by position.
inline Settings withNumberedIDs(Settings settings) {
    uint8_t next = 0;
    for (auto& item : settings.menuBar.items) item.id = UUID{{++next}};
    for (auto& rule : settings.notifications.rules) rule.id = UUID{{++next}};
    return settings;
}

}  // namespace corvane::fuzz
