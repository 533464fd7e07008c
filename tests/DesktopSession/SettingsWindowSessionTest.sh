#!/usr/bin/env bash
# The settings window as a user meets it in the running application: opened
# from the strip's menu with the keyboard, titled after its pane, a normal
# window of fixed size in the middle of the screen and out of the taskbar,
# which the General pane's switch joins and leaves at each click, while the
# window stays open; a click on a sidebar row shows another pane; Ctrl+W
# closes it and the application runs on; the next "Settings…" builds it anew on
# General, and Ctrl+Q there ends the application. Rows are found as a screen
# reader finds them. Every wait is a bounded poll for a fact.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home settings
unset CORVANE_SETTINGS_TAB

at_least() { (($(logged_count "$2") >= $1)); }
running() { kill -0 "$app" 2>/dev/null; }

window_gone() { ! xwininfo -id "$settings" 2>/dev/null | grep -q "Map State: IsViewable"; }

# ---- the application starts; no settings window until it is asked for
CORVANE_WINDOW_LOG=1 "$program" 2>>"$log" &
app=$!
wait_for 20 logged "application started" || { fail "the application did not start"; exit 1; }
wait_for 20 strip_window || { fail "no strip"; exit 1; }
settings_shown && fail "a settings window shows before it was asked for"

# ---- "Settings…" opens it, titled after its first pane
open_settings || exit 1
wait_for 10 settings_shown || { fail "no settings window appeared"; exit 1; }
settings=$(settings_window)
wait_for 10 title_is General || fail "the window is titled '$(xdotool getwindowname "$settings")', not General"
logged "settings window built tab=general" || fail "no built line"

# A normal window: 760 × 588, fixed, in the middle of the work area (under the
# strip), and out of the taskbar while the General pane does not ask for it.
[[ "$(field "$settings" "Width:")x$(field "$settings" "Height:")" == 760x588 ]] ||
  fail "the window is $(field "$settings" "Width:")x$(field "$settings" "Height:")"
hints=$(xprop -id "$settings" WM_NORMAL_HINTS)
grep -q "minimum size: 760 by 588" <<<"$hints" && grep -q "maximum size: 760 by 588" <<<"$hints" ||
  fail "the window can be resized: $hints"
xprop -id "$settings" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_NORMAL ||
  fail "not a normal window: $(xprop -id "$settings" _NET_WM_WINDOW_TYPE)"
skips_taskbar() { xprop -id "$settings" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; }
wait_for 10 skips_taskbar || fail "in the taskbar though not asked for: $(xprop -id "$settings" _NET_WM_STATE)"
centred() {
  local x y screen_w screen_h dx dy
  x=$(field "$settings" "Absolute upper-left X:")
  y=$(field "$settings" "Absolute upper-left Y:")
  screen_w=$(xwininfo -root | awk '/Width:/ {print $NF}')
  screen_h=$(xwininfo -root | awk '/Height:/ {print $NF}')
  # The middle of the work area, which the strip's 24 pixels at the top leave:
  # to the frame's border horizontally, within a title bar's height vertically.
  dx=$((x + 380 - screen_w / 2))
  dy=$((y + 294 - (24 + (screen_h - 24) / 2)))
  ((dx >= -8 && dx <= 8 && dy >= -40 && dy <= 40))
}
wait_for 10 centred || fail "not centred: at $(field "$settings" "Absolute upper-left X:"),$(field "$settings" "Absolute upper-left Y:")"

# ---- the General pane's taskbar switch acts on the open window at each click
taskbar_switch="Show the settings window in the taskbar"
switch_checked() { [[ "$(settings_control "check box" "$taskbar_switch" | awk '{print $4}')" == "$1" ]]; }
in_taskbar() { xprop -id "$settings" _NET_WM_STATE >/dev/null && ! skips_taskbar; }
if wait_for 20 settings_control "check box" "$taskbar_switch"; then
  read -r tx ty _ < <(settings_control "check box" "$taskbar_switch")
  xdotool mousemove "$tx" "$ty" click 1
  wait_for 10 switch_checked 1 || fail "the taskbar switch did not turn on"
  wait_for 10 in_taskbar || fail "switched on, the window stays out of the taskbar: $(xprop -id "$settings" _NET_WM_STATE)"
  xdotool mousemove "$tx" "$ty" click 1
  wait_for 10 switch_checked 0 || fail "the taskbar switch did not turn off"
  wait_for 10 skips_taskbar || fail "switched off, the window stays in the taskbar: $(xprop -id "$settings" _NET_WM_STATE)"
else
  fail "no taskbar switch for a screen reader"
fi

# ---- a click on a sidebar row shows that pane and titles the window after it
wait_for 20 row_found Notifications || fail "no Notifications row for a screen reader"
row_selected General || fail "the shown General row does not read as selected"
read -r nx ny _ < <(row Notifications)
xdotool mousemove "$nx" "$ny" click 1
wait_for 10 title_is Notifications || fail "the click left the title at '$(xdotool getwindowname "$settings")'"
wait_for 10 row_selected Notifications || fail "the Notifications row does not read as selected"
row_selected General && fail "the General row still reads as selected"

# ---- Ctrl+W closes it; the application runs on
xdotool windowactivate --sync "$settings" 2>/dev/null
has_focus() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$settings" ]]; }
wait_for 10 has_focus || fail "the settings window does not have the keyboard"
xdotool key ctrl+w
wait_for 10 window_gone || fail "Ctrl+W left the window open"
wait_for 10 logged "settings window closed" || fail "no closed line"
running || fail "closing the settings window ended the application"
wait_for 10 strip_window || fail "the strip went with the settings window"

# ---- the next "Settings…" builds a new window, on General again
open_settings || exit 1
wait_for 10 at_least 2 "settings window built tab=general" || fail "no second window was built"
wait_for 10 settings_shown || fail "the settings window did not come back"
settings=$(settings_window)
[[ -n "$settings" ]] && { wait_for 10 title_is General || fail "the new window is not on General"; }

# ---- Ctrl+Q in the window ends the application through its shut-down
xdotool windowactivate --sync "$settings" 2>/dev/null
wait_for 10 has_focus || fail "the new settings window does not have the keyboard"
xdotool key ctrl+q
if wait_for 10 app_ended; then
  wait "$app"
  status=$?
  app=
  [[ $status == 0 ]] || fail "Ctrl+Q ended the application with status $status"
  logged "application ended" || fail "Ctrl+Q skipped the shut-down"
else
  fail "Ctrl+Q in the settings window left the application running"
  kill -TERM "$app"
  wait "$app"
  app=
fi

((failures == 0)) && echo "settings window session: all checks passed"
((failures == 0))
