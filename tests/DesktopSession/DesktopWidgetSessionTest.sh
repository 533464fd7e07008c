#!/usr/bin/env bash
# The desktop widget as a user meets it in the running application: turned on
# from the strip's menu, dragged into a corner, widened at its edge, moved
# between the layers and made click-through from its own menu, grabbed again
# with Alt+Super, and hidden. Every step is checked where the user would see
# it (the X server's window and its properties) and where it is kept (the
# settings file). Every wait is a bounded poll for a fact.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
# shellcheck source=widget_lib.sh
source "$(dirname "$0")/widget_lib.sh"
session_home widget
settings=$XDG_CONFIG_HOME/Rezavodi/settings.json
extra_cleanup() {
  xdotool keyup super alt 2>/dev/null
  xdotool mouseup 1 2>/dev/null
}

more_than() { (($(logged_count "$2") > $1)); }

# menu_choose KEYS…: the widget's menu by a right click, an item by the keyboard.
open_widget_menu() {
  read -r wx wy ww wh < <(geometry)
  xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2)) click 3
  wait_for 10 window_shown menu
}

# ---- the application starts with the widget off
start_program
widget_gone || fail "the widget shows although its setting is off"

# ---- "Show Desktop Widget" from the strip's menu turns it on
# "Settings…" is the first item; the widget's is the second.
open_status_menu && xdotool key Down Down Return
wait_for 10 widget_shown || fail "the widget did not appear"
wait_for 10 logged "desktop widget shown frame=" || fail "no shown line"
wait_for 10 stored_is isEnabled true || fail "the setting was not stored: $(stored isEnabled)"
widget=$(widget_window)
[[ -n "$widget" ]] || { fail "no widget window"; exit 1; }
screen_w=$(xwininfo -root | awk '/Width:/ {print $NF}')
screen_h=$(xwininfo -root | awk '/Height:/ {print $NF}')
# In the top-right corner, 16 inside the visible frame (under the strip).
in_top_right() {
  read -r x y w h < <(geometry)
  ((x + w == screen_w - 16 && y >= 24 + 16 && y <= 24 + 16 + 2))
}
wait_for 10 in_top_right || fail "the widget is not in the top-right corner: $(geometry)"

# Its window: above everything, on all desktops, out of the taskbar and pager,
# and it never takes the keyboard.
wait_for 10 state_has _NET_WM_STATE_ABOVE || fail "not above other windows: $(xprop -id "$widget" _NET_WM_STATE)"
state_has _NET_WM_STATE_SKIP_TASKBAR || fail "in the taskbar"
state_has _NET_WM_STATE_SKIP_PAGER || fail "in the pager"
all_desktops() { xprop -id "$widget" _NET_WM_DESKTOP | grep -q 4294967295; }
wait_for 10 all_desktops || fail "not on all desktops: $(xprop -id "$widget" _NET_WM_DESKTOP)"
xprop -id "$widget" WM_HINTS | grep -q "accepts input or input focus: False" ||
  fail "the window asks for the keyboard: $(xprop -id "$widget" WM_HINTS)"

# ---- a drag to the bottom left stores that corner
read -r x y w h < <(geometry)
xdotool mousemove $((x + w / 2)) $((y + h / 2))
wait_for 5 over_widget || fail "the pointer is not over the widget"
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((x + w / 2 - (x - 20) * step / 8)) $((y + h / 2 + (screen_h - 40 - h - y) * step / 8))
done
xdotool mouseup 1
wait_for 10 logged "desktop widget dropped corner=bottomLeft" || fail "the drop did not snap to the bottom left"
wait_for 10 stored_is corner '"bottomLeft"' || fail "the corner was not stored: $(stored corner)"
in_bottom_left() {
  read -r x y w h < <(geometry)
  ((x == 16 && y + h == screen_h - 16))
}
wait_for 10 in_bottom_left || fail "the widget is not in the bottom-left corner: $(geometry)"
[[ "$(xdotool getwindowfocus 2>/dev/null)" != "$widget" ]] || fail "the widget took the keyboard"

# ---- a drag at the right edge stores the width
read -r x y w h < <(geometry)
xdotool mousemove $((x + w - 2)) $((y + h / 2)) mousedown 1
for step in 1 2 3 4; do xdotool mousemove $((x + w - 2 + 15 * step)) $((y + h / 2)); done
xdotool mouseup 1
wait_for 10 logged "desktop widget resized width=280.0" || fail "the edge drag did not resize to 280"
wait_for 10 stored_is width 280.0 || fail "the width was not stored: $(stored width)"
wider() { read -r x y w h < <(geometry); ((w == 280 && x == 16)); }
wait_for 10 wider || fail "the widget is not 280 wide at the left edge: $(geometry)"

# ---- its menu moves it between the layers
# Items: Top Left, Top Right, Bottom Left, Bottom Right, Compact, Dim When
# Inactive, Layer (then Above Everything, With Other Windows, On the Wallpaper), …
open_widget_menu || fail "a right click showed no widget menu"
xdotool key Down Down Down Down Down Down Down Right Down Down Return
wait_for 10 stored_is depth '"wallpaper"' || fail "the wallpaper layer was not stored: $(stored depth)"
wait_for 10 state_has _NET_WM_STATE_BELOW || fail "not below other windows: $(xprop -id "$widget" _NET_WM_STATE)"
state_lacks _NET_WM_STATE_ABOVE || fail "still above other windows"
open_widget_menu || fail "no widget menu"
xdotool key Down Down Down Down Down Down Down Right Down Return
wait_for 10 stored_is depth '"withWindows"' || fail "the window layer was not stored: $(stored depth)"
among_windows() { state_lacks _NET_WM_STATE_BELOW && state_lacks _NET_WM_STATE_ABOVE; }
wait_for 10 among_windows || fail "not among the windows: $(xprop -id "$widget" _NET_WM_STATE)"

# ---- click-through: the pointer reaches what is below, until Alt+Super is held
open_widget_menu || fail "no widget menu"
xdotool key Down Down Down Down Down Down Down Down Return
wait_for 10 stored_is isClickThrough true || fail "click-through was not stored"
wait_for 10 logged "desktop widget escape-hatch monitors installed trusted=true" || fail "no escape-hatch monitors"
read -r x y w h < <(geometry)
xdotool mousemove $((x + w / 2)) $((y + h / 2))
wait_for 10 not_over_widget || fail "the widget still takes the pointer"
drops=$(logged_count "desktop widget dropped")
xdotool click 1
xdotool keydown alt super
wait_for 10 logged "desktop widget escape hatch engaged" || fail "Alt+Super did not engage the hatch"
wait_for 10 over_widget || fail "with Alt+Super held the widget does not take the pointer"
xdotool keyup super alt
wait_for 10 logged "desktop widget escape hatch released" || fail "letting go did not release the hatch"
(($(logged_count "desktop widget dropped") == drops)) || fail "a click-through click moved the widget"

# ---- with click-through on the menu is out of reach; turn it off from the hatch
xdotool keydown alt super
wait_for 10 more_than 1 "desktop widget escape hatch engaged" || fail "the hatch did not engage again"
wait_for 10 over_widget || fail "the widget does not take the pointer"
open_widget_menu || fail "no widget menu through the hatch"
xdotool keyup super alt
# The last item: Hide Desktop Widget.
xdotool key Up Return
wait_for 10 stored_is isEnabled false || fail "Hide Desktop Widget did not turn it off"
wait_for 10 widget_gone || fail "the widget did not go"
wait_for 10 logged "desktop widget window released" || fail "no released line"

kill -TERM "$app"
wait "$app"
status=$?
app=
[[ $status == 0 ]] || fail "the application ended with status $status"
stored_is width 280.0 || fail "the width was lost at the end"

((failures == 0)) && echo "desktop widget session: all checks passed"
((failures == 0))
