#!/usr/bin/env bash
# The desktop widget with click-through already on, brought on screen every way
# a user can: at the start (the settings file says so), by its hot key, from
# the strip's menu, from the settings window's switch, and shown again after
# its own menu hid it. Each time it is a new X window, and each time that
# window must have, from its first map, everything the widget's settings give
# it, read from the X server: no input region (every click passes through, and
# the window under the pointer is not the widget), its rounded bounding shape,
# its opacity, above every window, out of the taskbar and the pager and on
# every desktop. Every wait is a bounded poll for a fact.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
shape_tool=${CORVANE_BUILD_DIR}/tests/window_shape
[[ -x "$program" && -x "$shape_tool" ]] || { echo "missing $program or $shape_tool" >&2; exit 1; }

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
# shellcheck source=widget_lib.sh
source "$(dirname "$0")/widget_lib.sh"
session_home widget-showing
settings=$XDG_CONFIG_HOME/Rezavodi/settings.json
extra_cleanup() { xdotool keyup super alt 2>/dev/null; }

# What the X server holds for the widget's window.
shapes() { "$shape_tool" "$widget" 2>&1; }
no_input_region() { [[ "$(shapes)" == "input 0 bounding "* ]]; }
rounded() { [[ "$(shapes)" =~ bounding\ ([0-9]+)$ ]] && ((BASH_REMATCH[1] > 1)); }
# 0.8 of 0xFFFFFFFF, as the window manager reads a window's opacity.
translucent() { xprop -id "$widget" _NET_WM_WINDOW_OPACITY | grep -q "= 3435973836$"; }
all_desktops() { xprop -id "$widget" _NET_WM_DESKTOP | grep -q 4294967295; }

# shown WAY: the widget appeared by WAY, and its window has what it must.
shown() {
  local way=$1
  wait_for 10 widget_shown || { fail "$way: the widget did not appear"; return 1; }
  widget=$(widget_window)
  wait_for 10 no_input_region || fail "$way: its window takes clicks ($(shapes))"
  # Openbox runs no compositor here: the window is cut to its rounded shape.
  wait_for 10 rounded || fail "$way: its window is not cut to its shape ($(shapes))"
  wait_for 10 translucent || fail "$way: not at its opacity: $(xprop -id "$widget" _NET_WM_WINDOW_OPACITY)"
  wait_for 10 state_has _NET_WM_STATE_ABOVE || fail "$way: not above other windows: $(xprop -id "$widget" _NET_WM_STATE)"
  wait_for 10 state_has _NET_WM_STATE_SKIP_TASKBAR || fail "$way: in the taskbar"
  wait_for 10 state_has _NET_WM_STATE_SKIP_PAGER || fail "$way: in the pager"
  wait_for 10 all_desktops || fail "$way: not on all desktops: $(xprop -id "$widget" _NET_WM_DESKTOP)"
  # As the user meets it: the pointer over the widget is over what is below.
  read -r x y w h < <(geometry)
  xdotool mousemove $((x + w / 2)) $((y + h / 2))
  wait_for 10 not_over_widget || fail "$way: the widget takes the pointer ($(xdotool getmouselocation))"
  xdotool mousemove 5 $((y + h / 2))
  echo "shown by $way: $(shapes)"
}
gone() {
  wait_for 10 widget_gone || fail "$1: the widget did not go"
  wait_for 10 stored_is isEnabled false || fail "$1: the widget is still on in the settings"
}

# Ctrl+Alt+K shows and hides the widget; the settings window opens on its pane.
mkdir -p "$(dirname "$settings")"
cat >"$settings" <<'JSON'
{"overlay": {"isEnabled": true, "isClickThrough": true, "dimsWhenInactive": false, "opacity": 0.8,
             "depth": "aboveEverything", "showsOnAllSpaces": true},
 "shortcuts": {"bindings": ["toggleOverlay", {"keyCode": 40, "modifierFlags": 786432, "characters": "k"}]}}
JSON
export CORVANE_SETTINGS_TAB=desktopWidget
start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# ---- at the start, as the settings file has it
shown "the start"

# ---- its hot key
wait_for 10 logged "hot key registered action=toggleOverlay" || fail "the widget's hot key was not registered"
xdotool key ctrl+alt+k
gone "the hot key"
xdotool key ctrl+alt+k
shown "the hot key"

# ---- the strip's menu: "Show Desktop Widget", its second item, hides and shows it
strip_menu_toggle() {
  open_status_menu || return 1
  xdotool key Down Down Return
}
strip_menu_toggle
gone "the strip's menu"
strip_menu_toggle
shown "the strip's menu"

# ---- the settings window's switch, on the Desktop Widget pane
xdotool key ctrl+alt+k
gone "the hot key"
"$program" 2>/dev/null  # a second launch opens the settings window
switch() { settings_control "check box" "Show the desktop widget"; }
switch_found() { switch >/dev/null; }
if wait_for 20 switch_found; then
  read -r cx cy _ < <(switch)
  xdotool mousemove "$cx" "$cy" click 1
  shown "the settings window"
  settings_window=$(xdotool search --all --onlyvisible --pid "$app" --name '^Desktop Widget$' 2>/dev/null | head -1)
  if [[ -n "$settings_window" ]]; then
    xdotool windowactivate --sync "$settings_window" 2>/dev/null
    xdotool key ctrl+w
  fi
else
  fail "no \"Show the desktop widget\" switch for a screen reader"
fi

# ---- hidden by its own menu (reached with Alt+Super held), shown again
xdotool keydown alt super
wait_for 10 logged "desktop widget escape hatch engaged" || fail "Alt+Super did not engage the hatch"
read -r x y w h < <(geometry)
xdotool mousemove $((x + w / 2)) $((y + h / 2))
wait_for 10 over_widget || fail "with Alt+Super held the widget does not take the pointer"
xdotool click 3
wait_for 10 window_shown menu || fail "no widget menu"
xdotool keyup super alt
xdotool key Up Return  # the last item: Hide Desktop Widget
gone "its own menu"
strip_menu_toggle
shown "the strip's menu after its own menu hid it"

kill -TERM "$app"
wait "$app"
status=$?
app=
[[ $status == 0 ]] || fail "the application ended with status $status"
stored_is isClickThrough true || fail "click-through was lost: $(stored isClickThrough)"

((failures == 0)) && echo "desktop widget showing session: all checks passed"
((failures == 0))
