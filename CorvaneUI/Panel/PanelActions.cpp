/*
 * Builds the panel's action set, turning each empty callback into one that does nothing.
 */
#include "CorvaneUI/Panel/PanelActions.h"

#include <utility>

namespace corvane {

namespace {
PanelActions::Action orNothing(PanelActions::Action action) {
    if (action) return action;
    // Calling an empty std::function would throw bad_function_call.
    return [] {};
}
}  // namespace

PanelActions::PanelActions(Action openSettingsAction, Action quitAction, Action dismissAction)
    : openSettings(orNothing(std::move(openSettingsAction))),
      quit(orNothing(std::move(quitAction))),
      dismiss(orNothing(std::move(dismissAction))) {}

}  // namespace corvane
