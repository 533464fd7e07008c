#!/usr/bin/env bash
# What a screen reader hears of the running application, read over the
# accessibility bus as a reader reads it: the status strip, the panel (with the
# CPU section opened by a click on its header), every pane of the settings
# window (with shortcuts recorded, keys shown as glyphs among them, a keypad
# key with Num Lock off too, and one shared) and the desktop widget. Each element is heard as its name, then its
# description, where its value comes first and its hint after it; the tables
# give the texts the interface is written to speak, with a pattern where the
# value is the machine's own. Every wait is a bounded poll.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
holder=${CORVANE_BUILD_DIR}/tests/hot_key_holder
[[ -x "$program" && -x "$holder" ]] || { echo "missing $program or $holder" >&2; exit 1; }
source_dir=${CORVANE_SOURCE_DIR:-$(dirname "$0")/../..}

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home spoken
unset CORVANE_SETTINGS_TAB

# heard SCOPE: the table on standard input is what the elements under SCOPE say.
heard() { /usr/bin/python3 "$source_dir/tests/DesktopSession/spoken_texts.py" Rezavodi "$1"; }
# hears SCOPE WHAT: waits for the table (values come with the first samples),
# then fails with what was heard instead.
hears() {
  local table
  table=$(cat)
  heard_table() { heard "$1" <<<"$table"; }
  wait_for 20 heard_table "$1" || fail "$2 is heard otherwise: $(heard "$1" <<<"$table")"
}
element_found() { settings_control "$1" "$2" >/dev/null; }
# click_element ROLE NAME: a click where a reader finds the element. Looked for
# until found: on a busy machine a reading can meet the window's tree in the
# middle of a change (a warning label coming, a field's text changing) and find
# nothing that one time.
click_element() {
  local at x y
  locate() { at=$(settings_control "$1" "$2"); }
  wait_for 10 locate "$1" "$2" || { fail "no $1 '$2' on screen"; return 1; }
  read -r x y _ <<<"$at"
  xdotool mousemove "$x" "$y" click 1
}
at_least() { (($(logged_count "$2") >= $1)); }

T=$'\t'
CORVANE_WINDOW_LOG=1 "$program" 2>>"$log" &
app=$!
wait_for 20 logged "application started" || { fail "the application did not start"; exit 1; }
wait_for 20 strip_window || { fail "no strip"; exit 1; }

# ---- the status strip: the readouts' labels after the item's name
hears Rezavodi "the status strip" <<EOF2
push button${T}Rezavodi system statistics${T}CPU [0-9]+%, .+
EOF2

# ---- the panel: each section header says its summary's value, then its hint
strip=$(strip_window)
xdotool mousemove $(($(field "$strip" "Absolute upper-left X:") + $(field "$strip" "Width:") / 2)) 12 click 1
wait_for 10 window_shown panel || { fail "a click on the strip opened no panel"; exit 1; }
hears "Rezavodi Panel" "the panel" <<EOF2
push button${T}CPU${T}[0-9]+%, Expand
push button${T}Memory${T}[0-9.]+ [KMGT]?B, Expand
push button${T}GPU${T}(.+, )?Expand
push button${T}Network${T}.*[0-9.]+ [KMG]?B/s, Expand
push button${T}Disk${T}[0-9.]+ [KMGT]?B, Expand
push button${T}Battery${T}(.+, )?Expand
push button${T}Temperature${T}(.+, )?Expand
push button${T}Top Processes${T}[0-9]+, Expand
push button${T}System${T}[0-9]+[a-z].*, Expand
push button${T}Settings…${T}
push button${T}Quit${T}
EOF2
click_element "push button" CPU
hears "Rezavodi Panel" "the opened CPU section" <<EOF2
push button${T}CPU${T}[0-9]+%, Collapse
filler${T}CPU history${T}CPU over last .+
label${T}~[0-9]+ [0-9]+ cores${T}[0-9]+%
filler${T}Load${T}[0-9.]+ · [0-9.]+ · [0-9.]+
filler${T}Threads${T}[0-9]+
EOF2
xdotool key Escape
wait_for 10 window_gone panel || fail "Escape left the panel open"

# ---- the settings window, pane by pane
open_settings || exit 1
wait_for 10 settings_shown || { fail "no settings window appeared"; exit 1; }
settings=$(settings_window)
wait_for 10 title_is General || fail "the window is titled '$(xdotool getwindowname "$settings")', not General"
hears General "the General pane" <<EOF2
push button${T}General${T}Show General settings
push button${T}About${T}Show About settings
combo box${T}Update interval${T}2 seconds
combo box${T}Temperature${T}Celsius \(°C\)
combo box${T}Network rate${T}Bytes per second \(MB/s\)
combo box${T}Storage sizes${T}Decimal \(1 GB = 1000 MB\)
check box${T}Open Rezavodi at login${T}
check box${T}Show the settings window in the taskbar${T}
check box${T}Slow down when the status strip is hidden${T}
check box${T}Pause sampling in power-saver mode${T}
push button${T}Check Now…${T}This build checks for no updates: it has no update feed\.
push button${T}Restore Defaults${T}Restores General to its default values
EOF2

show_pane "Menu Bar" || exit 1
hears "Menu Bar" "the Menu Bar pane" <<EOF2
image${T}Status strip preview${T}CPU [0-9]+%, .+
check box${T}Show in the status strip${T}
panel${T}CPU Usage${T}Shown, Text style
panel${T}CPU Temperature${T}Shown, Text style
panel${T}GPU Usage${T}Shown, Text style
panel${T}Battery${T}Shown, Battery Indicator style
check box${T}Show CPU Usage${T}Show CPU Usage in the status strip
push button${T}Remove CPU Usage${T}Remove CPU Usage from the status strip
push button${T}Add a readout${T}
push button${T}Restore Defaults${T}Restores Menu Bar to its default values
EOF2

show_pane "Desktop Widget" || exit 1
hears "Desktop Widget" "the Desktop Widget pane" <<EOF2
image${T}Desktop Widget preview${T}CPU, Memory, Network\. compact, 220 pixels wide, 90 percent opaque
panel${T}CPU${T}
slider${T}Width${T}220 pixels
slider${T}Opacity${T}90 percent
slider${T}Faded opacity${T}55 percent
combo box${T}Position${T}Top Right
combo box${T}Layer${T}Above Everything
EOF2
# ---- the desktop widget, switched on here: each row says its value
wait_for 10 element_found "check box" "Show the desktop widget" || fail "no widget switch"
click_element "check box" "Show the desktop widget"
wait_for 10 logged "desktop widget shown frame=" || fail "the switch did not show the widget"
hears "Rezavodi desktop widget" "the desktop widget" <<EOF2
label${T}CPU${T}[0-9]+%
label${T}User${T}[0-9]+%
label${T}Memory${T}[0-9]+%
label${T}Used${T}[0-9.]+ [KMGT]?B of [0-9.]+ [KMGT]?B
label${T}Network${T}↓ [0-9.]+ [KMG]?B/s
label${T}Upload${T}[0-9.]+ [KMG]?B/s
EOF2

# Thermal pressure is measured where an enabled thermal zone reads a
# temperature; on a machine without one its rule is unavailable and says why.
pressure_measured() {
  local zone
  for zone in /sys/class/thermal/thermal_zone*; do
    [[ -d "$zone" && "$(cat "$zone/mode" 2>/dev/null)" != disabled ]] || continue
    cat "$zone/temp" >/dev/null 2>&1 && return 0
  done
  return 1
}
if pressure_measured; then
  pressure_rule="check box${T}Thermal pressure reaches${T}Off
combo box${T}Thermal pressure reaches level${T}Serious"
else
  pressure_rule="check box${T}Thermal pressure reaches${T}no readable thermal zone under /sys/class/thermal
label${T}Not available on this computer${T}no readable thermal zone under /sys/class/thermal"
fi
show_pane "Notifications" || exit 1
hears "Notifications" "the Notifications pane" <<EOF2
check box${T}Sustained CPU usage above${T}Off
check box${T}Startup disk free space below${T}Off
spin button${T}Sustained CPU usage above threshold in percent${T}
$pressure_rule
EOF2

show_pane "Appearance" || exit 1
hears "Appearance" "the Appearance pane" <<EOF2
combo box${T}Theme${T}Match System
push button${T}All Metrics colour${T}Default
push button${T}CPU colour${T}Default
combo box${T}Chart style${T}Filled Line
combo box${T}Keep history for${T}5 minutes
EOF2

show_pane "Shortcuts" || exit 1
hears "Shortcuts" "the Shortcuts pane" <<EOF2
push button${T}Show / Hide Panel shortcut${T}None, Activate, then press a key combination
push button${T}Open Settings shortcut${T}None, Activate, then press a key combination
push button${T}Remove the Open Settings shortcut${T}Remove this shortcut
EOF2
# Recording, then recorded: the field says so, then the binding in words.
click_element "push button" "Open Settings shortcut"
hears "Shortcuts" "the recording shortcut field" <<EOF2
push button${T}Open Settings shortcut${T}Recording, Press the key combination to assign, or press Escape to cancel
EOF2
xdotool key ctrl+alt+k
hears "Shortcuts" "the recorded shortcut field" <<EOF2
push button${T}Open Settings shortcut${T}Control Alt K, Activate, then press a key combination
EOF2
# A key shown as a glyph is heard by its name, and so is a shared combination.
click_element "push button" "Open Settings shortcut"
hears "Shortcuts" "the recording shortcut field" <<EOF2
push button${T}Open Settings shortcut${T}Recording, Press the key combination to assign, or press Escape to cancel
EOF2
xdotool key super+Return
hears "Shortcuts" "Super and Return recorded" <<EOF2
push button${T}Open Settings shortcut${T}Super Return, Activate, then press a key combination
EOF2
# A keypad key with Num Lock off types nothing: it is heard, and shown, as the
# keypad's key it then acts as.
[[ "$("$holder" --num-lock)" == off ]] || fail "Num Lock is lit, so the keypad types its digits"
click_element "push button" "Open Settings shortcut"
hears "Shortcuts" "the recording shortcut field" <<EOF2
push button${T}Open Settings shortcut${T}Recording, Press the key combination to assign, or press Escape to cancel
EOF2
xdotool key ctrl+alt+KP_End
hears "Shortcuts" "Control, Alt and the keypad's End recorded" <<EOF2
push button${T}Open Settings shortcut${T}Control Alt Keypad End, Activate, then press a key combination
EOF2
wait_for 10 logged "hot key registered action=openSettings chord=⌃⌥Keypad ↘ keyCode=83" ||
  fail "the keypad's End is not shown as Keypad ↘: $(grep -a 'hot key registered action=openSettings' "$log" | tail -1)"
click_element "push button" "Show / Hide Panel shortcut"
hears "Shortcuts" "the recording panel field" <<EOF2
push button${T}Show / Hide Panel shortcut${T}Recording, Press the key combination to assign, or press Escape to cancel
EOF2
xdotool key ctrl+alt+Escape
hears "Shortcuts" "Control, Alt and Escape recorded" <<EOF2
push button${T}Show / Hide Panel shortcut${T}Control Alt Escape, Activate, then press a key combination
EOF2
# The panel's combination is a hot key now: the field holds it while it records.
suspended=$(logged_count "hot keys suspended")
click_element "push button" "Open Settings shortcut"
wait_for 10 at_least $((suspended + 1)) "hot keys suspended" || fail "the recording field did not hold the hot keys"
xdotool key ctrl+alt+Escape
hears "Shortcuts" "the shared combination" <<EOF2
push button${T}Open Settings shortcut${T}Control Alt Escape, Activate, then press a key combination
label${T}Warning. Control Alt Escape is assigned to Show / Hide Panel and Open Settings.${T}
EOF2

show_pane "About" || exit 1
hears "About" "the About pane" <<EOF2
filler${T}~Rezavodi, Version [0-9]+(\.[0-9]+)*${T}
label${T}Computer${T}.+
label${T}Model${T}.+
label${T}Chip${T}.+
label${T}Cores${T}[0-9]+.*
label${T}Memory${T}[0-9.]+ [KMGT]?B
label${T}System${T}.+ \(.+\)
label${T}Uptime${T}[0-9]+[a-z].*
label${T}Location${T}.*Rezavodi/settings\.json
push button${T}Show in File Manager${T}
push button${T}Export…${T}Writes your settings to a JSON file
push button${T}Import…${T}Replaces your settings from a JSON file
EOF2

kill -TERM "$app"
((failures == 0)) && echo "spoken texts session: all checks passed"
((failures == 0))
