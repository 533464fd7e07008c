# Sourced by the session scripts that drive the real program: the checks they
# share. Expects $log (the program's window log) and counts failures in
# $failures; session_home sets both up.

# session_home NAME: folders of the script's own (settings, data, cache and
# runtime under a temporary $home), the window log $log, no $app yet and no
# failures; at exit the program started as $app is killed, extra_cleanup runs
# when the script defines it, and $home goes.
session_home() {
  home=$(mktemp -d "${TMPDIR:-/tmp}/corvane-$1.XXXXXX")
  export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime XDG_CACHE_HOME=$home/cache
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME"
  chmod 700 "$XDG_RUNTIME_DIR"
  log=$home/app.log
  : >"$log"
  app=
  failures=0
  trap session_cleanup EXIT
}

session_cleanup() {
  if declare -F extra_cleanup >/dev/null; then extra_cleanup; fi
  [[ -n "$app" ]] && kill -KILL "$app" 2>/dev/null
  rm -rf "$home"
}

# fail TEXT…: a failed check, with the window log so far.
fail() {
  echo "FAILED: $*"
  echo "---- window log"
  cat "$log"
  failures=$((failures + 1))
}

# wait_for SECONDS COMMAND…: polls until COMMAND succeeds, for at most that long
# (some checks take a while themselves, so the bound is time, not tries).
wait_for() {
  local end=$((SECONDS + $1 + 1))
  shift
  while ((SECONDS < end)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  return 1
}

# ended PID: the process has exited (gone, or a zombie not yet waited for,
# which kill -0 still finds).
ended() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  [[ "${stat##*) }" == Z* ]]
}

# app_ended: the program started as $app has exited.
app_ended() { ended "$app"; }

# write_colours FILE COUNT: a valid settings file of COUNT colours under keys
# that name no source, written with spaces as a person would (100,000 take
# some 5 MB), which a start reads and a quit writes again.
write_colours() {
  /usr/bin/python3 - "$1" "$2" <<'EOF_COLOURS'
import sys
count = int(sys.argv[2])
entries = ",\n".join('  "c%07d": {"red": 1, "green": 0, "blue": 0}' % i for i in range(count))
open(sys.argv[1], "w").write('{"theme": {"metrics": {\n' + entries + "\n}}}\n")
EOF_COLOURS
}

logged() { grep -qF -- "$1" "$log"; }
logged_count() { grep -cF -- "$1" "$log"; }

# field WINDOW NAME: a value of xwininfo's report on the window.
field() { xwininfo -id "$1" | awk -v name="$2" '$0 ~ name {print $NF}'; }

# The status strip: the dock window of the program started as $app.
strip_window() {
  local id
  for id in $(xdotool search --all --onlyvisible --pid "$app" --name '^Rezavodi$' 2>/dev/null); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DOCK && { echo "$id"; return 0; }
  done
  return 1
}

# start_program [ENV=VALUE…]: starts $program with the window log on (and the
# given variables) as $app, waits until it has started and its strip is
# mapped, and sets $strip and the strip's left edge $sx and width $sw. Exits
# the script when either does not happen.
start_program() {
  env CORVANE_WINDOW_LOG=1 "$@" "$program" 2>>"$log" &
  app=$!
  wait_for 20 logged "application started" || { fail "the application did not start"; exit 1; }
  wait_for 20 strip_window || { fail "no strip"; exit 1; }
  strip=$(strip_window)
  sx=$(field "$strip" "Absolute upper-left X:")
  sw=$(field "$strip" "Width:")
}

# The shown windows of the program started as $app, one "ID KIND" a line: KIND
# is dock (the strip), panel, menu (a popup that bypasses the window manager)
# or other. A window that vanishes in the middle of a search makes xdotool print
# nothing at all, so an absence is believed only when the strip was found.
# Popups are looked for apart (shown_popups): a search that kept meeting a
# vanishing window would otherwise miss a menu that stays open.
shown_windows() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DOCK; then
      echo "$id dock"
    elif [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == "Rezavodi Panel" ]]; then
      echo "$id panel"
    elif ! xwininfo -id "$id" 2>/dev/null | grep -q "Override Redirect State: yes"; then
      echo "$id other"
    fi
  done
  shown_popups
}
# The mapped popups of $app, one "ID menu" a line. The window manager leaves
# them where they are made, as children of the root window, which one request
# lists whole; a window that vanishes before its own look-up is passed over.
shown_popups() {
  local id info
  for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x[0-9a-f]+ / {print $1}'); do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    grep -q "Map State: IsViewable" <<<"$info" && grep -q "Override Redirect State: yes" <<<"$info" || continue
    [[ "$(xprop -id "$id" _NET_WM_PID 2>/dev/null | awk '{print $NF}')" == "$app" ]] && echo "$id menu"
  done
}
# window_shown KIND / window_gone KIND: whether a window of that kind is shown.
window_shown() { grep -q " $1\$" <<<"$(shown_windows)"; }
window_gone() {
  local windows
  windows=$(shown_windows)
  grep -q " dock\$" <<<"$windows" && ! grep -q " $1\$" <<<"$windows"
}

# open_status_menu: a right click on the strip of $app, then the menu's window
# mapped. A menu the program says it closed again before its window was seen
# (on a loaded machine the synthetic click can race the window manager) is
# asked for once more; a menu that never shows fails with the windows there are.
open_status_menu() {
  local strip sx sw shown hidden try
  strip=$(strip_window) || { fail "no strip to open the menu from"; return 1; }
  sx=$(field "$strip" "Absolute upper-left X:")
  sw=$(field "$strip" "Width:")
  for try in 1 2; do
    shown=$(logged_count "status menu shown")
    hidden=$(logged_count "status menu hidden")
    xdotool mousemove $((sx + sw / 2)) 12 click 3
    more_menus() { (($(logged_count "status menu shown") > shown)); }
    wait_for 10 more_menus || { fail "a right click showed no menu"; return 1; }
    wait_for 10 window_shown menu && return 0
    closed_again() { (($(logged_count "status menu hidden") > hidden)); }
    closed_again || break
    echo "the menu closed before its window was seen; asking again"
  done
  fail "the menu's window did not appear; windows shown: $(shown_windows | tr '\n' ' ')"
  return 1
}

# open_settings: "Settings…", the first item of the menu a right click on the
# strip of $app shows, chosen by the keyboard. The caller waits for the window.
open_settings() {
  open_status_menu || return 1
  xdotool key Down Return
}

# settings_control ROLE NAME [DESCRIPTION]: "X Y SELECTED CHECKED" of a control
# of $app's settings window, as a screen reader finds it.
settings_control() {
  /usr/bin/python3 "${CORVANE_SOURCE_DIR:-$(dirname "${BASH_SOURCE[0]}")/../..}/tests/DesktopSession/settings_control.py" \
    Rezavodi "$@"
}

# The settings window while it still carries its first title or the first pane's.
settings_window() {
  xdotool search --all --onlyvisible --pid "$app" --name '^(Rezavodi Settings|General)$' 2>/dev/null | head -1
}
settings_shown() { [[ -n "$(settings_window)" ]]; }
# title_is TITLE: the window $settings is titled so.
title_is() { [[ "$(xdotool getwindowname "$settings" 2>/dev/null)" == "$1" ]]; }
# row LABEL: "X Y SELECTED" of the sidebar row, as a screen reader reads it.
row() { settings_control "push button" "$1" "Show $1 settings"; }
row_found() { row "$1" >/dev/null; }
row_selected() { [[ "$(row "$1" | awk '{print $3}')" == 1 ]]; }
# show_pane LABEL: a click on the sidebar row, then the window $settings titled
# after it.
show_pane() {
  wait_for 20 row_found "$1" || { fail "no $1 row for a screen reader"; return 1; }
  local x y
  read -r x y _ < <(row "$1")
  xdotool mousemove "$x" "$y" click 1
  wait_for 10 title_is "$1" || { fail "the window is titled '$(xdotool getwindowname "$settings")', not $1"; return 1; }
}

# focused: what a screen reader is told of the element of $app that has the
# keyboard focus, one line of tab-separated fields: "ROLE NAME DESCRIPTION
# CURRENT MINIMUM MAXIMUM STEP PATH" (focused_element.py); fails when no element
# of $app reports the focus.
focused() {
  /usr/bin/python3 "${CORVANE_SOURCE_DIR:-$(dirname "${BASH_SOURCE[0]}")/../..}/tests/DesktopSession/focused_element.py" \
    Rezavodi
}

# focus_somewhere: an element of $app has the focus, after one Tab when none had
# it (a window whose focused control went, as a rebuilt row's can).
focus_somewhere() {
  focused >/dev/null && return 0
  xdotool key Tab
  wait_for 10 focused || { fail "no element has the focus, even after a Tab"; return 1; }
}

# tab_to ROLE NAME: Tab until the element of that role and name has the focus,
# each time waiting until another element has it (a reading that failed, as
# when an element goes while it is read, is no move: a second Tab sent before
# the first was taken could pass over the element looked for).
tab_to() {
  local presses before now tab=$'\t'
  read_focus() { now=$(focused); }
  moved() { read_focus && [[ "$now" != "$before" ]]; }
  focus_somewhere || return 1
  read_focus
  for ((presses = 0; presses < 80; presses++)); do
    before=$now
    [[ "$(cut -f1,2 <<<"$before")" == "$1$tab$2" ]] && return 0
    xdotool key Tab
    wait_for 10 moved || { fail "Tab did not move the focus from '$before' to an element a reader is told of"; return 1; }
  done
  fail "Tab did not reach the $1 '$2'; the focus is on '$(focused)'"
  return 1
}

# tab_chain FILE: Tab from the focused element until the focus is back on it (at
# most 80 presses), writing each stop into FILE as "ROLE<TAB>NAME", in order;
# fails at a stop where no element a reader is told of has the focus.
tab_chain() {
  local presses start before now chain=$1
  : >"$chain"
  read_focus() { now=$(focused); }
  moved() { read_focus && [[ "$now" != "$before" ]]; }
  focus_somewhere || return 1
  read_focus
  start=$(cut -f8 <<<"$now")
  for ((presses = 0; presses < 80; presses++)); do
    before=$now
    xdotool key Tab
    wait_for 10 moved || { fail "Tab from '$before' left the focus where no element a reader is told of has it"; return 1; }
    cut -f1,2 <<<"$now" >>"$chain"
    [[ "$(cut -f8 <<<"$now")" == "$start" ]] && return 0
  done
  fail "Tab did not come back to where it started"
  return 1
}
