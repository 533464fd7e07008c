#!/usr/bin/env bash
# Several launches made at once while the running monitor quits, with a large
# settings file: each says at once on its terminal that it waits for the one
# quitting, naming its process; once that one has ended, exactly one of them
# runs as the monitor, every other one hands its reopen over to it and ends with
# status 0, and the monitor opens its settings window as a reopen does. They
# used to be let go together, and all but the one that ran gave up on it while
# it was still starting and ended with status 1, their reopen lost. The first
# is held stopped in the middle of its quit (its history written, so its
# shut-down has begun) until every launch has said it waits, however fast this
# machine writes. Every wait is a bounded poll for a fact: a log line, a file,
# a window, a process.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home launches-during-quit
first=
launches=()
# A process stopped here, and the launches, must not outlive the script stopped.
extra_cleanup() {
  local pid
  for pid in $first "${launches[@]}"; do kill -KILL "$pid" 2>/dev/null; done
}

file=$XDG_CONFIG_HOME/Rezavodi/settings.json
history=$XDG_CONFIG_HOME/Rezavodi/history.bin
colours=100000
mkdir -p "$(dirname "$file")"
# Some 5 MB of colours: each monitor reads it as it starts and writes it again at its end.
write_colours "$file" "$colours"
[[ -s "$file" ]] || { fail "the settings file was not made"; exit 1; }

# running: the launches that have not ended, one a line.
running() {
  local pid
  for pid in "${launches[@]}"; do ended "$pid" || echo "$pid"; done
}
all_but_one_ended() { [[ $(running | wc -l) == 1 ]]; }
# says_it_waits LOG: the launch's own line on its terminal, not the window log's.
says_it_waits() { grep -qxF "Rezavodi: waiting for the one quitting (process $first) to end." "$1"; }

# quit_during_launches COUNT: the running monitor quits, and COUNT launches made
# at once meanwhile leave exactly one monitor, which runs as $app.
quit_during_launches() {
  local count=$1 i pid status monitor= logs=() heard
  start_program
  first=$app
  app=
  rm -f "$history"
  kill -TERM "$first"
  # The history is written as the shut-down begins, before the settings are.
  wait_for 60 test -s "$history" || fail "the first wrote no history as it quit"
  local held=
  if kill -STOP "$first" 2>/dev/null && ! ended "$first"; then
    held=1
  else
    # A machine this fast leaves nothing to wait for; the rest still holds.
    echo "the first ended before it could be held in its quit"
  fi

  launches=()
  for ((i = 1; i <= count; i++)); do
    logs+=("$home/launch-$count-$i.log")
    env CORVANE_WINDOW_LOG=1 "$program" 2>"${logs[-1]}" &
    launches+=($!)
  done
  if [[ -n "$held" ]]; then
    for ((i = 0; i < count; i++)); do
      wait_for 60 says_it_waits "${logs[i]}" ||
        fail "launch $((i + 1)) of $count did not say it waits: $(cat "${logs[i]}")"
    done
    kill -CONT "$first"
  fi
  wait_for 120 ended "$first" || fail "the first did not end once it went on"
  wait "$first"
  status=$?
  first=
  [[ $status == 0 ]] || fail "the first ended with status $status"

  # Every launch but the one that runs ends, with status 0.
  wait_for 180 all_but_one_ended || fail "launches still running: $(running | wc -l) of $count"
  for ((i = 0; i < count; i++)); do
    pid=${launches[i]}
    if ended "$pid"; then
      wait "$pid"
      status=$?
      [[ $status == 0 ]] ||
        fail "launch $((i + 1)) of $count ended with status $status: $(grep -v '^\[corvane' "${logs[i]}")"
    else
      monitor=$i
    fi
  done
  [[ -n "$monitor" ]] || { fail "no monitor is left of $count launches"; launches=(); return 1; }
  app=${launches[monitor]}
  launches=()
  cat "${logs[monitor]}" >>"$log"

  # The one that runs heard every other one's reopen, and opened its settings window.
  wait_for 60 grep -qF "application started" "${logs[monitor]}" || fail "the monitor did not start"
  wait_for 20 strip_window || fail "the monitor shows no strip"
  hands_over() { (($(grep -cF "reopen requested by a second launch" "${logs[monitor]}") >= count - 1)); }
  if ((count > 1)); then
    wait_for 30 hands_over ||
      fail "the monitor heard $(grep -cF "reopen requested by a second launch" "${logs[monitor]}") of $((count - 1)) reopens"
    wait_for 30 settings_shown || fail "the monitor showed no settings window"
  fi
  # And a later launch hands over to it too.
  heard=$(grep -cF "reopen requested by a second launch" "${logs[monitor]}")
  CORVANE_WINDOW_LOG=1 "$program" 2>"$home/later-$count.log"
  status=$?
  [[ $status == 0 ]] || fail "a later launch ended with status $status: $(cat "$home/later-$count.log")"
  more_heard() { (($(grep -cF "reopen requested by a second launch" "${logs[monitor]}") > heard)); }
  wait_for 10 more_heard || fail "the monitor did not hear a later launch"

  # The file the first wrote at its end is whole.
  local kept
  kept=$(/usr/bin/python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))["theme"]["metrics"]))' "$file")
  [[ "$kept" == "$colours" ]] || fail "the settings file holds $kept colours, not $colours"
}

for count in 2 8; do
  quit_during_launches "$count"
  # The monitor left ends before the next round starts one of its own.
  if [[ -n "$app" ]]; then
    kill -TERM "$app"
    wait "$app"
    status=$?
    app=
    [[ $status == 0 ]] || fail "the monitor of $count launches ended with status $status"
  fi
done

((failures == 0)) && echo "launches during a quit: all checks passed"
((failures == 0))
