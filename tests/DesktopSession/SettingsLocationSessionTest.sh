#!/usr/bin/env bash
# The settings file's location, copied from the About pane as a user copies it,
# with the settings under a folder whose name holds a no-break space and a line
# separator: selected by a triple click (what a middle click then pastes),
# selected by Ctrl+A and copied by Ctrl+C, and copied by the context menu's
# Copy. Each time another application that reads the selection gets the path
# as it is, the folder the settings file is in. Before each copy another client
# holds the selection, so its loss says that the copy happened. Every wait is a
# bounded poll for a fact.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
selection=${CORVANE_BUILD_DIR}/tests/selection_text
[[ -x "$program" && -x "$selection" ]] || { echo "missing $program or $selection" >&2; exit 1; }

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home location
unset CORVANE_SETTINGS_TAB
owner=
extra_cleanup() { [[ -n "$owner" ]] && kill -KILL "$owner" 2>/dev/null; }

# U+00A0 and U+2028 written as their bytes, whatever the script's locale.
export XDG_CONFIG_HOME=$home/my$'\xc2\xa0'con$'\xe2\x80\xa8'fig
mkdir -p "$XDG_CONFIG_HOME"
path=$XDG_CONFIG_HOME/Rezavodi/settings.json

location() { settings_control label Location "$path"; }
location_found() { location >/dev/null; }
# holds SELECTION: another application reading it gets the path, byte for byte.
holds() { [[ "$("$selection" "$1")" == "$path" ]]; }
# take SELECTION: another client holds it, so a copy must take it back.
take() {
  : >"$home/owner"
  "$selection" --own "$1" >"$home/owner" &
  owner=$!
  owned() { grep -q owned "$home/owner"; }
  wait_for 10 owned || { fail "the selection could not be taken"; return 1; }
}
taken_back() { ! kill -0 "$owner" 2>/dev/null; }
# copied SELECTION HOW: the program took the selection back, and it holds the path.
copied() {
  wait_for 20 taken_back || { fail "$2 copied nothing"; return 1; }
  wait "$owner"
  owner=
  holds "$1" || fail "$2 copied '$("$selection" "$1")', not '$path'"
}
# let_go: the other client ends, if it still holds the selection.
let_go() {
  [[ -n "$owner" ]] && kill -KILL "$owner" 2>/dev/null && wait "$owner" 2>/dev/null
  owner=
}

start_program
open_settings || exit 1
wait_for 10 settings_shown || { fail "no settings window appeared"; exit 1; }
settings=$(settings_window)
show_pane About || exit 1
wait_for 20 location_found || { fail "no Location for a screen reader"; exit 1; }
read -r lx ly _ < <(location)
has_keyboard() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$settings" ]]; }
wait_for 10 has_keyboard || fail "the settings window does not have the keyboard"

# ---- a triple click selects the path: what a middle click pastes
take PRIMARY || exit 1
xdotool mousemove "$lx" "$ly" click --repeat 3 --delay 40 1
wait_for 20 taken_back || fail "a triple click selected nothing"
let_go
# A triple click that the machine's load spread beyond the double-click time
# selects only a word; clicked again until the selection is the whole path.
selects_path() {
  holds PRIMARY && return 0
  xdotool mousemove "$lx" "$ly" click --repeat 3 --delay 40 1
  return 1
}
wait_for 30 selects_path || fail "a triple click selected '$("$selection" PRIMARY)', not '$path'"

# ---- Ctrl+A, Ctrl+C
take CLIPBOARD || exit 1
xdotool key ctrl+a ctrl+c
copied CLIPBOARD "Ctrl+A and Ctrl+C"

# ---- the context menu's Copy, with the whole path selected
take CLIPBOARD || exit 1
xdotool mousemove "$lx" "$ly" click 3
wait_for 10 window_shown menu || { fail "a right click on the location showed no menu"; exit 1; }
xdotool key Down Return
copied CLIPBOARD "the context menu's Copy"

kill -TERM "$app"
wait_for 60 app_ended || fail "the program did not end within a minute of SIGTERM"
wait "$app"
app=
((failures == 0)) && echo "settings location session: all checks passed"
((failures == 0))
