#!/usr/bin/env bash
# An import from the About pane outlives the pane and the window it began in.
# A valid settings document of 14 MB is chosen in the open panel, then another
# pane and About again: the new pane says the import is under way while
# Import… waits, or, once it ended, says so, and the settings file gets the
# document. A file whose long name has no point to break it at is imported: no
# text of the pane reaches beyond what the pane shows. Then a file of more readouts than
# the program keeps is chosen and the window closed at once: the About pane of
# the next window says why it was refused. The panes are read as a screen reader reads them; every wait is a
# bounded poll for a fact.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }
source_dir=${CORVANE_SOURCE_DIR:-$(dirname "$0")/../..}

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home import
unset CORVANE_SETTINGS_TAB
settings_file=$XDG_CONFIG_HOME/Rezavodi/settings.json

# The files to import: 280,000 colours under keys that name no source and an
# update interval of 7 s, about 14 MB; 300 readouts, more than are kept; and a
# short document under a long name without a space.
long=Rezavodi_settings_exported_from_the_office_workstation_before_the_reinstall_of_December_2026_v2.json
/usr/bin/python3 - "$home/big.json" "$home/many.json" "$home/$long" <<'EOF'
import sys
with open(sys.argv[1], "w") as out:
    out.write('{"general": {"updateInterval": 7}, "theme": {"metrics": {\n')
    out.write(",\n".join('  "c%07d": {"red": 1, "green": 0, "blue": 0}' % i for i in range(280000)))
    out.write("\n}}}\n")
with open(sys.argv[2], "w") as out:
    out.write('{"menuBar": {"items": [' + ", ".join(["{}"] * 300) + "]}}")
with open(sys.argv[3], "w") as out:
    out.write('{"general": {"updateInterval": 7}}')
EOF

T=$'\t'
heard() { /usr/bin/python3 "$source_dir/tests/DesktopSession/spoken_texts.py" Rezavodi About <<<"$1"; }
# The About pane says the line: a footnote's text, or a caution's after "Warning. ".
says() { heard "label${T}$1${T}"; }
import_button() { settings_control "push button" "Import…"; }
import_found() { import_button >/dev/null; }
import_enabled() { [[ "$(import_button | awk '{print $5}')" == "$1" ]]; }
open_panel() { xdotool search --all --onlyvisible --pid "$app" --name '^Import Settings$' 2>/dev/null | head -1; }
panel_shown() { [[ -n "$(open_panel)" ]]; }
panel_gone() { ! panel_shown; }
# The panel has the keyboard (its file name field does, as it opens).
panel_active() { [[ "$(xdotool getactivewindow getwindowname 2>/dev/null)" == "Import Settings" ]]; }
# name_file NAME: the panel's file name field holds NAME, put there through the
# accessibility bus as an assistive tool would: keys typed while the field's
# completion list opens may land in the list instead.
name_file() { /usr/bin/python3 "$source_dir/tests/DesktopSession/settings_window_reach.py" name-file "$1"; }
# import_file NAME: Import…, then the name of a file at home given to the open panel.
import_file() {
  wait_for 20 import_found || { fail "no Import… button for a screen reader"; return 1; }
  local x y
  read -r x y _ < <(import_button)
  xdotool mousemove "$x" "$y" click 1
  wait_for 20 panel_active || { fail "Import… showed no open panel"; return 1; }
  wait_for 20 name_file "$1" || { fail "the open panel's file name field does not take $1"; return 1; }
  xdotool key Return
  wait_for 20 panel_gone || { fail "the open panel stayed"; return 1; }
}
# The showing elements of the About window whose right edge lies beyond what
# the pane shows: the window's edge, or the pane's scroll bar where it has one
# (the sidebar's, if any, is at the left). One "ROLE NAME: RIGHT > EDGE" a line.
beyond_pane() { /usr/bin/python3 "$source_dir/tests/DesktopSession/settings_window_reach.py" beyond-pane; }
interval_saved() {
  [[ "$(/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["general"]["updateInterval"])' \
    "$settings_file" 2>/dev/null)" == 7* ]]
}

# At home with the files: the open panel starts there and lists them, so each is
# chosen by its name.
start_program HOME="$home"
open_settings || exit 1
wait_for 10 settings_shown || { fail "no settings window appeared"; exit 1; }
settings=$(settings_window)
show_pane About || exit 1

# ---- the large file: About → Import… → General → About
import_file big.json || exit 1
show_pane General || exit 1
show_pane About || exit 1
running="Importing big.json…"
taken="Imported from big.json."
either() { says "$running" || says "$taken"; }
wait_for 20 either || fail "the new About pane says nothing of the import: $(heard "label${T}$running${T}")"
# Read while the import ran, Import… waits (unless the import ended between the
# two readings).
if says "$running"; then
  echo "the new About pane says the import is under way"
  if ! import_enabled 0 && says "$running"; then fail "Import… takes clicks while the import runs: $(import_button)"; fi
else
  echo "the import had ended when the new About pane was read"
fi
wait_for 120 says "$taken" || fail "the About pane does not say how the import ended: $(heard "label${T}$taken${T}")"
wait_for 10 import_enabled 1 || fail "Import… still waits after the import ended: $(import_button)"
wait_for 60 interval_saved || fail "the settings file did not get the imported document"

# ---- a name without a point to break it at wraps within the pane: every text
# of the pane stays inside what it shows, the machine's values too
import_file "$long" || exit 1
wait_for 20 says "Imported from $long." || fail "no sentence on the import of the long name: $(heard "label${T}Imported from $long.${T}")"
outside=$(beyond_pane)
[[ -z "$outside" ]] || fail "texts of the About pane reach beyond what it shows: ${outside//$'\n'/; }"

# ---- a refusal that ends while the window is closed
import_file many.json || exit 1
xdotool windowactivate --sync "$settings" 2>/dev/null
xdotool key ctrl+w
wait_for 10 logged "settings window closed" || fail "Ctrl+W left the window open"
open_settings || exit 1
wait_for 10 settings_shown || { fail "the settings window did not come back"; exit 1; }
settings=$(settings_window)
show_pane About || exit 1
refused="Warning. many.json holds more than 256 readouts, more than Rezavodi keeps. Your settings are unchanged."
wait_for 20 says "$refused" || fail "the new window's About pane does not say why the import was refused: $(heard "label${T}$refused${T}")"

kill -TERM "$app"
((failures == 0)) && echo "settings import session: all checks passed"
((failures == 0))
