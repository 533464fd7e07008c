#!/usr/bin/env bash
# A settings file kept compact by hand, under the length a settings file may
# have but far over it once indented (a quarter of a million colours under keys
# that name no source), loads without a word; a change made in the settings
# window is then written, compactly, and is still there at the next start after
# a SIGTERM. Controls are found as a screen reader finds them; every wait is a
# bounded poll for a fact.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home settings-save
unset CORVANE_SETTINGS_TAB

file=$XDG_CONFIG_HOME/Rezavodi/settings.json
mkdir -p "$(dirname "$file")"
# Written as text rather than through json.dumps: a quarter of a million
# entries built as objects cost seconds, many more on a loaded machine.
/usr/bin/python3 - "$file" <<'EOF'
import sys
limit = 16 * 1024 * 1024
names = ["c%07d" % i for i in range(250_000)]
text = '{"theme":{"metrics":{' + ",".join('"%s":{"red":1,"green":0,"blue":0}' % n for n in names) + "}}}"
# What the program writes back: sorted keys, every component with a fraction, indented.
entry = '      "%s": {\n        "blue": 0.0,\n        "green": 0.0,\n        "red": 1.0\n      }'
indented = '{\n  "theme": {\n    "metrics": {\n' + ",\n".join(entry % n for n in names) + "\n    }\n  }\n}"
assert len(text) < limit < len(indented), (len(text), len(indented))
open(sys.argv[1], "w").write(text)
EOF
[[ -s "$file" ]] || { fail "the hand-edited file was not made"; exit 1; }

percent_sign() { settings_control "check box" "Show the percent sign"; }
percent_sign_shown() { percent_sign >/dev/null; }
# percent_sign_checked 0|1: the check box reads so to a screen reader.
percent_sign_checked() { [[ "$(percent_sign | awk '{print $4}')" == "$1" ]]; }
saved_off() { grep -qF '"showsPercentSign":false' "$file"; }

# open_general: the settings window on General, its percent-sign box on show.
open_general() {
  open_settings || exit 1
  wait_for 20 settings_shown || { fail "no settings window appeared"; exit 1; }
  settings=$(settings_window)
  wait_for 20 percent_sign_shown || { fail "no percent-sign check box for a screen reader"; exit 1; }
}

# quit: SIGTERM, as at logout, and the program's own status.
quit() {
  kill -TERM "$app"
  wait "$app"
  local status=$?
  app=
  [[ $status == 0 ]] || fail "the application ended with status $status"
}

# ---- the file loads without a word; the box shows the default, on
start_program
logged "settings:" && fail "the hand-edited file drew a settings line"
open_general
percent_sign_checked 1 || fail "the percent sign reads as off before any change: $(percent_sign)"

# ---- a click turns it off; the save writes it, compactly, on one line
read -r x y _ < <(percent_sign)
xdotool mousemove "$x" "$y" click 1
wait_for 10 percent_sign_checked 0 || fail "the click left the box at $(percent_sign)"
# The save encodes, reads back and keeps aside some 30 MB of text: on a loaded
# machine that takes a good while.
wait_for 90 saved_off || fail "the change never reached the settings file"
(($(wc -l <"$file") == 0)) || fail "the file was written indented, $(wc -c <"$file") bytes"
(($(wc -c <"$file") <= 16 * 1024 * 1024)) || fail "the file was written longer than it may be read"
logged "settings:" && fail "saving drew a settings line"
quit

# ---- the next start reads the change back
start_program
logged "settings:" && fail "the file written at the last save drew a settings line"
open_general
percent_sign_checked 0 || fail "the change was lost: the box reads $(percent_sign)"
quit

((failures == 0)) && echo "settings save session: all checks passed"
((failures == 0))
