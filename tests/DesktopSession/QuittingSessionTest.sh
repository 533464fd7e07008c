#!/usr/bin/env bash
# A launch made while the running monitor quits, with a large settings file
# still being written at its end: the launch waits for it and then runs, so
# exactly one monitor is left. The first ends with status 0, its settings file
# is whole, and a later launch hands over to the second. The first is held
# stopped in the middle of its quit (its history written, so its shut-down has
# begun) for as long as the second takes to decide, however fast this machine
# writes. Every wait is a bounded poll for a fact: a log line, a file, a window,
# a process.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home quitting
# A process stopped here must not outlive the script stopped.
extra_cleanup() { [[ -n "${first:-}" ]] && kill -KILL "$first" 2>/dev/null; }

file=$XDG_CONFIG_HOME/Rezavodi/settings.json
history=$XDG_CONFIG_HOME/Rezavodi/history.bin
colours=100000
mkdir -p "$(dirname "$file")"
# Some 5 MB of colours: the program reads it and writes it again at its end.
write_colours "$file" "$colours"
[[ -s "$file" ]] || { fail "the settings file was not made"; exit 1; }

start_program
first=$app
rm -f "$history"
kill -TERM "$first"
# The history is written as the shut-down begins, before the settings are.
wait_for 60 test -s "$history" || fail "the first wrote no history as it quit"
held=
if kill -STOP "$first" 2>/dev/null && ! ended "$first"; then
  held=1
else
  # A machine this fast leaves nothing to wait for; the rest still holds.
  echo "the first ended before it could be held in its quit"
fi

second_log=$home/second.log
env CORVANE_WINDOW_LOG=1 "$program" 2>"$second_log" &
second=$!
app=$second
waits() { grep -qF "waiting for the one quitting" "$second_log"; }
decided() { waits || ended "$second"; }
if [[ -n "$held" ]]; then
  wait_for 60 decided || fail "the second launch neither waited nor ended"
  kill -CONT "$first"
fi
wait_for 120 ended "$first" || fail "the first did not end once it went on"
wait "$first"
status=$?
first=
[[ $status == 0 ]] || fail "the first ended with status $status"

# The second is the one monitor now: it runs, shows its strip and hears a later launch.
if ended "$second"; then
  wait "$second"
  status=$?
  app=
  fail "the second launch ended with status $status: $(grep -v '^\[corvane' "$second_log")"
else
  cat "$second_log" >>"$log"
  wait_for 60 grep -qF "application started" "$second_log" || fail "the second did not start"
  wait_for 20 strip_window || fail "the second shows no strip"
  CORVANE_WINDOW_LOG=1 "$program" 2>"$home/third.log"
  status=$?
  [[ $status == 0 ]] || fail "a later launch ended with status $status: $(cat "$home/third.log")"
  wait_for 10 grep -qF "reopen requested by a second launch" "$second_log" ||
    fail "the second did not hear a later launch"
fi

# The file the first wrote at its end is whole.
kept=$(/usr/bin/python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))["theme"]["metrics"]))' "$file")
[[ "$kept" == "$colours" ]] || fail "the settings file holds $kept colours, not $colours"

if [[ -n "$app" ]]; then
  kill -TERM "$app"
  wait "$app"
  status=$?
  app=
  [[ $status == 0 ]] || fail "the second ended with status $status"
fi

((failures == 0)) && echo "quitting session: all checks passed"
((failures == 0))
