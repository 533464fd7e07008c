#pragma once

// The controls every settings pane shares, in one include.
#include "CorvaneUI/SettingsWindow/GlassBackdrop.h"
#include "CorvaneUI/SettingsWindow/ModuleLabel.h"
#include "CorvaneUI/SettingsWindow/ReorderControls.h"
#include "CorvaneUI/SettingsWindow/RestoreDefaultsButton.h"
#include "CorvaneUI/SettingsWindow/RowIconButton.h"
#include "CorvaneUI/SettingsWindow/RowMenu.h"
#include "CorvaneUI/SettingsWindow/SettingsCaution.h"
#include "CorvaneUI/SettingsWindow/SettingsControlsModel.h"
#include "CorvaneUI/SettingsWindow/SettingsFootnote.h"
#include "CorvaneUI/SettingsWindow/SettingsListBox.h"
#include "CorvaneUI/SettingsWindow/SettingsListRow.h"
#include "CorvaneUI/SettingsWindow/SettingsSlider.h"
#include "CorvaneUI/SettingsWindow/UnavailableBadge.h"
