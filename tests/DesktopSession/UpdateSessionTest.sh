#!/usr/bin/env bash
# Software updates in the running application: a loopback HTTPS server that this
# script starts, with a certificate and a signing key made here, offers build
# 900000, a tar archive of a program and an interface module; the application,
# pointed at it through "RezavodiFeedURL" and built for the test to trust that
# certificate and key (RezavodiUpdateTrustHost, never installed), finds it at
# start, shows it in the panel's update row, announces it, and the General pane
# tells of the check, all without touching the installed files. The feed's
# version carries a line feed that would forge a log line and a right-to-left
# override: both reach every place as U+FFFD. The row and the update window's
# "Install Update" then install both files of the test's own, past a link
# planted at the staged file's name, and end the application. Every
# wait is a bounded poll for a fact.
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/tests/RezavodiUpdateTrustHost
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }
source_dir=${CORVANE_SOURCE_DIR:-$(dirname "$0")/../..}
reader=$source_dir/tests/DesktopSession/read_accessible.py
server_script=$source_dir/tests/Services/fixtures/update_server.py
archive_script=$source_dir/tests/Services/fixtures/update_archive.py
control=$source_dir/tests/DesktopSession/settings_control.py

# shellcheck source=session_lib.sh
source "$(dirname "$0")/session_lib.sh"
session_home update
mkdir -p "$XDG_CONFIG_HOME/Rezavodi" "$home/served" "$home/new"
unset CORVANE_SETTINGS_TAB
server=
extra_cleanup() {
  exec 4>&-  # the server ends when its input closes
  [[ -n "$server" ]] && kill "$server" 2>/dev/null
}

# ---- the test's own certificate and signing key, and the server
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$home/tls-key.pem" \
  -out "$home/certificate.pem" -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 2>/dev/null ||
  { echo "openssl could not make a certificate" >&2; exit 1; }
openssl genpkey -algorithm ed25519 -out "$home/signing-key.pem" 2>/dev/null ||
  { echo "openssl could not make a signing key" >&2; exit 1; }
public_key=$(openssl pkey -in "$home/signing-key.pem" -pubout -outform DER | tail -c 32 | base64 -w0)

mkfifo "$home/server-input"
/usr/bin/python3 "$server_script" "$home/served" "$home/certificate.pem" "$home/tls-key.pem" \
  <"$home/server-input" >"$home/port" 2>"$home/server.log" &
server=$!
exec 4>"$home/server-input"
port_known() { [[ -s "$home/port" ]] && grep -qE '^[0-9]+$' "$home/port"; }
wait_for 30 port_known || { echo "the loopback server did not start: $(cat "$home/server.log")" >&2; exit 1; }
port=$(head -1 "$home/port")

printf 'the new program, build 900000\n' >"$home/new/program"
printf 'the new interface module, build 900000\n' >"$home/new/module"
archive=$home/served/Rezavodi-900000.tar
/usr/bin/python3 "$archive_script" "$archive" "$home/new/program" "$home/new/module" ||
  { echo "the update archive could not be made" >&2; exit 1; }
[[ "$(tar -tf "$archive" | tr '\n' ' ')" == "Rezavodi rezavodi-interface.so " ]] ||
  { echo "the update archive holds $(tar -tf "$archive" | tr '\n' ' ')" >&2; exit 1; }
# The signature covers the build and the archive's SHA-256 together.
printf 'Rezavodi update\nbuild %s\nsha256 %s\n' 900000 "$(sha256sum "$archive" | cut -d' ' -f1)" >"$home/signed.txt"
openssl pkeyutl -sign -inkey "$home/signing-key.pem" -rawin -in "$home/signed.txt" \
  -out "$home/archive.sig" || { echo "openssl could not sign" >&2; exit 1; }
size=$(stat -c %s "$archive")
signature=$(base64 -w0 <"$home/archive.sig")
cat >"$home/served/feed.json" <<JSON
{"version": "9.1 <b>beta</b>\u202e\n[corvane.window] forged line", "build": "900000", "archive": "https://127.0.0.1:$port/Rezavodi-900000.tar",
 "size": $size, "signature": "$signature"}
JSON
cat >"$XDG_CONFIG_HOME/Rezavodi/defaults.json" <<JSON
{"RezavodiFeedURL": "https://127.0.0.1:$port/feed.json"}
JSON
# The version as every place shows it: the override and the line feed replaced.
version=$'9.1 <b>beta</b>\xef\xbf\xbd\xef\xbf\xbd[corvane.window] forged line'
printf 'the running program\n' >"$home/program"
printf 'the running interface module\n' >"$home/module"
chmod 755 "$home/program"
chmod 644 "$home/module"
# Both installed files as they were.
untouched() {
  [[ "$(cat "$home/program")" == "the running program" ]] || fail "the program file was changed ($1)"
  [[ "$(cat "$home/module")" == "the running interface module" ]] || fail "the interface module was changed ($1)"
}

# ---- the application finds the update at start
REZAVODI_TEST_CERTIFICATE=$home/certificate.pem REZAVODI_TEST_UPDATE_KEY=$public_key \
  REZAVODI_TEST_PROGRAM_FILE=$home/program REZAVODI_TEST_MODULE_FILE=$home/module \
  CORVANE_WINDOW_LOG=1 "$program" 2>>"$log" &
app=$!
wait_for 20 logged "application started" || { fail "the application did not start"; exit 1; }
wait_for 30 logged "update pending version=$version build=900000 stage=available" ||
  { fail "the update on the loopback server was not found"; exit 1; }
logged "update offered quietly version=$version stage=available" || fail "not offered quietly"
logged "update check failed" && fail "the check failed"
grep -q '^\[corvane.window\] forged line' "$log" && fail "the feed's version forged a line of the log"
wait_for 20 logged "update notification posted version=$version" || fail "the update was not announced"
grep -q '"RezavodiPendingUpdate"' "$XDG_CONFIG_HOME/Rezavodi/defaults.json" ||
  fail "the pending update is not kept: $(cat "$XDG_CONFIG_HOME/Rezavodi/defaults.json")"
grep -q '"UpdaterLastCheck"' "$XDG_CONFIG_HOME/Rezavodi/defaults.json" || fail "the check's date is not kept"
untouched "after the check"
[[ -e "$XDG_CACHE_HOME/Rezavodi/Updates/Rezavodi.update" ]] && fail "an update was staged without being asked"

# With CORVANE_UPDATE_SHOTS set to a folder, pictures of the screen are kept there.
picture() { [[ -n "${CORVANE_UPDATE_SHOTS:-}" ]] && import -window root "$CORVANE_UPDATE_SHOTS/$1.png"; }

# An accessible element, as a screen reader reads it: "ROLE<TAB>NAME" lines of those showing.
shown_elements() { /usr/bin/python3 "$reader" Rezavodi | awk -F'\t' '$5 == 1 {print $2 "\t" $3}'; }
shows() { shown_elements | grep -qF -- "$1"; }

# ---- the panel's update row
wait_for 20 strip_window || { fail "no strip"; exit 1; }
strip=$(strip_window)
sx=$(field "$strip" "Absolute upper-left X:")
sw=$(field "$strip" "Width:")
xdotool mousemove $((sx + sw / 2)) 12 click 1
wait_for 20 shows "Rezavodi $version is available" ||
  fail "the panel shows no update row: $(shown_elements | head -40)"
picture panel
xdotool key Escape
panel_gone() { ! shows "Rezavodi $version is available"; }
wait_for 10 panel_gone || fail "Escape left the panel open"

# ---- the General pane: the check it tells of
open_settings
wait_for 20 logged "settings window built tab=general" || fail "no settings window"
wait_for 20 shows "Last checked " || fail "the General pane tells of no check: $(shown_elements | grep -i check)"
shows "The last check failed" && fail "the General pane reports a failed check"
shows "Check Now…" || fail "no Check Now… button"
shown_elements | grep -F "Last checked" | head -1 | sed 's/^/General pane: /'
if [[ -n "${CORVANE_UPDATE_SHOTS:-}" ]]; then
  # The "Updates" section lies below the fold: scroll the pane for the picture.
  settings=$(xdotool search --onlyvisible --pid "$app" --name '^General$' 2>/dev/null | head -1)
  [[ -n "$settings" ]] && xdotool mousemove --window "$settings" 500 400 click --repeat 15 5
  picture general
fi

untouched "before the install"
# A link planted at the staged file's name: the download replaces it, never
# writes through it.
printf 'not the update\n' >"$home/precious"
mkdir -p "$XDG_CACHE_HOME/Rezavodi/Updates"
ln -s "$home/precious" "$XDG_CACHE_HOME/Rezavodi/Updates/Rezavodi.update"

# ---- a click on the panel's row installs both files, and the application ends
xdotool key Escape
xdotool mousemove $((sx + sw / 2)) 12 click 1
wait_for 20 shows "Rezavodi $version is available" || fail "the panel did not open again"
row=$(shown_elements | grep -F "Rezavodi $version is available" | head -1)
row_at() { /usr/bin/python3 "$control" Rezavodi "${row%%$'\t'*}" "${row#*$'\t'}" >/dev/null; }
wait_for 10 row_at || fail "the update row is not on screen: $row"
read -r rx ry _ < <(/usr/bin/python3 "$control" Rezavodi "${row%%$'\t'*}" "${row#*$'\t'}")
xdotool mousemove "$rx" "$ry" click 1
# Nothing is staged yet: the row asks first, in the update window.
install_button() { /usr/bin/python3 "$control" Rezavodi "push button" "Install Update" >/dev/null; }
wait_for 20 install_button || fail "no update window with an Install Update button"
shows "Rezavodi $version is available." || fail "the update window does not show the version as the panel does"
picture offer
read -r ix iy _ < <(/usr/bin/python3 "$control" Rezavodi "push button" "Install Update")
xdotool mousemove "$ix" "$iy" click 1
wait_for 60 logged "update installed; relaunching" ||
  fail "the click installed nothing: $(grep -i update "$log" | tail -5)"
app_gone() { ! kill -0 "$app" 2>/dev/null; }
wait_for 20 app_gone || fail "the application did not end after the install"
if app_gone; then
  wait "$app"
  status=$?
  app=
  [[ $status == 0 ]] || fail "the application ended with status $status"
fi
[[ "$(cat "$home/program")" == "the new program, build 900000" ]] || fail "the program file was not replaced"
[[ "$(cat "$home/module")" == "the new interface module, build 900000" ]] || fail "the interface module was not replaced"
[[ "$(cat "$home/precious")" == "not the update" ]] || fail "the staged archive was written through the planted link"
[[ "$(stat -c %a "$home/program") $(stat -c %a "$home/module")" == "755 644" ]] ||
  fail "the files' modes changed: $(stat -c '%n %a' "$home/program" "$home/module")"

((failures == 0)) && echo "update session: all checks passed"
((failures == 0))
