#pragma once

#include <optional>

#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneUI/Panel/PanelPendingUpdate.h"

namespace corvane {

// What the panel needs of the software updater: the update that waits, observed,
// and the request to install it. The updater implements it; the panel holds it
// optionally (no updater: no update row). Main thread only.
class PanelUpdateSource {
public:
    virtual ~PanelUpdateSource() = default;
    virtual const Observable<std::optional<PanelPendingUpdate>>& pending() const = 0;
    virtual void installPending() = 0;
};

}  // namespace corvane
