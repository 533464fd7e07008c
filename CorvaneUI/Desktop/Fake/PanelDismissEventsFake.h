#pragma once

#include "CorvaneUI/Desktop/PanelDismissEvents.h"

namespace corvane {

// Installs what the test allows and fires the events the test asks for.
class PanelDismissEventsFake : public PanelDismissEvents {
public:
    // What install() manages to install; all four by default.
    Installed available{true, true, true, true};

    Installed install(Handlers handlers) override;
    void remove() override;

    bool isInstalled() const { return installed_; }
    int installCount() const { return installCount_; }
    int removeCount() const { return removeCount_; }

    // Each fires its handler when that monitor is installed; false otherwise.
    bool pressEscapeInOurWindows();
    bool pressEscapeElsewhere();
    bool pressElsewhere();
    bool changeDesktop();

private:
    Handlers handlers_;
    Installed current_;
    bool installed_ = false;
    int installCount_ = 0;
    int removeCount_ = 0;
};

}  // namespace corvane
