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
#
# Two last rounds run the launches on two processors kept busy by eight loops,
# as a loaded machine has them, and hold the launch that runs stopped, as soon
# as its lock names it (starting) in one, as soon as its lock no longer says it
# starts (its loop has turned and acts on the first reopen) in the other, until
# every other launch has ended or said that it waits for that one: the others
# then hand over all the same, each with status 0, and each reopen is acted on
# once. One held while starting was waited for without a word; once its loop
# had turned, they gave up on it after two short waits for its answer, with
# status 1, while its first reopen built the settings window.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home launches-during-quit
first=
launches=()
busy=()
# A process stopped here, the launches and the busy loops must not outlive the script stopped.
extra_cleanup() {
  local pid
  for pid in $first "${launches[@]}" "${busy[@]}"; do kill -KILL "$pid" 2>/dev/null; done
}
stop_busy() {
  local pid
  for pid in "${busy[@]}"; do kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  busy=()
}
lock=$XDG_RUNTIME_DIR/rezavodi.lock
# The two processors the busy round's launches run on.
processors=0,1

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
# waits_for_monitor LOG PID: the launch said it waits for the answer of PID, starting or running.
waits_for_monitor() { grep -qxE "Rezavodi: waiting for the one (starting|running) \(process $2\) to answer\." "$1"; }
# named_monitor [running]: the launch the lock names, once one does, and says
# no longer that it starts, when asked for one running.
named_monitor() {
  local named pid
  named=$(head -1 "$lock" 2>/dev/null) || return 1
  [[ "${1:-}" != running || "$(sed -n 6p "$lock" 2>/dev/null)" != starting ]] || return 1
  for pid in "${launches[@]}"; do [[ "$pid" == "$named" ]] && { echo "$pid"; return 0; }; done
  return 1
}
is_stopped() {
  local state=') [Tt] '
  [[ "$(cat "/proc/$1/stat" 2>/dev/null)" == *$state* ]]
}

# quit_during_launches COUNT [starting|running]: the running monitor quits, and
# COUNT launches made at once meanwhile leave exactly one monitor, which runs as
# $app. Given when, the launches run on two processors that eight loops keep
# busy, and the one that runs is held stopped, starting or running, until every
# other has ended or said it waits for it.
quit_during_launches() {
  local count=$1 loaded=${2:-} i pid status monitor= logs=() held_monitor= waiting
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
  local pin=()
  if [[ -n "$loaded" ]]; then
    pin=(taskset -c "$processors")
    for ((i = 0; i < 8; i++)); do
      taskset -c "$((i % 2))" bash -c 'while :; do :; done' &
      busy+=($!)
    done
  fi
  for ((i = 1; i <= count; i++)); do
    logs+=("$home/launch-$count$loaded-$i.log")
    env CORVANE_WINDOW_LOG=1 "${pin[@]}" "$program" 2>"${logs[-1]}" &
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

  if [[ -n "$loaded" ]]; then
    # The launch that runs is held, wherever it is in its start, until every
    # other has ended or said that it waits for it.
    if wait_for 120 named_monitor "$loaded" && held_monitor=$(named_monitor "$loaded") &&
      kill -STOP "$held_monitor" 2>/dev/null; then
      wait_for 30 is_stopped "$held_monitor" || fail "the launch that runs was not stopped"
      decided_or_waiting() {
        local i
        for ((i = 0; i < count; i++)); do
          [[ ${launches[i]} == "$held_monitor" ]] && continue
          ended "${launches[i]}" || waits_for_monitor "${logs[i]}" "$held_monitor" || return 1
        done
      }
      wait_for 120 decided_or_waiting ||
        for ((i = 0; i < count; i++)); do
          [[ ${launches[i]} == "$held_monitor" ]] || ended "${launches[i]}" ||
            waits_for_monitor "${logs[i]}" "$held_monitor" ||
            fail "launch $((i + 1)) of $count did not say it waits for the launch that runs: $(grep -v '^\[corvane' "${logs[i]}")"
        done
      waiting=0
      for ((i = 0; i < count; i++)); do ended "${launches[i]}" || ((waiting++)); done
      echo "the launch that runs held stopped, $loaded, with $((waiting - 1)) of $((count - 1)) others waiting for it"
      kill -CONT "$held_monitor"
    else
      fail "no launch took the lock"
    fi
  fi

  # Every launch but the one that runs ends, with status 0.
  wait_for 180 all_but_one_ended || fail "launches still running: $(running | wc -l) of $count"
  stop_busy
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
  [[ -z "$held_monitor" || "$held_monitor" == "$app" ]] || fail "the one held was $held_monitor, the one running $app"
  launches=()
  cat "${logs[monitor]}" >>"$log"

  # The one that runs heard every other one's reopen, and opened its settings window.
  wait_for 60 grep -qF "application started" "${logs[monitor]}" || fail "the monitor did not start"
  wait_for 20 strip_window || fail "the monitor shows no strip"
  # Once each: a launch that ended with status 0 was answered, and what it asked is acted on.
  heard() { grep -cF "reopen requested by a second launch" "${logs[monitor]}"; }
  hands_over() { (($(heard) >= count - 1)); }
  if ((count > 1)); then
    wait_for 30 hands_over || fail "the monitor heard $(heard) of $((count - 1)) reopens"
    wait_for 30 settings_shown || fail "the monitor showed no settings window"
  fi
  # And a later launch hands over to it too, and is acted on once, after every earlier one.
  CORVANE_WINDOW_LOG=1 "$program" 2>"$home/later-$count.log"
  status=$?
  [[ $status == 0 ]] || fail "a later launch ended with status $status: $(cat "$home/later-$count.log")"
  all_heard() { (($(heard) >= count)); }
  wait_for 10 all_heard || fail "the monitor did not hear a later launch"
  [[ $(heard) == "$count" ]] || fail "the monitor acted on $(heard) reopens of $count launches"

  # The file the first wrote at its end is whole.
  local kept
  kept=$(/usr/bin/python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))["theme"]["metrics"]))' "$file")
  [[ "$kept" == "$colours" ]] || fail "the settings file holds $kept colours, not $colours"
}

for round in 2 8 "8 starting" "8 running"; do
  read -r count loaded <<<"$round"
  quit_during_launches "$count" "$loaded"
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
