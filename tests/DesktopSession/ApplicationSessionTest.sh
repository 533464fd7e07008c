#!/usr/bin/env bash
# The application as a user runs it, on the session's desktop: it starts, shows
# its readouts at the top right, opens and closes the panel on clicks, shows its
# menu on a right click, lets a second launch hand over and end, and on SIGTERM
# writes its settings and history, which the next start reads again. Every wait
# is a bounded poll for a fact: a log line, a window, a file.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }

# Folders of its own inside the session's: no other test shares its settings or lock.
# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home app
settings=$XDG_CONFIG_HOME/Rezavodi/settings.json
history=$XDG_CONFIG_HOME/Rezavodi/history.bin

at_least() { (($(logged_count "$2") >= $1)); }

start_app() {
  : >"$log"
  CORVANE_WINDOW_LOG=1 "$program" 2>>"$log" &
  app=$!
  wait_for 20 logged "application started" || { fail "the application did not start"; return 1; }
}

strip_in_place() {
  local id x w screen_w
  id=$(strip_window) || return 1
  x=$(field "$id" "Absolute upper-left X:")
  w=$(field "$id" "Width:")
  screen_w=$(xwininfo -root | awk '/Width:/ {print $NF}')
  [[ $((x + w)) == "$screen_w" && $(field "$id" "Absolute upper-left Y:") == 0 ]]
}
panel_visible() { window_shown panel; }
panel_gone() { window_gone panel; }

# ---- the first start: the strip shows its readouts in place
start_app || exit 1
# An update replaces both files: the program and the interface module it loaded.
modules_folder=$(cd "$(dirname "$program")" && pwd -P)
logged "updater files program=$modules_folder/Rezavodi module=$modules_folder/rezavodi-interface.so" ||
  fail "the updater does not name both installed files: $(grep 'updater files' "$log")"
wait_for 20 strip_in_place || fail "the strip was not mapped at the top right"
strip=$(strip_window)
x=$(field "$strip" "Absolute upper-left X:")
w=$(field "$strip" "Width:")
cx=$((x + w / 2))
# Drawn: the strip's pixels are not all one colour once the readouts are in.
inked() {
  import -window root -crop "${w}x24+${x}+0" "$home/strip.png" &&
    (($(convert "$home/strip.png" -format '%k' info:) > 2))
}
wait_for 20 inked || fail "the strip shows no readouts"

# ---- a click opens the panel under the item, a second click closes it
xdotool mousemove "$cx" 12 click 1
wait_for 10 panel_visible || fail "a click did not open the panel"
wait_for 10 logged "panel shown frame=" || fail "no panel line"
# Under the item: below the strip, and reaching under the item horizontally.
panel=$(xdotool search --all --onlyvisible --pid "$app" --name '^Rezavodi Panel$' | head -1)
if [[ -n "$panel" ]]; then
  px=$(field "$panel" "Absolute upper-left X:")
  py=$(field "$panel" "Absolute upper-left Y:")
  pw=$(field "$panel" "Width:")
  ((py >= 24 && py <= 24 + 40)) || fail "the panel's top is at $py, not under the strip"
  ((px < x + w && px + pw > x)) || fail "the panel ($px+$pw) is not under the item ($x+$w)"
fi
xdotool mousemove "$cx" 12 click 1
wait_for 10 panel_gone || fail "a second click did not close the panel"
wait_for 10 logged "panel hidden" || fail "no hidden line"

# ---- a right click shows the menu, Escape closes it
xdotool mousemove "$cx" 12 click 3
wait_for 10 logged "status menu shown" || fail "a right click showed no menu"
wait_for 10 window_shown menu || fail "the menu's window did not appear"
xdotool key Escape
wait_for 10 window_gone menu || fail "Escape left the menu open"

# ---- a second launch hands over and ends; the first runs on
CORVANE_WINDOW_LOG=1 "$program" 2>"$home/second.log"
status=$?
[[ $status == 0 ]] || fail "the second launch ended with status $status: $(cat "$home/second.log")"
wait_for 10 logged "reopen requested by a second launch" || fail "the first did not hear the second"
kill -0 "$app" 2>/dev/null || fail "the first launch ended"

# ---- an edit, then SIGTERM: the settings and the history are written
# A section header of the panel is an edit of the stored settings.
xdotool mousemove "$cx" 12 click 1
wait_for 10 panel_visible || fail "the panel did not open again"
panel=$(xdotool search --all --onlyvisible --pid "$app" --name '^Rezavodi Panel$' | head -1)
px=$(field "$panel" "Absolute upper-left X:")
py=$(field "$panel" "Absolute upper-left Y:")
before_edit=$(cat "$settings" 2>/dev/null)
rm -f "$history"
ph=$(field "$panel" "Height:")
xdotool mousemove $((px + 60)) $((py + 20)) click 1
# The section opened (the panel grew): the edit is made; its save is still pending.
grown() { (($(field "$panel" "Height:") != ph)); }
wait_for 10 grown || fail "the header click opened no section"
kill -TERM "$app"
wait "$app"
status=$?
app=
[[ $status == 0 ]] || fail "SIGTERM ended the application with status $status"
logged "application ended" || fail "the shut-down did not run"
[[ -s "$settings" ]] || fail "no settings file"
[[ "$(cat "$settings")" != "$before_edit" ]] || fail "the edit was not written"
[[ -s "$history" ]] || fail "no history file was written at the end"
edited=$(cat "$settings")

# ---- the next start reads both again and keeps them
start_app || exit 1
wait_for 20 strip_in_place || fail "the second start showed no strip"
if logged "settings:"; then fail "the settings written at the end did not read back"; fi
kill -TERM "$app"
wait "$app"
app=
[[ "$(cat "$settings")" == "$edited" ]] || fail "the second start changed the stored settings"
[[ -s "$history" ]] || fail "the history file is gone"

# ---- a damaged settings file: the application starts, says so, keeps the damaged text
printf '{"general": {"updateInterval": ' >"$settings"
damaged=$(cat "$settings")
start_app || exit 1
wait_for 20 strip_in_place || fail "no strip with a damaged settings file"
logged "settings: " || fail "the damaged settings file was not reported"
kept() { grep -rqF -- "$damaged" "$XDG_CONFIG_HOME/Rezavodi"; }
kept || fail "the damaged settings text was lost"
kill -TERM "$app"
wait "$app"
app=

# ---- a settings folder that cannot be written (a file stands in its place)
rm -rf "$XDG_CONFIG_HOME/Rezavodi"
echo "not a folder" >"$XDG_CONFIG_HOME/Rezavodi"
start_app || exit 1
wait_for 20 strip_in_place || fail "no strip with an unwritable settings folder"
logged "cannot be written" || fail "the unwritable settings folder was not reported"
kill -TERM "$app"
wait "$app"
status=$?
app=
[[ $status == 0 ]] || fail "the application ended with status $status"
[[ "$(cat "$XDG_CONFIG_HOME/Rezavodi")" == "not a folder" ]] || fail "the file in the folder's place was changed"

((failures == 0)) && echo "application session: all checks passed"
((failures == 0))
