#!/usr/bin/env bash
# The Menu Bar and Desktop Widget panes as a user meets them in the running
# application: the settings window opened from the strip's menu, the Menu Bar
# pane chosen in the sidebar, a readout's checkbox clicked; the running strip
# narrows at once and the settings file keeps the readout hidden; clicked again,
# the strip widens again. A readout row dragged with the pointer onto the first
# row goes first in the file and the pane. Then the keyboard alone: every stop
# Tab reaches is an element a reader is told of, with a name, the readout rows'
# controls among them; Return and Space on a row's arrow reorder the readouts,
# Return and the arrows in its style menu restyle one, Space on its trash
# removes one, each kept in the file, the focus staying with the readout. Then
# the Desktop Widget pane's switch shows the widget, and its module rows are
# reordered and removed with the keyboard the same way. Controls are found as a
# screen reader finds them; every wait is a bounded poll for a fact read from
# the X server, the accessibility bus, the window log or the file.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home panes
unset CORVANE_SETTINGS_TAB
settings_file=$XDG_CONFIG_HOME/Rezavodi/settings.json

# find_control ROLE NAME: "X Y SELECTED CHECKED" of a control on screen.
find_control() { settings_control "$1" "$2"; }
control_found() { find_control "$1" "$2" >/dev/null; }
control_checked() { [[ "$(find_control "$1" "$2" | awk '{print $4}')" == "$3" ]]; }
click_control() {
  local x y
  read -r x y _ < <(find_control "$1" "$2")
  xdotool mousemove "$x" "$y" click 1
}

strip_width() { field "$(strip_window)" "Width:"; }
narrower_than() { (($(strip_width) < $1)); }
wider_than() { (($(strip_width) > $1)); }
# stored_readout METRIC KEY: a readout's field as the settings file has it.
stored_readout() {
  python3 -c '
import json, sys
items = json.load(open(sys.argv[1]))["menuBar"]["items"]
print(json.dumps([i.get(sys.argv[3]) for i in items if i.get("metric") == sys.argv[2]]))' \
    "$settings_file" "$1" "$2" 2>/dev/null
}
stored_readout_is() { [[ "$(stored_readout "$1" "$2")" == "$3" ]]; }
widget_shown() { [[ -n "$(xdotool search --all --onlyvisible --pid "$app" --name '^Rezavodi Desktop Widget$' 2>/dev/null)" ]]; }

# ---- the application starts with the four default readouts in one item
start_program

# ---- the Menu Bar pane, from the strip's menu
open_settings || exit 1
wait_for 10 settings_shown || { fail "no settings window appeared"; exit 1; }
settings=$(settings_window)
show_pane "Menu Bar" || exit 1
wait_for 10 logged "settings window built" || fail "no built line"

# ---- hiding a readout narrows the running strip at once and is kept
wait_for 20 control_found "check box" "Show CPU Temperature" || { fail "no checkbox for CPU Temperature"; exit 1; }
control_checked "check box" "Show CPU Temperature" 1 || fail "the shown readout's checkbox is not checked"
# The readouts' widths settle once their first readings are in; the strip is
# measured right before the click, and a hidden readout takes far more than the
# change of any one reading.
full=$(strip_width)
click_control "check box" "Show CPU Temperature"
wait_for 10 narrower_than $((full - 20)) || fail "the strip stayed $(strip_width) wide after the readout was hidden"
narrow=$(strip_width)
wait_for 10 control_checked "check box" "Show CPU Temperature" 0 || fail "the checkbox does not read as unchecked"
wait_for 10 stored_readout_is cpuTemperature isEnabled '[false]' ||
  fail "the file has CPU Temperature enabled: $(stored_readout cpuTemperature isEnabled)"

# ---- shown again, the strip widens by the readout
click_control "check box" "Show CPU Temperature"
wait_for 10 wider_than $((narrow + 20)) || fail "the strip is $(strip_width) wide, as narrow as $narrow, with the readout back"
wait_for 10 stored_readout_is cpuTemperature isEnabled '[true]' ||
  fail "the file has CPU Temperature hidden: $(stored_readout cpuTemperature isEnabled)"

# ---- a readout dragged onto the first row goes first, in the file and the pane
stored_order() {
  python3 -c 'import json,sys; print(" ".join(i["metric"] for i in json.load(open(sys.argv[1]))["menuBar"]["items"]))' \
    "$settings_file" 2>/dev/null
}
stored_order_is() { [[ "$(stored_order)" == "$1" ]]; }
# The row whose checkbox sits where the first row's did.
row_first() { (($(find_control "check box" "Show GPU Usage" | awk '{print $2}') < $1 + 10)); }
read -r gx gy _ < <(find_control "check box" "Show GPU Usage")
read -r _ cy _ < <(find_control "check box" "Show CPU Usage")
# Pressed on the row's empty middle, moved in small steps (a drag starts after a
# few pixels), released over the first row.
xdotool mousemove $((gx + 260)) "$gy" mousedown 1
for _ in 1 2 3 4 5 6; do xdotool mousemove_relative -- 0 -3; done
steps=$(((gy - cy) / 6))
for _ in $(seq 1 "$steps"); do xdotool mousemove_relative -- 0 -3; done
xdotool mousemove $((gx + 260)) "$cy"
xdotool mousemove_relative -- 0 1
xdotool mouseup 1
wait_for 10 stored_order_is "gpuUsage cpuUsage cpuTemperature battery" ||
  fail "the drop left the readouts as: $(stored_order)"
wait_for 10 row_first "$cy" || fail "the dragged row is not first in the pane"

# ---- the keyboard alone
T=$'\t'
# focused_is ROLE NAME: the element a reader is told has the focus.
focused_is() { [[ "$(focused | cut -f1,2)" == "$1$T$2" ]]; }
has_keyboard() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$settings" ]]; }
wait_for 10 has_keyboard || { fail "the settings window does not have the keyboard"; exit 1; }
# chain_named FILE NAME…: Tab went round the window (tab_chain, into FILE); every
# stop has a name, and each NAME is one of them.
chain_named() {
  local chain=$1 name
  shift
  tab_chain "$chain" || return 1
  [[ -z "$(awk -F"$T" '$2 == ""' "$chain")" ]] || fail "Tab stops a reader cannot name: $(awk -F"$T" '$2 == ""' "$chain" | tr '\n' ' ')"
  for name in "$@"; do
    cut -f2 "$chain" | grep -qxF -- "$name" || fail "Tab never reached '$name'; it went: $(cut -f2 "$chain" | tr '\n' '|')"
  done
}
chain_named "$home/menu-bar-chain" "Show GPU Usage" "GPU Usage metric" "GPU Usage display style" "Move GPU Usage down" \
  "Move Battery up" "Remove Battery" "Add a readout"

# Each control below comes after the one before in the Tab order, from where
# the focus is, the last checkbox clicked.
# Return, then Space, on the third readout's up arrow; the focus stays on it.
tab_to "push button" "Move CPU Temperature up" || exit 1
xdotool key Return
wait_for 10 stored_order_is "gpuUsage cpuTemperature cpuUsage battery" || fail "Return on the arrow left: $(stored_order)"
wait_for 10 focused_is "push button" "Move CPU Temperature up" || fail "after Return the focus is on '$(focused)'"
xdotool key space
wait_for 10 stored_order_is "cpuTemperature gpuUsage cpuUsage battery" || fail "Space on the arrow left: $(stored_order)"
# Now first, its up arrow cannot act: the focus goes on to its down arrow.
wait_for 10 focused_is "push button" "Move CPU Temperature down" || fail "after Space the focus is on '$(focused)'"

# Return opens the style menu, the arrows and Return choose "Graph".
tab_to "push button" "GPU Usage display style" || exit 1
xdotool key Return
wait_for 10 window_shown menu || fail "Return opened no menu"
xdotool key Down Down Return
wait_for 10 stored_readout_is gpuUsage style '["graph"]' || fail "the menu left GPU Usage as $(stored_readout gpuUsage style)"
wait_for 10 focused_is "push button" "GPU Usage display style" || fail "after the menu the focus is on '$(focused)'"

# Space on a trash removes the readout; the focus goes to the row in its place.
tab_to "push button" "Remove Battery" || exit 1
xdotool key space
wait_for 10 stored_order_is "cpuTemperature gpuUsage cpuUsage" || fail "Space on the trash left: $(stored_order)"
wait_for 10 focused_is "push button" "Remove CPU Usage" || fail "after the removal the focus is on '$(focused)'"

# ---- the Desktop Widget pane's switch shows the widget
show_pane "Desktop Widget" || exit 1
widget_shown && fail "the widget shows before it was switched on"
wait_for 20 control_found "check box" "Show the desktop widget" || { fail "no widget switch"; exit 1; }
click_control "check box" "Show the desktop widget"
wait_for 10 widget_shown || fail "the switch did not show the widget"
wait_for 10 logged "desktop widget shown frame=" || fail "no shown line"

# ---- its module rows with the keyboard alone
stored_modules() {
  python3 -c 'import json,sys; print(" ".join(json.load(open(sys.argv[1]))["overlay"]["modules"]))' "$settings_file" 2>/dev/null
}
stored_modules_are() { [[ "$(stored_modules)" == "$1" ]]; }
wait_for 10 has_keyboard || { fail "the settings window does not have the keyboard"; exit 1; }
chain_named "$home/widget-chain" "Move CPU down" "Remove CPU" "Move Memory up" "Move Memory down" "Remove Network" \
  "Add a module to the desktop widget" "Opacity"
tab_to "push button" "Move Memory up" || exit 1
xdotool key Return
wait_for 10 stored_modules_are "memory cpu network" || fail "Return on the arrow left the modules: $(stored_modules)"
wait_for 10 focused_is "push button" "Move Memory down" || fail "after Return the focus is on '$(focused)'"
tab_to "push button" "Remove Network" || exit 1
xdotool key space
wait_for 10 stored_modules_are "memory cpu" || fail "Space on the trash left the modules: $(stored_modules)"
wait_for 10 focused_is "push button" "Remove CPU" || fail "after the removal the focus is on '$(focused)'"

kill -TERM "$app"
wait "$app"
status=$?
app=
[[ $status == 0 ]] || fail "the application ended with status $status"

((failures == 0)) && echo "menu bar and desktop widget panes session: all checks passed"
((failures == 0))
