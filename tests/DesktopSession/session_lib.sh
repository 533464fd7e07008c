# Sourced by the session scripts that drive the real program: the checks they
# share. Expects $log (the program's window log) and counts failures in
# $failures.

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
