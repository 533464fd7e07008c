#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "CorvaneUI/SettingsWindow/Panes/SettingsPaneContext.h"
#include "CorvaneUI/SettingsWindow/SettingsTab.h"

class QWidget;

namespace corvane {

// The panes of the settings window, one per tab, each built afresh with what
// the context holds; a pane keeps no settings of its own, so nothing is lost
// when it is rebuilt.
namespace SettingsPanes {

// How the root view gets a pane. Whatever it returns is owned by the root view.
using Factory = std::function<std::unique_ptr<QWidget>(SettingsTab tab, const SettingsPaneContext& context)>;

// The pane of a tab.
std::unique_ptr<QWidget> make(SettingsTab tab, const SettingsPaneContext& context);

// "The <label> settings are not built yet."
QString placeholderText(SettingsTab tab);
// A pane with nothing but that text, centred, in the secondary text colour.
std::unique_ptr<QWidget> placeholder(SettingsTab tab);

}  // namespace SettingsPanes

}  // namespace corvane
