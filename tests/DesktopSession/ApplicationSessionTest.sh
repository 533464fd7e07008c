#!/usr/bin/env bash
# The application as a user runs it, on the session's desktop: it starts, shows
# its readouts at the top right, opens and closes the panel on clicks, shows its
# menu on a right click, whose Ctrl+, and Ctrl+Q act while it is open, lets a
# second launch hand over and end, and on SIGTERM writes its settings and
# history, which the next start reads again. It runs on X11 whatever
# QT_QPA_PLATFORM names. Its guard against a second instance survives an empty
# lock file, what a crash, a restart or another machine left in the runtime
# folder, a crowd of idle connections, a client connecting in a loop and a
# missing runtime folder; something other than a lock file in the lock's place
# is named in one line at once and left there. Every wait is a bounded poll for a fact: a log line, a
# window, a file.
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

# start_app [COMMAND…]: starts the program, through COMMAND when given (an env
# that changes its surroundings, say), and waits until it has started.
start_app() {
  : >"$log"
  CORVANE_WINDOW_LOG=1 "$@" "$program" 2>>"$log" &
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
if open_status_menu; then
  xdotool key Escape
  wait_for 10 window_gone menu || fail "Escape left the menu open"
  wait_for 10 logged "status menu hidden" || fail "the menu closed without saying so"
fi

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

rm -f "$XDG_CONFIG_HOME/Rezavodi"

# second_launch [COMMAND…]: a second launch, through COMMAND when given, hands
# over to the running one and ends with status 0.
second_launch() {
  local before status
  before=$(logged_count "reopen requested by a second launch")
  CORVANE_WINDOW_LOG=1 "$@" "$program" 2>"$home/second.log"
  status=$?
  [[ $status == 0 ]] || { fail "the second launch ended with status $status: $(cat "$home/second.log")"; return; }
  wait_for 10 at_least $((before + 1)) "reopen requested by a second launch" || fail "the first did not hear the second"
}
stop_app() {
  kill -TERM "$app"
  wait "$app"
  app=
}

# ---- the menu's keys act while it is open: Ctrl+, opens the settings window,
# Ctrl+Q ends the application through its shut-down
if start_app; then
  wait_for 20 strip_in_place || fail "the strip was not mapped at the top right"
  if open_status_menu; then
    xdotool key ctrl+comma
    wait_for 10 settings_shown || fail "Ctrl+, in the open menu showed no settings window"
    if ! wait_for 10 window_gone menu; then
      fail "Ctrl+, left the menu open"
      xdotool key Escape
      wait_for 10 window_gone menu
    fi
  fi
  if open_status_menu; then
    xdotool key ctrl+q
    if wait_for 10 app_ended; then
      wait "$app"
      status=$?
      app=
      [[ $status == 0 ]] || fail "Ctrl+Q in the open menu ended the application with status $status"
      logged "application ended" || fail "Ctrl+Q in the open menu skipped the shut-down"
    else
      fail "Ctrl+Q in the open menu left the application running"
      stop_app
    fi
  fi
  [[ -n "$app" ]] && stop_app
fi

# ---- a Wayland session's QT_QPA_PLATFORM, or another platform's, with an X11
# display: the monitor runs on X11 all the same
for platform in wayland offscreen; do
  if start_app env QT_QPA_PLATFORM=$platform WAYLAND_DISPLAY=wayland-0; then
    wait_for 20 strip_in_place || fail "with QT_QPA_PLATFORM=$platform the strip was not mapped at the top right"
    stop_app
  else
    kill -KILL "$app" 2>/dev/null
    wait "$app" 2>/dev/null
    app=
  fi
done

# ---- a lock file left empty (by a crash or a full disk while it was written) is taken over
: >"$XDG_RUNTIME_DIR/rezavodi.lock"
if start_app; then
  second_launch
  stop_app
fi

# ---- what a crash, a restart or another machine left beside the lock keeps no
# launch out: each leftover is placed, then a launch starts and serves
lock_naming() { printf '%s\nRezavodi\n%s\n' "$1" "$2" >"$XDG_RUNTIME_DIR/rezavodi.lock"; }
ended_process() {
  sh -c 'exit 0' &
  local pid=$!
  wait "$pid"
  echo "$pid"
}
socket_file() {
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$XDG_RUNTIME_DIR/rezavodi.socket"
}
beside=$XDG_RUNTIME_DIR/rezavodi.lock.rmlock
leftovers=(
  "a lock naming a running process under another host name, its socket|lock_naming $$ another-host; socket_file"
  "a lock naming a process that is gone, a folder beside it|lock_naming $(ended_process) $(hostname); mkdir $beside"
  "a lock naming a process that is gone, an empty file beside it|lock_naming $(ended_process) $(hostname); : >$beside"
  "a socket file nobody listens on|socket_file"
)
for leftover in "${leftovers[@]}"; do
  rm -rf "$XDG_RUNTIME_DIR"/rezavodi.*
  eval "${leftover#*|}"
  if start_app; then
    second_launch
    stop_app
  else
    fail "a launch did not start after ${leftover%%|*}"
  fi
done
rm -rf "$XDG_RUNTIME_DIR"/rezavodi.*

# ---- something other than a lock file in the lock's place: the launch ends at
# once with one line that names it, and leaves it as it was
lock=$XDG_RUNTIME_DIR/rezavodi.lock
obstacles=(
  "a folder|mkdir $lock"
  "a named pipe|mkfifo $lock"
  "a link|ln -s /dev/zero $lock"
  "a link|printf '%s\nRezavodi\n' $$ >$home/lock-aside; ln -s $home/lock-aside $lock"
  "a socket|python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' $lock"
)
for obstacle in "${obstacles[@]}"; do
  rm -rf "$XDG_RUNTIME_DIR"/rezavodi.*
  eval "${obstacle#*|}"
  what=${obstacle%%|*}
  before=$(stat -c '%F %i' "$lock")
  env -u CORVANE_WINDOW_LOG "$program" 2>"$home/blocked.log" &
  app=$!
  # Bounded far beyond the moment it takes, for a loaded machine.
  if wait_for 30 app_ended; then
    wait "$app"
    status=$?
    app=
    [[ $status == 1 ]] || fail "with $what in the lock's place the launch ended with status $status"
    expected="Rezavodi: $lock is $what, not a lock file; remove it, then start Rezavodi again."
    [[ "$(grep -c '^Rezavodi:' "$home/blocked.log")" == 1 ]] && grep -qxF -- "$expected" "$home/blocked.log" ||
      fail "with $what in the lock's place the launch said: $(cat "$home/blocked.log")"
  else
    fail "with $what in the lock's place the launch did not end"
    kill -KILL "$app"
    wait "$app"
    app=
  fi
  [[ "$(stat -c '%F %i' "$lock")" == "$before" ]] || fail "$what in the lock's place was changed"
done
rm -rf "$XDG_RUNTIME_DIR"/rezavodi.* "$home/lock-aside"

# ---- connections kept open idle: far more of them than the program may have
# descriptors; it closes them, keeps its socket and still hears a later launch
rm -f "$XDG_RUNTIME_DIR/rezavodi.lock"
if start_app bash -c 'ulimit -n 256 && exec "$@"' limited; then
  python3 - "$XDG_RUNTIME_DIR/rezavodi.socket" 600 "$program" >"$home/idle.txt" 2>&1 <<'EOF'
import socket, subprocess, sys, time
path, count, program = sys.argv[1], int(sys.argv[2]), sys.argv[3]
held = []
while len(held) < count:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    end = time.monotonic() + 5
    while True:  # the listen queue may be full for a moment
        try:
            s.connect(path)
            held.append(s)
            break
        except OSError:
            if time.monotonic() > end:
                break
            time.sleep(0.005)
    if s not in held:
        break
print("held", len(held))
try:
    print("status", subprocess.run([program], stderr=subprocess.DEVNULL, timeout=20).returncode)
except subprocess.TimeoutExpired:
    print("status: still running")
def closed(s):
    s.setblocking(False)
    try:
        return s.recv(1) == b""
    except BlockingIOError:
        return False
    except OSError:
        return True
end = time.monotonic() + 20
while time.monotonic() < end and not all(closed(s) for s in held):
    time.sleep(0.1)
print("open", sum(not closed(s) for s in held))
EOF
  grep -qx "held 600" "$home/idle.txt" || fail "idle connections were refused: $(cat "$home/idle.txt")"
  grep -qx "status 0" "$home/idle.txt" || fail "a launch among idle connections did not hand over: $(cat "$home/idle.txt")"
  grep -qx "open 0" "$home/idle.txt" || fail "idle connections were left open: $(cat "$home/idle.txt")"
  [[ -S "$XDG_RUNTIME_DIR/rezavodi.socket" ]] || fail "the socket is gone after the idle connections"
  second_launch
  stop_app
fi

# ---- a client that connects in a loop, keeping its latest connections open:
# every launch meanwhile hands over
rm -f "$XDG_RUNTIME_DIR/rezavodi.lock"
if start_app; then
  python3 - "$XDG_RUNTIME_DIR/rezavodi.socket" "$home/flood" >"$home/flood.txt" 2>&1 <<'EOF' &
import collections, os, socket, struct, sys, time
path, marks = sys.argv[1], sys.argv[2]
held, made = collections.deque(), 0
end = time.monotonic() + 60  # bounded, even when nobody says stop
while not os.path.exists(marks + ".stop") and time.monotonic() < end:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_SNDTIMEO, struct.pack("ll", 0, 100000))
    try:
        s.connect(path)
    except OSError:
        s.close()
        continue
    made += 1
    if made == 2000:
        open(marks + ".going", "w").close()
    held.append(s)
    if len(held) > 64:
        held.popleft().close()
print("made", made)
EOF
  flood=$!
  if wait_for 20 test -e "$home/flood.going"; then
    for _ in 1 2 3 4 5 6 7 8 9 10; do second_launch; done
  else
    fail "the client connecting in a loop did not get going: $(cat "$home/flood.txt")"
  fi
  : >"$home/flood.stop"
  wait "$flood"
  stop_app
fi

# ---- without XDG_RUNTIME_DIR: a folder of its own in the temporary folder, made
# private; never the working folder, nor a folder that another user made where
# the toolkit would otherwise look
mkdir -p "$home/work" "$home/tmp"
if ((EUID == 0)); then
  mkdir -m 755 "$home/tmp/runtime-$(id -un)" && chown nobody "$home/tmp/runtime-$(id -un)"
fi
no_runtime=(env -u XDG_RUNTIME_DIR -C "$home/work" TMPDIR="$home/tmp")
private=$home/tmp/rezavodi-$EUID
if start_app "${no_runtime[@]}"; then
  [[ -z "$(ls -A "$home/work")" ]] || fail "the working folder holds $(ls -A "$home/work")"
  [[ "$(stat -c '%F %u %a' "$private")" == "directory $EUID 700" ]] ||
    fail "the private folder is $(stat -c '%F %u %a' "$private" 2>&1)"
  [[ -f "$private/rezavodi.lock" && -S "$private/rezavodi.socket" ]] || fail "no lock and socket in $private"
  [[ -z "$(find "$home/tmp" -maxdepth 1 -name 'rezavodi.*')" ]] || fail "the lock or the socket is in the shared folder"
  second_launch "${no_runtime[@]}"
  stop_app
fi
# The same folder left open to others: the program says so in one line and runs
# without the guard, writing nothing there.
rm -rf "$private"
mkdir -m 777 "$private"
chmod 777 "$private"
if start_app "${no_runtime[@]}"; then
  (($(logged_count "no private folder for the single-instance lock") == 1)) ||
    fail "the open folder was not reported once: $(grep '^Rezavodi:' "$log")"
  logged "$private is open to other users" || fail "the report does not say what is wrong with $private"
  [[ -z "$(ls -A "$private")" && "$(stat -c '%a' "$private")" == 777 ]] || fail "the open folder was used or changed"
  stop_app
fi

((failures == 0)) && echo "application session: all checks passed"
((failures == 0))
