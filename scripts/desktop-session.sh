#!/usr/bin/env bash
# Runs COMMAND… inside a private desktop session and passes its exit status on.
# Usage: desktop-session.sh COMMAND [ARGUMENT…]
#
# The session: Xvfb on a display number it picks itself, the openbox window
# manager, a private D-Bus session bus, the accessibility bus and the dunst
# notification daemon, and a private bus standing in for the system bus. The command
# sees DISPLAY, DBUS_SESSION_BUS_ADDRESS, DBUS_SYSTEM_BUS_ADDRESS and
# CORVANE_DESKTOP_SESSION=1 (tests that need the session skip without it), Qt's
# X11 platform and its accessibility bridge switched on, and XDG folders of its
# own and a temporary folder of its own, so nothing it writes reaches the user's
# or outlives the session. Everything started here is stopped
# by process id afterwards. Every wait is a bounded poll for a condition.
set -uo pipefail

if (($# == 0)); then
  echo "usage: desktop-session.sh COMMAND [ARGUMENT…]" >&2
  exit 2
fi

for tool in Xvfb openbox dbus-daemon dunst dunstctl xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "desktop-session: $tool is missing (scripts/bootstrap.sh installs it)" >&2
    exit 2
  fi
done
launcher=/usr/libexec/at-spi-bus-launcher

session_dir=$(mktemp -d "${TMPDIR:-/tmp}/corvane-session.XXXXXX")
chmod 700 "$session_dir"
pids=()   # started here, stopped in reverse order

# The process and every descendant it left, deepest first, by process id only.
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    descendants "$child"
    echo "$child"
  done
}

stop_all() {
  local i pid all=()
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    all+=($(descendants "$pid") "$pid")
  done
  for pid in "${all[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  # Bounded wait for them to go, then force the stragglers.
  for ((i = 0; i < 100; i++)); do
    local alive=0
    for pid in "${all[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    ((alive)) || break
    sleep 0.05
  done
  for pid in "${all[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  pids=()
  rm -rf "$session_dir"
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# wait_for SECONDS WHAT COMMAND…: polls COMMAND every 50 ms until it succeeds.
wait_for() {
  local seconds=$1 what=$2 i
  shift 2
  for ((i = 0; i < seconds * 20; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "desktop-session: $what did not come up within ${seconds} s" >&2
  return 1
}

export XDG_RUNTIME_DIR=$session_dir/runtime
export XDG_CONFIG_HOME=$session_dir/config
export XDG_DATA_HOME=$session_dir/data
export XDG_CACHE_HOME=$session_dir/cache
# Temporary files too: what a crashed test could not remove goes with the session.
export TMPDIR=$session_dir/tmp
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY

# Xvfb chooses a free display number itself and writes it to the descriptor.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$session_dir/display" \
  >"$session_dir/xvfb.log" 2>&1 &
pids+=($!)
display_written() { [[ -s "$session_dir/display" ]]; }
if ! wait_for 10 "Xvfb" display_written; then cat "$session_dir/xvfb.log" >&2; exit 2; fi
export DISPLAY=:$(head -n1 "$session_dir/display" | tr -d '[:space:]')

# A private session bus: nothing in the session reaches the user's bus, and no
# client auto-launches a bus of its own.
{ read -r DBUS_SESSION_BUS_ADDRESS && read -r bus_pid; } < <(dbus-daemon --session --fork --nopidfile \
  --print-address=1 --print-pid=1)
if [[ -z "${bus_pid:-}" ]]; then echo "desktop-session: no session bus" >&2; exit 2; fi
pids+=("$bus_pid")
export DBUS_SESSION_BUS_ADDRESS

# A private bus in place of the system bus: what asks the login manager reaches a
# stand-in that a test starts, never the machine's own. Its session configuration
# lets a test own any name, org.freedesktop.login1 included.
{ read -r DBUS_SYSTEM_BUS_ADDRESS && read -r system_bus_pid; } < <(dbus-daemon --session --fork --nopidfile \
  --print-address=1 --print-pid=1)
if [[ -z "${system_bus_pid:-}" ]]; then echo "desktop-session: no private system bus" >&2; exit 2; fi
pids+=("$system_bus_pid")
export DBUS_SYSTEM_BUS_ADDRESS

openbox --sm-disable >"$session_dir/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for 10 "openbox" wm_running || exit 2

# owned_by NAME PID: NAME on the session bus belongs to process PID. It asks the
# bus, never NAME itself: a call to a name nobody owns yet starts the packaged
# service through D-Bus activation, with its own configuration, and on a busy
# machine that one can take the name before the one started here.
owned_by() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" | grep -qw "uint32 $2"
}

# The accessibility bus, so a check can read our widgets as a screen reader does.
if [[ -x "$launcher" ]]; then
  "$launcher" --launch-immediately --a11y=1 >"$session_dir/at-spi.log" 2>&1 &
  pids+=($!)
  wait_for 10 "the accessibility bus launcher" owned_by org.a11y.Bus "$!" || exit 2
  a11y_bus_up() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress |
      grep -q 'unix:'
  }
  wait_for 10 "the accessibility bus" a11y_bus_up || exit 2
fi

# dunst with a configuration of its own: every notification is kept in its
# history, and nothing is read from the user's folders. An icon named by a
# notification is looked up where an installation into the session's data
# folder puts the program's icons, as a desktop finds them after
# `cmake --install --prefix ~/.local`.
cat >"$session_dir/dunstrc" <<EOF
[global]
    history_length = 100
    sticky_history = yes
    show_indicators = no
    font = DejaVu Sans 9
    icon_path = $XDG_DATA_HOME/icons/hicolor/scalable/apps:$XDG_DATA_HOME/icons/hicolor/256x256/apps
EOF
# The program's icon goes where an installation into the session's data folder
# puts it before the server starts, so every case's notifications find it,
# whichever case runs first.
root=$(cd "$(dirname "$0")/.." && pwd)
install -D -m 644 "$root/CorvaneUI/Design/Resources/Logo.svg" \
  "$XDG_DATA_HOME/icons/hicolor/scalable/apps/rezavodi.svg" || exit 2
dunst -config "$session_dir/dunstrc" >"$session_dir/dunst.log" 2>&1 &
pids+=($!)
if ! wait_for 10 "dunst" owned_by org.freedesktop.Notifications "$!"; then
  cat "$session_dir/dunst.log" >&2
  exit 2
fi
notifications_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.Notifications /org/freedesktop/Notifications \
    org.freedesktop.Notifications.GetServerInformation
}
wait_for 10 "dunst" notifications_up || exit 2

export CORVANE_DESKTOP_SESSION=1
export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0

"$@"
status=$?
stop_all
trap - EXIT
exit "$status"
