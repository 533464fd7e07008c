#!/usr/bin/env bash
# The settings window's sliders as a keyboard and screen-reader user meets them
# in the running application: on the Desktop Widget pane, with the widget
# switched on, Tab reaches each slider, and the element that then has the focus
# is read over the accessibility bus as a reader reads it: its name, the value
# in words as its description, the number shown between the ends shown (not the
# track's position) and a step of one, the step its keys take. The arrow keys
# move it by one pixel or percent, Page Up and Page Down by ten, Home and End to
# its ends (the faded opacity no higher than the opacity); after each key the
# focused element says the new value and the settings file keeps it as shown,
# so Opacity takes a value between its ends. Every wait is a bounded poll for a
# fact.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home sliders
unset CORVANE_SETTINGS_TAB
settings_file=$XDG_CONFIG_HOME/Rezavodi/settings.json

T=$'\t'
# heard: what a reader is told of the focused element, without its path.
heard() { focused | cut -f1-7; }
heard_is() { [[ "$(heard)" == "$1" ]]; }
# stored KEY: the desktop widget's setting as the settings file has it, to nine
# places (a drag stores a product of its quantum: 3 × 0.05 is 0.15000000000000002).
stored() {
  /usr/bin/python3 -c 'import json,sys; print(round(float(json.load(open(sys.argv[1]))["overlay"][sys.argv[2]]), 9))' \
    "$settings_file" "$1" 2>/dev/null
}
stored_is() { [[ "$(stored "$1")" == "$2" ]]; }

# slider TITLE BEFORE: Tab to the slider; the focused element says BEFORE
# ("WORDS<TAB>CURRENT<TAB>MINIMUM<TAB>MAXIMUM<TAB>STEP").
slider() {
  current_slider=$1
  tab_to slider "$1" || return 1
  wait_for 10 heard_is "slider$T$1$T$2" || fail "the focused $1 slider says '$(heard)', not 'slider$T$1$T$2'"
}
# press KEY AFTER FIELD STORED: KEY moves the focused slider; then it says AFTER
# and the settings file keeps FIELD as STORED.
press() {
  local title=$current_slider
  xdotool key "$1"
  wait_for 10 heard_is "slider$T$title$T$2" || fail "after $1 the focused $title slider says '$(heard)', not 'slider$T$title$T$2'"
  wait_for 10 stored_is "$3" "$4" || fail "after $1 on $title the settings file keeps $3 as '$(stored "$3")', not $4"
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

pixels() { echo "$1 pixels$T$1${T}160${T}480${T}1"; }
opaque() { echo "$1 percent$T$1${T}20${T}100${T}1"; }
faded() { echo "$1 percent$T$1${T}15${T}100${T}1"; }
slider Width "$(pixels 220)"
press Right "$(pixels 221)" width 221.0
press Page_Up "$(pixels 231)" width 231.0
press Left "$(pixels 230)" width 230.0
slider Opacity "$(opaque 90)"
press Left "$(opaque 89)" opacity 0.89
press Page_Down "$(opaque 79)" opacity 0.79
slider "Faded opacity" "$(faded 55)"
press End "$(faded 79)" inactiveOpacity 0.79
press Home "$(faded 15)" inactiveOpacity 0.15
press Up "$(faded 16)" inactiveOpacity 0.16

kill -TERM "$app"
((failures == 0)) && echo "settings sliders session: all checks passed"
((failures == 0))
