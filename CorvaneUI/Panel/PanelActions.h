#pragma once

#include <functional>

namespace corvane {

// The panel's three actions as the views below the panel see them: open the
// settings, quit, dismiss the panel. Each defaults to an action that does nothing,
// which is what a view sees outside the panel window (an offscreen preview).
// Main thread only.
struct PanelActions {
    using Action = std::function<void()>;

    Action openSettings;
    Action quit;
    Action dismiss;

    // An empty argument becomes an action that does nothing, so callers never test.
    explicit PanelActions(Action openSettings = {}, Action quit = {}, Action dismiss = {});
};

}  // namespace corvane
