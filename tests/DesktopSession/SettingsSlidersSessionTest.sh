#!/usr/bin/env bash
# The settings window's sliders as a keyboard and screen-reader user meets them
# in the running application: on the Desktop Widget pane, with the widget
# switched on, Tab reaches each slider, and the element that then has the focus
# is read over the accessibility bus as a reader reads it: its name, the value
# in words as its description, and the number shown between the ends shown (not
# the track's position over its ticks); a key moves it, and the focused element
# then says the new value, which the settings file keeps. Every wait is a
# bounded poll for a fact.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }
source_dir=${CORVANE_SOURCE_DIR:-$(dirname "$0")/../..}

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home sliders
unset CORVANE_SETTINGS_TAB
settings_file=$XDG_CONFIG_HOME/Rezavodi/settings.json

T=$'\t'
# focused: "ROLE NAME DESCRIPTION CURRENT MINIMUM MAXIMUM STEP PATH" of the element
# with the focus (focused_element.py); heard: the same without the path.
focused() { /usr/bin/python3 "$source_dir/tests/DesktopSession/focused_element.py" Rezavodi; }
heard() { focused | cut -f1-7; }
heard_is() { [[ "$(heard)" == "$1" ]]; }
# stored KEY: the desktop widget's setting as the settings file has it, to nine
# places (a stored step of 0.05 is a product: 3 × 0.05 is 0.15000000000000002).
stored() {
  /usr/bin/python3 -c 'import json,sys; print(round(float(json.load(open(sys.argv[1]))["overlay"][sys.argv[2]]), 9))' \
    "$settings_file" "$1" 2>/dev/null
}
stored_is() { [[ "$(stored "$1")" == "$2" ]]; }

# tab_to ROLE NAME: Tab until the element of that role and name has the focus,
# each time waiting until another element has it (a reading that failed, as
# when an element goes while it is read, is no move: a second Tab sent before
# the first was taken could pass over the element looked for).
tab_to() {
  local presses before now
  read_focus() { now=$(focused); }
  moved() { read_focus && [[ "$now" != "$before" ]]; }
  wait_for 10 read_focus || { fail "no element has the focus"; return 1; }
  for ((presses = 0; presses < 60; presses++)); do
    before=$now
    [[ "$(cut -f1,2 <<<"$before")" == "$1$T$2" ]] && return 0
    xdotool key Tab
    wait_for 10 moved || { fail "Tab did not move the focus from '$before'"; return 1; }
  done
  fail "Tab did not reach the $1 '$2'; the focus is on '$(focused)'"
  return 1
}

# slider TITLE BEFORE KEY AFTER FIELD STORED: Tab to the slider; the focused
# element says BEFORE ("WORDS<TAB>CURRENT<TAB>MINIMUM<TAB>MAXIMUM<TAB>STEP"); KEY
# moves it, then it says AFTER and the settings file keeps FIELD as STORED.
slider() {
  tab_to slider "$1" || return 1
  wait_for 10 heard_is "slider$T$1$T$2" || fail "the focused $1 slider says '$(heard)', not 'slider$T$1$T$2'"
  xdotool key "$3"
  wait_for 10 heard_is "slider$T$1$T$4" || fail "after $3 the focused $1 slider says '$(heard)', not 'slider$T$1$T$4'"
  wait_for 10 stored_is "$5" "$6" || fail "after $3 on $1 the settings file keeps $5 as '$(stored "$5")', not $6"
}

start_program
open_settings || exit 1
wait_for 10 settings_shown || { fail "no settings window appeared"; exit 1; }
settings=$(settings_window)
show_pane "Desktop Widget" || exit 1

# The sliders take the focus while the widget is on.
wait_for 10 settings_control "check box" "Show the desktop widget" || { fail "no widget switch"; exit 1; }
read -r x y _ < <(settings_control "check box" "Show the desktop widget")
xdotool mousemove "$x" "$y" click 1
wait_for 10 logged "desktop widget shown frame=" || fail "the switch did not show the widget"
# The keys go to the settings window, as they do after the click in it.
has_keyboard() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$settings" ]]; }
wait_for 10 has_keyboard || { fail "the settings window does not have the keyboard"; exit 1; }

slider Width "220 pixels${T}220${T}160${T}480${T}0.32" Page_Up "224 pixels${T}224${T}160${T}480${T}0.32" width 224.0
slider Opacity "90 percent${T}90${T}20${T}100${T}0.08" End "100 percent${T}100${T}20${T}100${T}0.08" opacity 1.0
slider "Faded opacity" "55 percent${T}55${T}15${T}100${T}0.085" Home "15 percent${T}15${T}15${T}100${T}0.085" \
  inactiveOpacity 0.15

kill -TERM "$app"
((failures == 0)) && echo "settings sliders session: all checks passed"
((failures == 0))
