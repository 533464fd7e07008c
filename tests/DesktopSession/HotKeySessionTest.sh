#!/usr/bin/env bash
# Global hot keys as a user meets them in the running application. Ctrl+Alt+K
# is recorded in the real Shortcuts pane (opened by launching the program a
# second time, the field clicked where a screen reader finds it); sent from
# outside with xdotool it opens the panel and closes it again, also with Num
# Lock lit. A field that records takes only what its own window receives: with
# another program's window or the panel in front, or its window minimised, the
# hot key works and nothing is recorded; back in its window it records at the
# first press. A click on a second field ends the first one's recording. Then
# another client holds Ctrl+Alt+K before the program starts: the binding is
# refused, taken out of the settings file, and the "Shortcut Unavailable" alert
# names it once the application becomes active (a screen reader hears the
# combination in words). A binding of an action only a newer
# build knows leaves the others working and stays in the file. Last, with no
# display the program ends at once and the settings file keeps every binding.
# Every wait is a bounded poll for a fact.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
holder=${CORVANE_BUILD_DIR}/tests/hot_key_holder
[[ -x "$program" && -x "$holder" ]] || { echo "missing $program or $holder" >&2; exit 1; }
here=${CORVANE_SOURCE_DIR:-$(dirname "$0")/../..}/tests/DesktopSession

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home hotkeys
unset CORVANE_SETTINGS_TAB
holding=
other=

numlock_on() { [[ "$("$holder" --num-lock)" == on ]]; }
extra_cleanup() {
  [[ -n "$holding" ]] && kill -KILL "$holding" 2>/dev/null
  [[ -n "$other" ]] && kill -KILL "$other" 2>/dev/null
  numlock_on && xdotool key Num_Lock
}

running() { kill -0 "$app" 2>/dev/null; }
at_least() { (($(logged_count "$2") >= $1)); }
file=$XDG_CONFIG_HOME/Rezavodi/settings.json
file_binds_panel() { grep -q '"togglePanel"' "$file"; }
file_has_no_panel_binding() { [[ -f "$file" ]] && ! grep -q '"togglePanel"' "$file"; }
found() { settings_control "$1" "$2" >/dev/null; }
sidebar_row() { settings_control "push button" "$1" "Show $1 settings"; }
row_found() { sidebar_row "$1" >/dev/null; }
settings_window() {
  xdotool search --all --onlyvisible --pid "$app" --name '^(Rezavodi Settings|General|Shortcuts)$' 2>/dev/null | head -1
}
settings_shown() { [[ -n "$(settings_window)" ]]; }

start_app() {
  : >"$log"
  CORVANE_WINDOW_LOG=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" 2>>"$log" &
  app=$!
  wait_for 20 logged "application started" || { fail "the application did not start"; exit 1; }
}
stop_app() {
  kill -TERM "$app"
  wait "$app"
  local status=$?
  app=
  [[ $status == 0 ]] || fail "the application ended with status $status"
}
# A second launch: the running program brings its settings window forward.
open_settings() {
  "$program" 2>/dev/null
  wait_for 20 settings_shown || { fail "a second launch showed no settings window"; return 1; }
}

# ---- Ctrl+Alt+K recorded in the Shortcuts pane
start_app
logged "hot key registered" && fail "a hot key was registered without any binding"
open_settings || exit 1
wait_for 20 row_found Shortcuts || { fail "no Shortcuts row for a screen reader"; exit 1; }
read -r rx ry _ < <(sidebar_row Shortcuts)
xdotool mousemove "$rx" "$ry" click 1
wait_for 20 found "push button" "Show / Hide Panel shortcut" || { fail "no recorder field for the panel"; exit 1; }
read -r fx fy _ < <(settings_control "push button" "Show / Hide Panel shortcut")
xdotool mousemove "$fx" "$fy" click 1
recording() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$(settings_window)" ]]; }
wait_for 10 recording || fail "the settings window does not have the keyboard"
xdotool key ctrl+alt+k
wait_for 10 logged "hot key registered action=togglePanel chord=⌃⌥K keyCode=40 modifiers=6144 count=1" ||
  fail "the recorded Ctrl+Alt+K was not registered"
wait_for 10 file_binds_panel || fail "the settings file does not hold the recorded binding"
# The settings window goes; the hot key works from anywhere.
settings=$(settings_window)
xdotool windowactivate --sync "$settings" 2>/dev/null
xdotool key ctrl+w
gone() { ! settings_shown; }
wait_for 10 gone || fail "Ctrl+W left the settings window open"

T=$'\t'
# hears WHAT: what a screen reader hears in the Shortcuts pane holds the table
# on standard input (a poll: the pane follows the store on a later turn).
hears() {
  local table
  table=$(cat)
  heard_table() { /usr/bin/python3 "$here/spoken_texts.py" Rezavodi Shortcuts <<<"$table"; }
  wait_for 10 heard_table || fail "$1 is heard otherwise: $(heard_table)"
}
click_control() {
  local x y
  read -r x y _ < <(settings_control "push button" "$1") || { fail "no button '$1' on screen"; return 1; }
  xdotool mousemove "$x" "$y" click 1
}
show_shortcuts() {
  wait_for 20 row_found Shortcuts || { fail "no Shortcuts row for a screen reader"; exit 1; }
  read -r rx ry _ < <(sidebar_row Shortcuts)
  xdotool mousemove "$rx" "$ry" click 1
  wait_for 20 found "push button" "Open Settings shortcut" || { fail "no recorder field for Open Settings"; exit 1; }
}
hears_recording() {
  hears "the recording Open Settings field" <<EOF2
push button${T}Open Settings shortcut${T}Recording, Press the key combination to assign, or press Escape to cancel
EOF2
}
# since_mark_until WHAT LAST: a log line holding WHAT after the mark and before
# the first line holding LAST.
mark_log() { mark=$(wc -l <"$log"); }
since_mark_until() { tail -n +$((mark + 1)) "$log" | awk -v what="$1" -v last="$2" \
  'index($0, last) {exit} index($0, what) {found = 1} END {exit !found}'; }
# panel_opens_and_closes WHEN: Ctrl+Alt+K opens the panel, and pressed again closes it.
panel_opens_and_closes() {
  local shown hidden
  shown=$(logged_count "panel shown")
  hidden=$(logged_count "panel hidden")
  xdotool key ctrl+alt+k
  wait_for 10 at_least $((shown + 1)) "panel shown" || { fail "Ctrl+Alt+K $1 did not open the panel"; return 1; }
  xdotool key ctrl+alt+k
  wait_for 10 at_least $((hidden + 1)) "panel hidden" || fail "Ctrl+Alt+K pressed again $1 left the panel open"
}

# ---- a field records only what its own window receives: while another
# program's window has the keyboard, then the panel opened by the hot key, the
# field waits, Ctrl+Alt+K opens and closes the panel and nothing is recorded;
# back in its window, the field takes the keys again
open_settings || exit 1
settings=$(settings_window)
show_shortcuts
suspended=$(logged_count "hot keys suspended")
click_control "Open Settings shortcut"
hears_recording
wait_for 10 recording || fail "the settings window does not have the keyboard"
wait_for 10 at_least $((suspended + 1)) "hot keys suspended" || fail "the recording field did not hold the hot keys"
resumed=$(logged_count "hot keys resumed")
xmessage -name corvane-other -geometry 320x90+900+640 "Another program" 2>/dev/null &
other=$!
other_window() { xdotool search --all --onlyvisible --classname '^corvane-other$' 2>/dev/null | head -1; }
wait_for 10 other_window || fail "the other program's window did not appear"
ow=$(other_window)
xdotool mousemove 960 660 click 1
other_has_keyboard() { [[ -n "$ow" && "$(xdotool getwindowfocus 2>/dev/null)" == "$ow" ]]; }
wait_for 10 other_has_keyboard || fail "a click did not give the other program the keyboard"
wait_for 10 at_least $((resumed + 1)) "hot keys resumed" || fail "the hot keys stayed held with another program in front"
mark_log
panel_opens_and_closes "from the other program"
since_mark_until "hot keys suspended" "panel hidden" && fail "the panel made the waiting field hold the hot keys"
file_binds_open_settings() { grep -q '"openSettings"' "$file"; }
file_binds_open_settings && fail "a key was recorded into the field of a window without the keyboard"
hears_recording
kill -TERM "$other" 2>/dev/null
wait "$other" 2>/dev/null
other=
suspended=$(logged_count "hot keys suspended")
xdotool windowactivate "$settings" 2>/dev/null
wait_for 10 recording || fail "the settings window did not get the keyboard back"
wait_for 10 at_least $((suspended + 1)) "hot keys suspended" || fail "back in its window, the field did not hold the hot keys"
xdotool key Escape
hears "the field after Escape in its own window" <<EOF2
push button${T}Open Settings shortcut${T}None, Activate, then press a key combination
EOF2

# record_open_settings: the settings window opened on the Shortcuts pane, its
# Open Settings field clicked and recording with the keyboard.
record_open_settings() {
  open_settings || exit 1
  settings=$(settings_window)
  show_shortcuts
  click_control "Open Settings shortcut"
  hears_recording
  wait_for 10 recording || fail "the settings window does not have the keyboard"
}

# ---- one field records at a time: a click on a second field ends the first
# one's recording, so once the second took Ctrl+Alt+L, the panel's Ctrl+Alt+K
# opens and closes the panel and Ctrl+W closes the window, nothing recorded
record_open_settings
click_control "Show / Hide Status Strip shortcut"
hears "the first field after a click on the second" <<EOF2
push button${T}Open Settings shortcut${T}None, Activate, then press a key combination
push button${T}Show / Hide Status Strip shortcut${T}Recording, Press the key combination to assign, or press Escape to cancel
EOF2
resumed=$(logged_count "hot keys resumed")
xdotool key ctrl+alt+l
wait_for 10 logged "hot key registered action=toggleMenuBarItem chord=⌃⌥L" ||
  fail "the second field's Ctrl+Alt+L was not registered"
wait_for 10 at_least $((resumed + 1)) "hot keys resumed" || fail "the hot keys stayed held after the second field recorded"
panel_opens_and_closes "after the second field recorded"
hears "both fields once the second recorded" <<EOF2
push button${T}Open Settings shortcut${T}None, Activate, then press a key combination
push button${T}Show / Hide Status Strip shortcut${T}Control Alt L, Activate, then press a key combination
EOF2
click_control "Remove the Show / Hide Status Strip shortcut"
file_binds_strip() { grep -q '"toggleMenuBarItem"' "$file"; }
strip_binding_gone() { ! file_binds_strip; }
wait_for 10 strip_binding_gone || fail "the Status Strip binding stayed in the settings file"
xdotool windowactivate --sync "$settings" 2>/dev/null
xdotool key ctrl+w
wait_for 10 gone || fail "Ctrl+W left the settings window open after a second field recorded"
file_binds_open_settings && fail "a key was recorded into the field clicked first: $(cat "$file")"
logged "hot key registered action=openSettings" && fail "a binding was registered for Open Settings"

# ---- the panel's Ctrl+Alt+K recorded for Open Settings: while a field records,
# the hot keys let their keys go, so the combination reaches the field, the
# panel stays shut and the pane lists the conflict. The window minimised and
# shown again on the way: meanwhile the hot key works, and shown again the
# field records at the first press
record_open_settings
resumed=$(logged_count "hot keys resumed")
xdotool windowminimize "$settings" 2>/dev/null
minimised() { xprop -id "$settings" WM_STATE 2>/dev/null | grep -q "window state: Iconic"; }
wait_for 10 minimised || fail "the settings window was not minimised"
wait_for 10 at_least $((resumed + 1)) "hot keys resumed" || fail "the hot keys stayed held with the window minimised"
panel_opens_and_closes "with the settings window minimised"
suspended=$(logged_count "hot keys suspended")
xdotool windowactivate "$settings" 2>/dev/null
wait_for 10 recording || fail "the settings window shown again does not have the keyboard"
wait_for 10 at_least $((suspended + 1)) "hot keys suspended" || fail "shown again, the field did not hold the hot keys"
hears_recording
registered=$(logged_count "hot key registered action=togglePanel chord=⌃⌥K")
fired=$(logged_count "hot key fired")
shown=$(logged_count "panel shown")
xdotool key ctrl+alt+k
hears "the Open Settings field with the panel's combination, and the conflict" <<EOF2
push button${T}Open Settings shortcut${T}Control Alt K, Activate, then press a key combination
push button${T}Show / Hide Panel shortcut${T}Control Alt K, Activate, then press a key combination
label${T}Conflicts${T}
label${T}Warning. Control Alt K is assigned to Show / Hide Panel and Open Settings.${T}
EOF2
file_binds_both() { grep -q '"togglePanel"' "$file" && grep -q '"openSettings"' "$file"; }
wait_for 10 file_binds_both || fail "the settings file does not hold both bindings"
[[ $(logged_count "hot key fired") == "$fired" ]] || fail "a hot key fired while the field recorded"
[[ $(logged_count "panel shown") == "$shown" ]] || fail "the panel opened while the field recorded"
# The panel keeps its keys, taken back once the recording ended; the duplicate goes to nobody.
wait_for 10 at_least $((registered + 1)) "hot key registered action=togglePanel chord=⌃⌥K" ||
  fail "the panel's hot key was not registered again after recording"
logged "hot key registered action=openSettings" && fail "the duplicate was registered for Open Settings"
logged "hot key rejected" && fail "a refusal was logged"
logged "hot key alert shown" && fail "a refusal was announced"

# ---- a recording ended by the window manager closing the window (Alt+F4, a
# grab of its own): the hot keys come back, as the checks after it show
click_control "Remove the Open Settings shortcut"
hears "the Open Settings field without its binding" <<EOF2
push button${T}Open Settings shortcut${T}None, Activate, then press a key combination
EOF2
resumed=$(logged_count "hot keys resumed")
click_control "Open Settings shortcut"
hears "the recording Open Settings field" <<EOF2
push button${T}Open Settings shortcut${T}Recording, Press the key combination to assign, or press Escape to cancel
EOF2
wait_for 10 recording || fail "the settings window does not have the keyboard"
xdotool key alt+F4
wait_for 10 gone || fail "Alt+F4 left the settings window open"
wait_for 10 at_least $((resumed + 1)) "hot keys resumed" || fail "closing the window did not give the hot keys back"
file_binds_only_panel() { grep -q '"togglePanel"' "$file" && ! grep -q '"openSettings"' "$file"; }
wait_for 10 file_binds_only_panel || fail "the settings file does not hold the panel's binding alone"

# ---- the hot key opens and closes the panel, also with Num Lock lit
for lock in off on; do
  if [[ $lock == on ]]; then
    xdotool key Num_Lock
    wait_for 10 numlock_on || { fail "Num Lock did not light"; break; }
  fi
  shown=$(logged_count "panel shown")
  hidden=$(logged_count "panel hidden")
  fired=$(logged_count "hot key fired action=togglePanel")
  xdotool key ctrl+alt+k
  wait_for 10 at_least $((fired + 1)) "hot key fired action=togglePanel" ||
    fail "Ctrl+Alt+K with Num Lock $lock did not reach the program"
  wait_for 10 at_least $((shown + 1)) "panel shown" || fail "Ctrl+Alt+K with Num Lock $lock did not open the panel"
  xdotool key ctrl+alt+k
  wait_for 10 at_least $((hidden + 1)) "panel hidden" || fail "Ctrl+Alt+K with Num Lock $lock did not close the panel"
done
numlock_on && xdotool key Num_Lock
stop_app

# ---- another client holds Ctrl+Alt+K first: refused, dropped, announced
exec {held}< <("$holder" k control alt)
holding=$!
read -r -t 20 answer <&"$held"
[[ "${answer:-}" == held ]] || { fail "the other client could not hold Ctrl+Alt+K: ${answer:-no answer}"; exit 1; }
start_app
wait_for 10 logged "hot key rejected action=togglePanel chord=⌃⌥K status=-9878" || fail "the held combination was not refused"
wait_for 10 file_has_no_panel_binding || fail "the refused binding is still in the settings file"
logged "hot key alert shown" && fail "the alert came while the application was not active"
report="⌃⌥K is already claimed by the desktop or another app, so it was not assigned to Show / Hide Panel. Record a different combination."
open_settings
wait_for 20 logged "hot key alert shown text=$report" || fail "no alert with the refusal's text"
alert_shown() { xdotool search --all --onlyvisible --pid "$app" --name '^Shortcut Unavailable$' >/dev/null 2>&1; }
wait_for 10 alert_shown || fail "no \"Shortcut Unavailable\" window on screen"
# A screen reader hears the combination in words, not the names of its glyphs.
spoken_report="Control Alt K is already claimed by the desktop or another app, so it was not assigned to Show / Hide Panel. Record a different combination."
heard_alert() { /usr/bin/python3 "$here/spoken_texts.py" Rezavodi "Shortcut Unavailable" <<<"label${T}${spoken_report}${T}"; }
wait_for 10 heard_alert || fail "the alert is heard otherwise: $(heard_alert)"
alert=$(xdotool search --all --onlyvisible --pid "$app" --name '^Shortcut Unavailable$' 2>/dev/null | head -1)
if [[ -n "$alert" ]]; then
  xdotool windowactivate --sync "$alert" 2>/dev/null
  xdotool key Return
  alert_gone() { ! alert_shown; }
  wait_for 10 alert_gone || fail "OK did not close the alert"
fi
[[ $(logged_count "hot key alert shown") == 1 ]] || fail "the alert was shown more than once"
stop_app
kill -TERM "$holding" 2>/dev/null
holding=
exec {held}<&-

# ---- a binding of an action this build does not know, as a newer build
# writes one: the known bindings work, and a save keeps it in the file
python3 - "$file" <<'PY'
import json, sys
path = sys.argv[1]
with open(path) as f:
    document = json.load(f)
document["shortcuts"] = {"bindings": [
    "toggleSomethingNewer", {"characters": "k", "keyCode": 40, "modifierFlags": 786432},
    "togglePanel", {"keyCode": 40, "modifierFlags": 786432, "characters": "k"},
    "toggleOverlay", {"keyCode": 13, "modifierFlags": 786432, "characters": "w"}]}
with open(path, "w") as f:
    json.dump(document, f)
PY
start_app
wait_for 10 logged "hot key registered action=togglePanel chord=⌃⌥K" ||
  fail "beside a newer build's binding, the panel's was not registered"
wait_for 10 logged "hot key registered action=toggleOverlay chord=⌃⌥W" ||
  fail "beside a newer build's binding, the widget's was not registered"
panel_opens_and_closes "beside a newer build's binding"
xdotool key ctrl+alt+w
wait_for 10 logged "desktop widget shown" || fail "Ctrl+Alt+W did not show the desktop widget"
saved_with_newer_binding() {
  python3 - "$file" <<'PY'
import json, sys
with open(sys.argv[1]) as f:
    document = json.load(f)
bindings = document["shortcuts"]["bindings"]
pairs = {bindings[i]: bindings[i + 1] for i in range(0, len(bindings) - 1, 2)}
k = {"characters": "k", "keyCode": 40, "modifierFlags": 786432}
sys.exit(0 if document["overlay"]["isEnabled"] is True and len(bindings) == 6 and pairs == {
    "toggleSomethingNewer": k, "togglePanel": k,
    "toggleOverlay": {"characters": "w", "keyCode": 13, "modifierFlags": 786432}} else 1)
PY
}
wait_for 10 saved_with_newer_binding || fail "the save did not keep every binding: $(cat "$file")"
stop_app

# ---- no display: the program ends at once and the file keeps every binding
[[ -f "$file" ]] || { fail "no settings file was written"; exit 1; }
python3 - "$file" <<'PY'
import json, sys
path = sys.argv[1]
with open(path) as f:
    document = json.load(f)
document["shortcuts"] = {"bindings": [
    "togglePanel", {"keyCode": 40, "modifierFlags": 786432, "characters": "k"},
    "openSettings", {"keyCode": 500, "modifierFlags": 1048576, "characters": ""}]}
with open(path, "w") as f:
    json.dump(document, f)
PY
before=$(sha256sum "$file")
( unset DISPLAY WAYLAND_DISPLAY; CORVANE_WINDOW_LOG=1 "$program" >"$home/nodisplay.out" 2>&1 )
status=$?
[[ $status != 0 ]] || fail "without a display the application did not refuse to start"
grep -q -- "--probe" "$home/nodisplay.out" || fail "no word of --probe without a display: $(cat "$home/nodisplay.out")"
[[ "$(sha256sum "$file")" == "$before" ]] || fail "without a display the settings file changed"

((failures == 0)) && echo "hot key session: all checks passed"
((failures == 0))
