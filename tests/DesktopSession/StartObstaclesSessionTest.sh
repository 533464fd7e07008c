#!/usr/bin/env bash
# Named pipes in the place of the program's own files at start: the day's
# history file, the settings file, its backup, the defaults file and the login
# entry. The program opens none of them for reading as it would a file (a
# named pipe there held the start up for good, before the strip showed, and
# every later launch waited for it), names what it found and leaves it as it
# was: the strip comes up, a quit ends with status 0, and each pipe is still a
# pipe, the same one, where it was or, for the settings file, where the log
# says it was kept. A later launch while it runs hands over to it. Every wait is
# a bounded poll for a fact.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home start-obstacles

folder=$XDG_CONFIG_HOME/Rezavodi
history=$folder/history.bin
settings=$folder/settings.json
backup=$folder/settings.backup.json
defaults=$folder/defaults.json
entry=$XDG_CONFIG_HOME/autostart/rezavodi.desktop

# same_pipe PATH IDENTITY: PATH is a named pipe, the one whose inode was IDENTITY.
same_pipe() { [[ -p "$1" && "$(stat -c %i "$1")" == "$2" ]]; }

# kept_name: the name the log says the settings file was kept under, if any.
kept_name() { grep -o 'settings\.corrupt-[0-9]*\.json' "$log" | tail -1; }

# start_with PIPE…: each PIPE made a named pipe, the program started (its strip
# up), a later launch handed over to it, then a quit; each pipe is still where it
# was, untouched, or kept as the log says where it is the settings file.
start_with() {
  local path identities=() i kept status
  rm -rf "$folder" "$XDG_CONFIG_HOME/autostart"
  mkdir -p "$folder" "$XDG_CONFIG_HOME/autostart"
  : >"$log"
  for path in "$@"; do
    mkfifo "$path"
    identities+=("$(stat -c %i "$path")")
  done
  start_program
  if [[ " $* " == *" $history "* ]]; then
    wait_for 20 logged "history: The history file $history is a named pipe, not a file; it is left as it is" ||
      fail "the log does not name the pipe in the history file's place"
  fi
  # A later launch hands over to it: it started, and answers.
  CORVANE_WINDOW_LOG=1 "$program" 2>"$home/later.log"
  status=$?
  [[ $status == 0 ]] || fail "a later launch ended with status $status: $(cat "$home/later.log")"
  kill -TERM "$app"
  wait_for 60 app_ended || fail "the program did not end within a minute of SIGTERM"
  wait "$app"
  status=$?
  app=
  [[ $status == 0 ]] || fail "the program ended with status $status"
  for ((i = 0; i < $#; i++)); do
    path=${*:i+1:1}
    if same_pipe "$path" "${identities[i]}"; then continue; fi
    # The settings file is kept aside as the store's diagnostic says.
    kept=$(kept_name)
    if [[ "$path" == "$settings" && -n "$kept" ]] && same_pipe "$folder/$kept" "${identities[i]}"; then continue; fi
    fail "the named pipe at $path is gone or changed: $(ls -la "$(dirname "$path")")"
  done
}

start_with "$history"
start_with "$settings"
start_with "$history" "$settings" "$backup" "$defaults" "$entry"

((failures == 0)) && echo "start obstacles: all checks passed"
((failures == 0))
