#!/usr/bin/env bash
# The login item as a user meets it, with the program installed under an awkward
# path (spaces, quotes, "$", "%", a backslash, a backtick): the General pane's
# switch, found and clicked as a screen reader finds it, writes an autostart
# entry that desktop-file-validate accepts and whose Exec, unquoted by the
# Desktop Entry rules, names the program exactly; that command starts it.
# Switching off removes the entry. An entry the user switched off in the
# desktop's startup settings stays as it is at start, whatever program it names,
# and the setting goes off, until the switch turns it on again. Started from
# another place, the program rewrites a switched-on entry that names the old
# one, and GLib's own launcher (gio launch) starts it from the entry. (GLib
# looks for the Exec's program before it undoes the "%%" escape, so that second
# place has no "%" in it.) An autostart folder that cannot be made (a file in
# its place, which stops root too) is refused at start, and the setting is
# written back off. Every wait is a bounded poll for a fact.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
built=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
[[ -x "$built" ]] || { echo "missing $built" >&2; exit 1; }
here=${CORVANE_SOURCE_DIR:-$(dirname "$0")/../..}/tests/DesktopSession
for tool in desktop-file-validate gio; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home login
mkdir -p "$XDG_CONFIG_HOME/Rezavodi"
unset CORVANE_SETTINGS_TAB
settings=$XDG_CONFIG_HOME/Rezavodi/settings.json
entry=$XDG_CONFIG_HOME/autostart/rezavodi.desktop

# The program, installed where a careless Exec would break or run something else.
folder="$home/My Apps/say \"hi\" it's \$HOME 100% back\\slash \`id\`"
mkdir -p "$folder"
program=$folder/Rezavodi
# place FOLDER: the program and its interface module, as a build tree has them.
place() {
  local file
  for file in "$built" "$(dirname "$built")/rezavodi-interface.so"; do
    ln "$file" "$1/" 2>/dev/null || cp "$file" "$1/"
  done
}
place "$folder"

running() { kill -0 "$app" 2>/dev/null; }
at_least() { (($(logged_count "$2") >= $1)); }
stored_login() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["general"]["launchAtLogin"])' "$settings" 2>/dev/null; }
stored_is() { [[ "$(stored_login)" == "$1" ]]; }
entry_there() { [[ -f "$entry" ]]; }
entry_gone() { [[ ! -e "$entry" ]]; }

start_app() {
  : >"$log"
  CORVANE_WINDOW_LOG=1 "$program" 2>>"$log" &
  app=$!
  wait_for 20 logged "application started" || { fail "the application did not start"; return 1; }
}
stop_app() {
  kill -TERM "$app"
  wait "$app"
  local status=$?
  app=
  [[ $status == 0 ]] || fail "the application ended with status $status"
}

login_switch() { settings_control "check box" "Open Rezavodi at login"; }
switch_found() { login_switch >/dev/null; }
switch_checked() { [[ "$(login_switch | awk '{print $4}')" == "$1" ]]; }
click_switch() {
  local x y
  read -r x y _ < <(login_switch) || { fail "no login switch for a screen reader"; return 1; }
  xdotool mousemove "$x" "$y" click 1
}

# ---- started with the login item off: nothing is written
echo '{"general": {"launchAtLogin": false}}' >"$settings"
start_app || exit 1
entry_gone || fail "an entry was written while the setting is off"

# ---- the General pane's switch turns it on
wait_for 20 strip_window || { fail "no strip"; exit 1; }
open_settings || exit 1
wait_for 10 logged "settings window shown" || { fail "no settings window"; exit 1; }
wait_for 20 switch_found || { fail "the login switch is not on the accessibility bus"; exit 1; }
switch_checked 0 || fail "the switch reads as on while the setting is off"
click_switch || exit 1
wait_for 10 entry_there || fail "switching on wrote no entry at $entry"
wait_for 10 switch_checked 1 || fail "the switch does not read as on"
wait_for 10 stored_is True || fail "the setting was not stored on: $(stored_login)"

if entry_there; then
  report=$(desktop-file-validate "$entry" 2>&1)
  [[ $? == 0 ]] || fail "desktop-file-validate refused the entry: $report"
  [[ -z "$report" ]] || fail "desktop-file-validate had remarks: $report"
  exec_args=$(/usr/bin/python3 "$here/desktop_entry_exec.py" "$entry") || fail "no Exec a launcher could run"
  [[ "$exec_args" == "$program" ]] || fail "the Exec reads as '$exec_args', not '$program'"
fi

# ---- switching off removes it; on again writes it anew
click_switch || exit 1
wait_for 10 entry_gone || fail "switching off left the entry"
wait_for 10 stored_is False || fail "the setting was not stored off: $(stored_login)"
click_switch || exit 1
wait_for 10 entry_there || fail "switching on again wrote no entry"
logged "login item:" && fail "a refusal was logged"
stop_app

# ---- an entry the user switched off in the desktop's own startup settings is
# their answer, whatever program it names (this one, or an older build's): started
# with the setting on, the program leaves the file as it is and the setting goes
# off; only the switch, flipped by the user, writes it anew. The switches are
# read as the desktop reads them: "1" is true, and of a key written twice the
# last counts.
enabled_entry=$(cat "$entry")
entry_is() { [[ "$(cat "$entry" 2>/dev/null)" == "$1" ]]; }
older="$home/Old Build/Rezavodi"
off_names=("Hidden=true" "X-GNOME-Autostart-enabled=false" "Hidden=1, an older build's program"
  "switched on, then off, an older build's program")
off_lines=("Hidden=true" "X-GNOME-Autostart-enabled=false" "Hidden=1"
  $'X-GNOME-Autostart-enabled=true\nX-GNOME-Autostart-enabled=false')
# The program each planted entry names; an older build's is written in place of
# the entry's own Exec line.
off_programs=("$program" "$program" "$older" "$older")
off_flips=(0 1 0 1)
for i in "${!off_names[@]}"; do
  off=${off_names[$i]}
  planted=$(grep -v '^X-GNOME-Autostart-enabled=' <<<"$enabled_entry" |
    awk -v swap="$([[ ${off_programs[$i]} == "$older" ]] && echo "Exec=\"$older\"")" \
      'swap != "" && /^Exec=/ {print swap; next} {print}'
  echo "${off_lines[$i]}")
  printf '%s\n' "$planted" >"$entry"
  planted=$(cat "$entry")
  named=$(/usr/bin/python3 "$here/desktop_entry_exec.py" "$entry")
  [[ "$named" == "${off_programs[$i]}" ]] || fail "$off: the planted entry names '$named'"
  echo '{"general": {"launchAtLogin": true}}' >"$settings"
  start_app || exit 1
  wait_for 10 stored_is False || fail "$off: the setting was not written back off: $(stored_login)"
  entry_is "$planted" || fail "$off: the entry was rewritten: $(cat "$entry")"
  logged "login item:" && fail "$off: a refusal was logged"
  if ((off_flips[i])); then
    wait_for 20 strip_window || { fail "no strip"; exit 1; }
    open_settings || exit 1
    wait_for 20 switch_found || { fail "the login switch is not on the accessibility bus"; exit 1; }
    wait_for 10 switch_checked 0 || fail "$off: the switch reads as on"
    click_switch || exit 1
    wait_for 10 entry_is "$enabled_entry" || fail "$off: switching on did not write the entry anew: $(cat "$entry")"
    wait_for 10 stored_is True || fail "$off: the setting was not stored on: $(stored_login)"
  fi
  stop_app
done

# started_pid: the pid the window log names at the start.
started_pid() { sed -n 's/.*application started pid=\([0-9]*\).*/\1/p' "$log" | head -1; }
launched() { [[ -n "$(started_pid)" ]]; }
gone() { ! kill -0 "$app" 2>/dev/null; }
# expect_started PROGRAM: the launched process runs PROGRAM; it is then ended.
expect_started() {
  wait_for 30 launched || { fail "the entry's command did not start the program"; return 1; }
  app=$(started_pid)
  [[ "$(readlink "/proc/$app/exe")" == "$1" ]] || fail "the entry started $(readlink "/proc/$app/exe"), not $1"
  kill -TERM "$app"
  wait_for 20 gone || fail "the started program did not end on SIGTERM"
  app=
}

# ---- the entry's command, as the Desktop Entry rules read it, starts the program
mapfile -t command < <(/usr/bin/python3 "$here/desktop_entry_exec.py" "$entry")
: >"$log"
CORVANE_WINDOW_LOG=1 "${command[@]}" 2>>"$log" &
expect_started "$program"

# ---- started from another place, the program rewrites the entry, and the
# desktop's launcher starts it from there
second="$home/Other Apps/it's \"the\" \$HOME back\\slash \`id\`"
mkdir -p "$second"
place "$second"
names_second() { [[ "$(/usr/bin/python3 "$here/desktop_entry_exec.py" "$entry")" == "$second/Rezavodi" ]]; }
: >"$log"
CORVANE_WINDOW_LOG=1 "$second/Rezavodi" 2>>"$log" &
app=$!
wait_for 20 logged "application started" || fail "the second copy did not start"
wait_for 10 names_second || fail "the entry still names $(/usr/bin/python3 "$here/desktop_entry_exec.py" "$entry")"
stop_app
: >"$log"
# gio hands its error output to the program it starts, so the window log lands here.
CORVANE_WINDOW_LOG=1 gio launch "$entry" 2>>"$log" &
launcher=$!
expect_started "$second/Rezavodi"
wait "$launcher" 2>/dev/null

# ---- an autostart folder that cannot be made: refused, the setting goes off
rm -rf "$XDG_CONFIG_HOME/autostart"
echo "not a folder" >"$XDG_CONFIG_HOME/autostart"
echo '{"general": {"launchAtLogin": true}}' >"$settings"
start_app || exit 1
wait_for 10 logged "login item: cannot create the folder $XDG_CONFIG_HOME/autostart" ||
  fail "no refusal was logged"
wait_for 10 stored_is False || fail "the refused setting was not written back off: $(stored_login)"
[[ "$(cat "$XDG_CONFIG_HOME/autostart")" == "not a folder" ]] || fail "the file in the way was changed"
stop_app

((failures == 0)) && echo "login item session: all checks passed"
((failures == 0))
