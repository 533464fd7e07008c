#!/usr/bin/env bash
# Settings files the program cannot use as they are. A settings file of 140,000
# readouts (what an import of a megabyte of empty readouts once left there) is
# kept aside whole, the strip comes up with the first 256 and the window log
# says where the file went; the temporary files of saves cut short, lying in the
# folder, are gone, and nothing else is. A settings file too long to read, found
# beside a backup, is kept aside too before the backup takes its place, and the
# save at SIGTERM does not touch it; so is a hand-edited file cut short, and
# what the start restored in its place outlives a kill at once. A backup of
# 300 readouts beside a file cut short, with every name it could be kept whole
# under taken, is held by the run that cut it and by the next, each saying so,
# and is still whole after the second quit; once a name is free the third run
# keeps it whole and says where. Eight starts on a file of 300 readouts, each
# ended by the system at its first write past 16 KiB (while it writes what
# replaces the file it has just kept), leave one copy of it, which the start
# that goes on names. A file
# of more threshold rules than fit in a settings file once written out is kept
# aside and cut to what fits, and the save at SIGTERM lands; half a million
# empty colours cost nothing and are gone after the save. A binding of a newer
# build's action too large to keep goes alone, said in the log, while the
# panel's binding beside it registers and is saved. Every wait is a bounded
# poll for a fact.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/Rezavodi/Rezavodi
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home settings-files

folder=$XDG_CONFIG_HOME/Rezavodi
file=$folder/settings.json
mkdir -p "$folder"

# 140,000 readouts written out in full and compactly, as the program wrote them.
/usr/bin/python3 - "$file" <<'EOF'
import sys, uuid
entry = '{"id":"%s","isEnabled":true,"metric":"cpuUsage","showsCaption":true,"style":"text"}'
items = ",".join(entry % str(uuid.uuid4()).upper() for _ in range(140_000))
open(sys.argv[1], "w").write('{"menuBar":{"isVisible":true,"items":[' + items + '],"usesCombinedItem":true}}')
EOF
[[ -s "$file" ]] || { fail "the settings file was not made"; exit 1; }
cp "$file" "$home/original.json"
# What killed saves leave, and names of the kind that are not theirs.
printf 'half a doc' >"$folder/.settings.json.AbC123"
printf 'half a doc' >"$folder/.settings.backup.json.x9Y8z7"
printf 'mine' >"$folder/.settings.json.notes"
printf 'mine' >"$folder/.defaults.json.AbC123"

# kept_files: the recovery files in the folder, one a line.
kept_files() { find "$folder" -maxdepth 1 -name 'settings.corrupt-*.json' -printf '%f\n' | sort; }
kept_one() { [[ $(kept_files | wc -l) == 1 ]]; }

# quit: SIGTERM, as at logout; the program ends on its own, with status 0.
quit() {
  kill -TERM "$app"
  wait_for 60 app_ended || fail "the program did not end within a minute of SIGTERM"
  wait "$app"
  local status=$?
  app=
  [[ $status == 0 ]] || fail "the application ended with status $status"
}

# ---- too many readouts: kept aside, then cut
start_program
wait_for 20 logged "status strip shown" || fail "the strip was never painted"
wait_for 20 logged "settings: Settings file held more than 256 readouts; those after the first 256 were dropped. The old file was kept at settings.corrupt-" ||
  fail "no diagnostic for the readouts beyond the bound"
kept_one || fail "not one file kept aside: $(kept_files)"
kept=$(kept_files | head -1)
logged "The old file was kept at $kept." || fail "the diagnostic does not name $kept"
cmp -s "$home/original.json" "$folder/$kept" || fail "$kept is not the settings file as it was"
for gone in .settings.json.AbC123 .settings.backup.json.x9Y8z7; do
  [[ -e "$folder/$gone" ]] && fail "the leftover $gone is still there"
done
for stays in .settings.json.notes .defaults.json.AbC123; do
  [[ -e "$folder/$stays" ]] || fail "$stays, no leftover of a save, was removed"
done
quit
readouts=$(/usr/bin/python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))["menuBar"]["items"]))' "$file")
[[ "$readouts" == 256 ]] || fail "the file saved at SIGTERM holds $readouts readouts, not 256"
cmp -s "$home/original.json" "$folder/$kept" || fail "$kept changed after the save"

# ---- too long to read, beside a backup: kept aside before the backup takes its place
rm -f "$folder/$kept"
mv "$file" "$folder/settings.backup.json"
/usr/bin/python3 - "$file" <<'EOF'
import sys
open(sys.argv[1], "w").write('{"general":{"updateInterval":5},"notes":"' + "x" * (16 * 1024 * 1024) + '"}')
EOF
cp "$file" "$home/long.json"
start_program
wait_for 20 logged "settings: Settings file was unreadable; restored the previous version. The unreadable file was kept at settings.corrupt-" ||
  fail "no diagnostic for the file too long to read"
kept_one || fail "not one file kept aside: $(kept_files)"
kept=$(kept_files | head -1)
cmp -s "$home/long.json" "$folder/$kept" || fail "$kept is not the long file as it was"
quit
cmp -s "$home/long.json" "$folder/$kept" || fail "the save at SIGTERM changed $kept"
/usr/bin/python3 -c 'import json, sys; json.load(open(sys.argv[1]))["menuBar"]' "$file" ||
  fail "the file saved at SIGTERM is not the backup's document"

# ---- a hand-edited file cut short, beside a backup: restored, and kept
rm -f "$folder"/settings.corrupt-*.json
: >"$log"
cut_short='{"general": {"launchAtLogin": false, "updateInterval": 7.0, '
printf '%s' "$cut_short" >"$file"
printf '%s' '{"general": {"launchAtLogin": false, "updateInterval": 5.0}}' >"$folder/settings.backup.json"
start_program
wait_for 20 logged "settings: Settings file was unreadable; restored the previous version. The unreadable file was kept at settings.corrupt-" ||
  fail "no diagnostic naming where the file cut short was kept"
kept_one || fail "not one file kept aside: $(kept_files)"
kept=$(kept_files | head -1)
[[ "$(cat "$folder/$kept")" == "$cut_short" ]] || fail "$kept does not hold what the user wrote"
quit
[[ "$(cat "$folder/$kept")" == "$cut_short" ]] || fail "the save at SIGTERM changed $kept"
interval=$(/usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["general"]["updateInterval"])' "$file")
[[ "$interval" == 5.0 ]] || fail "the file saved at SIGTERM has the interval $interval, not the backup's 5.0"

# ---- the same, killed as soon as the strip is up: what the start restored is
# already in the file, so the next start uses it without a word, and its saves
# never put the defaults over the backup
rm -f "$folder"/settings.corrupt-*.json
: >"$log"
printf '%s' '{"general": {"updateInterval": 7.0, ' >"$file"
printf '%s' '{"general":{"updateInterval":5.0}}' >"$folder/settings.backup.json"
start_program
wait_for 20 logged "status strip shown" || fail "the strip was never painted"
logged "restored the previous version" || fail "the start did not restore the backup"
kill -KILL "$app"
wait "$app" 2>/dev/null
app=
: >"$log"
start_program
wait_for 20 logged "status strip shown" || fail "the strip was never painted after the kill"
logged "settings: Settings file" && fail "the start after the kill found no settings of its own"
quit
for saved in "$file" "$folder/settings.backup.json"; do
  interval=$(/usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["general"]["updateInterval"])' "$saved")
  [[ "$interval" == 5.0 ]] || fail "$(basename "$saved") has the interval $interval after the kill, not the backup's 5.0"
done

# readouts_file FILE INTERVAL: a settings file of 300 readouts, written briefly
# as by hand, with the interval INTERVAL.
readouts_file() {
  /usr/bin/python3 - "$1" "$2" <<'EOF_READOUTS'
import sys
items = ",".join(['{"metric":"uptime"}'] * 300)
open(sys.argv[1], "w").write('{"general":{"updateInterval":%s},"menuBar":{"items":[%s]}}' % (sys.argv[2], items))
EOF_READOUTS
}
# second_passed T: the wall clock has moved past the second T.
second_passed() { (($(date +%s) > $1)); }

# ---- a backup of 300 readouts, every name it could be kept whole under taken:
# held by every run, each saying so, until one can keep it whole
rm -f "$folder"/settings.corrupt-*.json
: >"$log"
printf '%s' '{"general": {"updateInterval": 7.0, ' >"$file"
readouts_file "$folder/settings.backup.json" 5.0
cp "$folder/settings.backup.json" "$home/held.json"
now=$(date +%s)
# Taken for a quarter of an hour: longer than any two runs here take.
seq -f "$folder/settings.backup.corrupt-%.0f.json" "$now" $((now + 900)) | xargs mkdir
held="The previous version could not be kept whole elsewhere, so it is left in place and not replaced until it can be."
start_program
wait_for 20 logged "settings: Settings file was unreadable; restored the previous version. The previous version held more than 256 readouts; those after the first 256 were dropped." ||
  fail "the first run does not say it restored a cut backup"
logged "$held" || fail "the first run does not say the backup is held"
quit
cmp -s "$home/held.json" "$folder/settings.backup.json" || fail "the first run's save at quit replaced the held backup"
: >"$log"
start_program
wait_for 20 logged "settings: An earlier start restored the settings from the previous version. The previous version held more than 256 readouts; those after the first 256 were dropped. $held" ||
  fail "the second run does not say the backup is held"
quit
cmp -s "$home/held.json" "$folder/settings.backup.json" ||
  fail "after the second quit the backup's 300 readouts are in no file: the backup was replaced"
find "$folder" -maxdepth 1 -type d -name 'settings.backup.corrupt-*.json' -empty -delete
: >"$log"
start_program
wait_for 20 logged "The previous version was kept whole at settings.backup.corrupt-" ||
  fail "the run with names free again does not say where it kept the backup"
quit
kept=$(find "$folder" -maxdepth 1 -type f -name 'settings.backup.corrupt-*.json' -printf '%f\n')
[[ -n "$kept" && $(wc -l <<<"$kept") == 1 ]] || fail "not one copy of the backup kept: $kept"
cmp -s "$home/held.json" "$folder/$kept" || fail "$kept is not the backup of 300 readouts as it was"
logged "The previous version was kept whole at $kept." || fail "the diagnostic does not name $kept"
[[ -e "$folder/settings.backup.hold.json" ]] && fail "the note that held the backup outlived its keeping"
rm -f "$folder"/settings.backup.corrupt-*.json "$folder/settings.backup.json"

# ---- eight starts, each ended at its first write past 16 KiB, while it writes
# what replaces the file of 300 readouts it has just kept: one copy of it
rm -f "$folder"/settings.corrupt-*.json
readouts_file "$file" 5.0
cp "$file" "$home/readouts.json"
for start in 1 2 3 4 5 6 7 8; do
  : >"$log"
  second=$(date +%s)
  env CORVANE_WINDOW_LOG=1 prlimit --fsize=16384 "$program" 2>>"$log" &
  app=$!
  wait_for 60 app_ended || fail "start $start held to 16 KiB files did not end"
  wait "$app"
  status=$?
  app=
  ((status == 128 + 25)) || fail "start $start ended with status $status, not at the bound (SIGXFSZ)"
  cmp -s "$home/readouts.json" "$file" || fail "start $start changed the settings file"
  # The next start in another second: a recovery name of its own.
  wait_for 3 second_passed "$second"
done
kept_one || fail "the eight starts left $(kept_files | wc -l) copies: $(kept_files | tr '\n' ' ')"
kept=$(kept_files | head -1)
cmp -s "$home/readouts.json" "$folder/$kept" || fail "$kept is not the file of 300 readouts"
: >"$log"
start_program
wait_for 20 logged "settings: Settings file held more than 256 readouts; those after the first 256 were dropped. The old file was kept at $kept." ||
  fail "the start that went on does not name $kept"
quit
kept_one || fail "the start that went on kept the file again: $(kept_files | tr '\n' ' ')"
[[ -z "$(find "$folder" -maxdepth 1 -name '.settings*' ! -name .settings.json.notes)" ]] ||
  fail "temporary files are left: $(ls -a "$folder")"

# ---- more rules than fit once written out: kept aside, cut to what fits, saved
rm -f "$folder"/settings.corrupt-*.json "$folder/settings.backup.json"
: >"$log"
/usr/bin/python3 -c '
import sys
open(sys.argv[1], "w").write("{\"notifications\":{\"rules\":[" + ",".join(["{\"isEnabled\":true}"] * 131072) + "]}}")
' "$file"
cp "$file" "$home/rules.json"
start_program
wait_for 20 logged "settings: Settings file held more than a settings file can hold once written out; " ||
  fail "no diagnostic for the rules that do not fit"
logged "threshold rules that did not fit were dropped. The old file was kept at settings.corrupt-" ||
  fail "the diagnostic does not say the rules were dropped and where the file went"
kept_one || fail "not one file kept aside: $(kept_files)"
kept=$(kept_files | head -1)
cmp -s "$home/rules.json" "$folder/$kept" || fail "$kept is not the file of rules as it was"
quit
logged "settings: Settings are not being saved" && fail "the save at SIGTERM could not write the document it loaded"
size=$(stat -c %s "$file")
((size <= 16 * 1024 * 1024)) || fail "the saved file takes $size bytes"
rules=$(/usr/bin/python3 -c 'import json, sys; print(sum(r["isEnabled"] for r in json.load(open(sys.argv[1]))["notifications"]["rules"]))' "$file")
((rules > 100000 && rules < 131072)) || fail "the saved file keeps $rules of the file's rules"

# ---- half a million empty colours: nothing to keep, nothing kept
rm -f "$folder"/settings.corrupt-*.json "$folder/settings.backup.json"
: >"$log"
/usr/bin/python3 -c '
import sys
open(sys.argv[1], "w").write("{\"theme\":{\"metrics\":{" + ",".join("\"%x\":{}" % i for i in range(524288)) + "}}}")
' "$file"
start_program
wait_for 20 logged "status strip shown" || fail "the strip was never painted"
logged "settings: Settings file" && fail "the empty colours were taken for a damaged file"
quit
colours=$(/usr/bin/python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))["theme"]["metrics"]))' "$file")
[[ "$colours" == 0 ]] || fail "the saved file holds $colours colours"
[[ -z "$(kept_files)" ]] || fail "a file was kept aside: $(kept_files)"

# ---- a newer build's binding too large to keep, beside the panel's
: >"$log"
/usr/bin/python3 -c '
import sys
numbers = ",".join(["0"] * 40000)
open(sys.argv[1], "w").write("{\"shortcuts\":{\"bindings\":[\"toggleSomethingNewer\",[" + numbers + "],"
                             "\"togglePanel\",{\"keyCode\":45,\"modifierFlags\":786432,\"characters\":\"k\"}]}}")
' "$file"
start_program
wait_for 20 logged 'settings: shortcut binding of "toggleSomethingNewer" dropped: it holds more than 512 values.' ||
  fail "the log does not say the oversized binding was dropped"
wait_for 20 logged "hot key registered action=togglePanel" || fail "the panel's binding beside it was not registered"
quit
/usr/bin/python3 -c '
import json, sys
bindings = json.load(open(sys.argv[1]))["shortcuts"]["bindings"]
sys.exit(0 if bindings[:1] == ["togglePanel"] and len(bindings) == 2 else 1)
' "$file" || fail "the save at SIGTERM lost the panel's binding"

((failures == 0)) && echo "settings files session: all checks passed"
((failures == 0))
