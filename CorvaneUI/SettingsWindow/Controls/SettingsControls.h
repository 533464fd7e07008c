#pragma once

// The controls every settings pane shares, in one include.
#include "CorvaneUI/SettingsWindow/Controls/GlassBackdrop.h"
#include "CorvaneUI/SettingsWindow/Controls/ModuleLabel.h"
#include "CorvaneUI/SettingsWindow/Controls/ReorderControls.h"
#include "CorvaneUI/SettingsWindow/Controls/RestoreDefaultsButton.h"
#include "CorvaneUI/SettingsWindow/Controls/RowIconButton.h"
#include "CorvaneUI/SettingsWindow/Controls/RowMenu.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsCaution.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsFootnote.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsListBox.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsListRow.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsSlider.h"
#include "CorvaneUI/SettingsWindow/Controls/UnavailableBadge.h"
