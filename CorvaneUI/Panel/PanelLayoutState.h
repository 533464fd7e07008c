#pragma once

#include <functional>
#include <optional>

#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneKit/Settings/PanelSettings.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// The disclosure state that the panel controller writes while a section opens or
// closes, and that the root view, the module views and the details read. It lives
// exactly as long as the panel window it belongs to. Main thread only.
//
// The three observed fields notify synchronously on a real change (an equal value
// notifies nobody), so the views have taken the new arrangement when the
// assignment returns and the controller can measure the window at once.
class PanelLayoutState {
public:
    PanelLayoutState() = default;
    PanelLayoutState(const PanelLayoutState&) = delete;
    PanelLayoutState& operator=(const PanelLayoutState&) = delete;

    // When present, the collapsed set the views show instead of the stored one;
    // present only while a disclosure runs.
    Observable<std::optional<PanelModuleSet>> collapsedModulesOverride;
    // The collapsed set from before the running disclosure.
    Observable<std::optional<PanelModuleSet>> disclosureOrigin;
    Observable<bool> isDisclosureTransitionActive{false};
    // Set by the controller; the module headers call it. Not observed.
    std::function<void(PanelModule)> toggleModule;

    // The animation under which the views take the change being assigned right
    // now: none for a silent change (the views jump). Set by the controller only
    // around one assignment; not observed.
    std::optional<Design::Motion::Animation> changeAnimation;

    // The one rule every panel view applies: the override when there is a layout
    // state holding one, else the stored set.
    static PanelModuleSet collapsedModules(const PanelLayoutState* layout, const PanelSettings& panel);
    static bool isCollapsed(PanelModule module, const PanelLayoutState* layout, const PanelSettings& panel);
};

}  // namespace corvane
