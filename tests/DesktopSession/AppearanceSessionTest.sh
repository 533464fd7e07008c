#!/usr/bin/env bash
# The Appearance pane in the running application: a family's colour chip (found
# as a screen reader finds it) opens its palette as a popup window under the
# chip; a click on a preset closes the palette and the colour is in the settings
# file. Every wait is a bounded poll for a fact.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home appearance
export CORVANE_SETTINGS_TAB=appearance
settings_file=$XDG_CONFIG_HOME/Rezavodi/settings.json

# control ROLE NAME: "X Y SELECTED CHECKED" of a showing control.
control() { settings_control "$1" "$2"; }
button_found() { control "push button" "$1" >/dev/null; }
settings_window() { xdotool search --all --onlyvisible --pid "$app" --name '^Appearance$' 2>/dev/null | head -1; }
settings_shown() { [[ -n "$(settings_window)" ]]; }
# The CPU colour in the settings file is system pink, (255, 45, 85) in light.
stored_pink() {
  /usr/bin/python3 - "$settings_file" <<'PY' 2>/dev/null
import json, sys
cpu = json.load(open(sys.argv[1]))["theme"]["metrics"]["cpu"]
sys.exit(0 if [round(cpu[k] * 255) for k in ("red", "green", "blue")] == [255, 45, 85] else 1)
PY
}

start_program

# "Settings…", the strip menu's first item, opens the window on Appearance.
open_settings || exit 1
wait_for 10 settings_shown || { fail "no settings window on Appearance"; exit 1; }
logged "settings window built tab=appearance" || fail "no built line for the appearance tab"

# ---- the CPU chip opens its palette: a popup window of ours, under the chip
wait_for 20 button_found "CPU colour" || { fail "no CPU colour chip for a screen reader"; exit 1; }
read -r cx cy _ < <(control "push button" "CPU colour")
before=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | sort)
xdotool mousemove "$cx" "$cy" click 1
new_window() { comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$app" 2>/dev/null | sort) | head -1; }
palette_shown() { [[ -n "$(new_window)" ]]; }
wait_for 10 palette_shown || { fail "the chip opened no palette"; exit 1; }
palette=$(new_window)
[[ "$(field "$palette" "Width:")" == 220 ]] || fail "the palette is $(field "$palette" "Width:") wide"
top=$(field "$palette" "Absolute upper-left Y:")
left=$(field "$palette" "Absolute upper-left X:")
((top > cy)) || fail "the palette is not under its chip (top $top, chip at y=$cy)"

# ---- a preset is stored and closes the palette. Pink is the fifth of the
# second row: 12 in, presets 26 wide with 8 between.
palette_gone() { ! xwininfo -id "$palette" 2>/dev/null | grep -q "Map State: IsViewable"; }
xdotool mousemove $((left + 12 + 4 * 34 + 13)) $((top + 12 + 34 + 13)) click 1
wait_for 10 palette_gone || fail "choosing a preset left the palette open"
wait_for 10 stored_pink || fail "the chosen colour is not in the settings file"

kill -TERM "$app"
wait "$app"
status=$?
app=
[[ $status == 0 ]] || fail "the application ended with status $status"

((failures == 0)) && echo "appearance session: all checks passed"
((failures == 0))
