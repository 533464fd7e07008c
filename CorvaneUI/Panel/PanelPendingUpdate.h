#pragma once

#include "CorvaneKit/Update/PendingUpdate.h"

namespace corvane {

// An update that waits for the user, as the panel's update row shows it: the
// software updater's own record.
using PanelPendingUpdate = PendingUpdate;

}  // namespace corvane
