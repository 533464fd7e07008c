#!/usr/bin/env bash
# The keypad's keys beside the main block's in the real Shortcuts pane, recorded
# with xdotool as a user presses them: the keypad's 1 with Num Lock lit for the
# panel, the main row's 1 for the desktop widget and the editing End for the
# settings window, each shown and heard apart (the keypad's says it is the
# keypad's) with no conflict listed; then the keypad's End with Num Lock off,
# the same key as the panel's, for the status strip: refused, logged, taken out
# of the settings file and announced in the "Shortcut Unavailable" alert, shown
# with glyphs and heard in words. Each hot key then does its own action, the
# keypad's in both Num Lock states. Every wait is a bounded poll for a fact.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
holder=${CORVANE_BUILD_DIR}/tests/hot_key_holder
[[ -x "$program" && -x "$holder" ]] || { echo "missing $program or $holder" >&2; exit 1; }
here=${CORVANE_SOURCE_DIR:-$(dirname "$0")/../..}/tests/DesktopSession

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home keypad
unset CORVANE_SETTINGS_TAB

numlock_on() { [[ "$("$holder" --num-lock)" == on ]]; }
numlock_off() { ! numlock_on; }
extra_cleanup() { numlock_on && xdotool key Num_Lock; }
# num_lock on|off: lights Num Lock or puts it out, and waits until it is so.
num_lock() {
  "numlock_$1" && return 0
  xdotool key Num_Lock
  wait_for 10 "numlock_$1" || { fail "Num Lock did not go $1"; return 1; }
}

file=$XDG_CONFIG_HOME/Rezavodi/settings.json
at_least() { (($(logged_count "$2") >= $1)); }
found() { settings_control "$1" "$2" >/dev/null; }
sidebar_row() { settings_control "push button" "$1" "Show $1 settings"; }
row_found() { sidebar_row "$1" >/dev/null; }
settings_window() {
  xdotool search --all --onlyvisible --pid "$app" --name '^(Rezavodi Settings|General|Shortcuts)$' 2>/dev/null | head -1
}
settings_shown() { [[ -n "$(settings_window)" ]]; }
recording() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$(settings_window)" ]]; }

T=$'\t'
hint="Activate, then press a key combination"
# hears SCOPE WHAT: what a screen reader hears under SCOPE holds the table on
# standard input (a poll: the pane follows the store on a later turn).
hears() {
  local table
  table=$(cat)
  heard_table() { /usr/bin/python3 "$here/spoken_texts.py" Rezavodi "$1" <<<"$table"; }
  wait_for 10 heard_table "$1" || fail "$2 is heard otherwise: $(heard_table "$1")"
}
# no_conflict_listed: a reader finds the pane and no Conflicts section in it.
no_conflict_listed() {
  /usr/bin/python3 "$here/spoken_texts.py" Rezavodi Shortcuts <<<"label${T}Conflicts${T}" >/dev/null 2>&1
  [[ $? == 1 ]]
}
# record FIELD KEYS: a click on the recorder field FIELD (its action's label),
# then KEYS pressed while it records.
record() {
  local at x y
  locate() { at=$(settings_control "push button" "$1 shortcut"); }
  wait_for 10 locate "$1" || { fail "no recorder field for $1"; return 1; }
  read -r x y _ <<<"$at"
  xdotool mousemove "$x" "$y" click 1
  hears Shortcuts "the recording $1 field" <<EOF2
push button${T}$1 shortcut${T}Recording, Press the key combination to assign, or press Escape to cancel
EOF2
  wait_for 10 recording || fail "the settings window does not have the keyboard"
  xdotool key "$2"
}
# fires KEYS ACTION: KEYS pressed from outside reach the program as ACTION's hot key.
fires() {
  local before
  before=$(logged_count "hot key fired action=$2")
  xdotool key "$1"
  wait_for 10 at_least $((before + 1)) "hot key fired action=$2" || fail "$1 did not fire $2"
}

CORVANE_WINDOW_LOG=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" 2>>"$log" &
app=$!
wait_for 20 logged "application started" || { fail "the application did not start"; exit 1; }
# A second launch: the running program brings its settings window forward.
"$program" 2>/dev/null
wait_for 20 settings_shown || { fail "a second launch showed no settings window"; exit 1; }
settings=$(settings_window)
wait_for 20 row_found Shortcuts || { fail "no Shortcuts row for a screen reader"; exit 1; }
read -r rx ry _ < <(sidebar_row Shortcuts)
xdotool mousemove "$rx" "$ry" click 1
wait_for 20 found "push button" "Open Settings shortcut" || { fail "no recorder field for Open Settings"; exit 1; }

# ---- three keys that type or do alike, told apart
num_lock on || exit 1
record "Show / Hide Panel" ctrl+alt+KP_1
wait_for 10 logged "hot key registered action=togglePanel chord=⌃⌥Keypad 1 keyCode=83 modifiers=6144" ||
  fail "the keypad's 1 with Num Lock lit was not registered as ⌃⌥Keypad 1"
record "Show / Hide Desktop Widget" ctrl+alt+1
wait_for 10 logged "hot key registered action=toggleOverlay chord=⌃⌥1 keyCode=18 modifiers=6144" ||
  fail "the main row's 1 was not registered as ⌃⌥1"
num_lock off || exit 1
record "Open Settings" ctrl+alt+End
wait_for 10 logged "hot key registered action=openSettings chord=⌃⌥↘ keyCode=119 modifiers=6144" ||
  fail "the editing End was not registered as ⌃⌥↘"
hears Shortcuts "three keys that type or do alike" <<EOF2
push button${T}Show / Hide Panel shortcut${T}Control Alt Keypad 1, $hint
push button${T}Show / Hide Desktop Widget shortcut${T}Control Alt 1, $hint
push button${T}Open Settings shortcut${T}Control Alt End, $hint
EOF2
wait_for 10 no_conflict_listed || fail "a conflict is listed for three different keys"
logged "hot key rejected" && fail "a binding of three different keys was refused"

# ---- the keypad's End, the panel's key with Num Lock off: refused and said so
report="⌃⌥Keypad ↘ is the same key combination as Show / Hide Panel's ⌃⌥Keypad 1, so it was not assigned to Show / Hide Status Strip. Record a different combination."
spoken_report="Control Alt Keypad End is the same key combination as Show / Hide Panel's Control Alt Keypad 1, so it was not assigned to Show / Hide Status Strip. Record a different combination."
record "Show / Hide Status Strip" ctrl+alt+KP_End
wait_for 10 logged "hot key rejected action=toggleMenuBarItem chord=⌃⌥Keypad ↘ status=-9878" ||
  fail "the keypad's End beside the panel's keypad 1 was not refused"
wait_for 10 logged "hot key alert shown text=$report" || fail "no alert with the collision's text"
alert_window() { xdotool search --all --onlyvisible --pid "$app" --name '^Shortcut Unavailable$' 2>/dev/null | head -1; }
wait_for 10 alert_window || fail "no \"Shortcut Unavailable\" window on screen"
heard_alert() { /usr/bin/python3 "$here/spoken_texts.py" Rezavodi "Shortcut Unavailable" <<<"label${T}${spoken_report}${T}"; }
wait_for 10 heard_alert || fail "the alert is heard otherwise: $(heard_alert)"
# A picture of the pane behind the alert, when asked for.
[[ -n "${CORVANE_KEYPAD_SHOTS:-}" ]] && import -window root "$CORVANE_KEYPAD_SHOTS/refused.png"
file_binds_strip() { grep -q '"toggleMenuBarItem"' "$file"; }
strip_unbound() { [[ -f "$file" ]] && ! file_binds_strip; }
wait_for 10 strip_unbound || fail "the refused binding is still in the settings file: $(cat "$file")"
alert=$(alert_window)
if [[ -n "$alert" ]]; then
  xdotool windowactivate --sync "$alert" 2>/dev/null
  xdotool key Return
  alert_gone() { [[ -z "$(alert_window)" ]]; }
  wait_for 10 alert_gone || fail "OK did not close the alert"
fi
hears Shortcuts "the pane after the refusal" <<EOF2
push button${T}Show / Hide Panel shortcut${T}Control Alt Keypad 1, $hint
push button${T}Show / Hide Status Strip shortcut${T}None, $hint
EOF2
[[ $(logged_count "hot key alert shown") == 1 ]] || fail "the alert was shown more than once"

# ---- each key does its own action; the keypad's in both Num Lock states,
# pressed first, so that nothing else has fired before them
fires ctrl+alt+KP_End togglePanel
num_lock on
fires ctrl+alt+KP_1 togglePanel
logged "hot key fired action=openSettings" && fail "the keypad's key fired the editing End's hot key"
logged "hot key fired action=toggleOverlay" && fail "the keypad's key fired the main row's hot key"
fires ctrl+alt+End openSettings
fires ctrl+alt+1 toggleOverlay
num_lock off

kill -TERM "$app"
wait "$app"
status=$?
app=
[[ $status == 0 ]] || fail "the application ended with status $status"
((failures == 0)) && echo "keypad hot keys session: all checks passed"
((failures == 0))
