#pragma once

#include "CorvaneUI/Panel/PanelUpdateSource.h"
#include "CorvaneUI/Services/SoftwareUpdater.h"

namespace corvane {

// The panel's view of the software updater: its pending update and the row's install.
class SoftwareUpdaterSource final : public PanelUpdateSource {
public:
    // `updater` must outlive the source.
    explicit SoftwareUpdaterSource(SoftwareUpdater& updater) : updater_(updater) {}

    const Observable<std::optional<PanelPendingUpdate>>& pending() const override { return updater_.pending(); }
    void installPending() override { updater_.installPending(); }

private:
    SoftwareUpdater& updater_;
};

}  // namespace corvane
