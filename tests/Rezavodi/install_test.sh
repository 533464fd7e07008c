#!/usr/bin/env bash
# Installs the build into prefixes a user could choose, one plain and one with a
# space, quotes, a dollar sign and a percent sign, and checks what a desktop's
# launcher reads: the program, the icon, and a desktop entry that validates and
# whose Exec names the installed program exactly once its quoting is undone.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=${1:?build directory}
work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
command -v desktop-file-validate >/dev/null || { echo "desktop-file-validate is missing (scripts/bootstrap.sh installs it)"; exit 1; }

# The Exec value read back as a launcher does: the string's backslashes first,
# then the quoted argument, then the doubled percent signs.
exec_program() {
  /usr/bin/python3 - "$1" <<'PY'
import sys
value = sys.argv[1]
out, i = [], 0
while i < len(value):  # string escapes
    if value[i] == "\\" and i + 1 < len(value):
        out.append({"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(value[i + 1], "\\" + value[i + 1]))
        i += 2
    else:
        out.append(value[i]); i += 1
value = "".join(out)
if value.startswith('"'):
    arg, i = [], 1
    while value[i] != '"':
        if value[i] == "\\" and value[i + 1] in '"`$\\':
            arg.append(value[i + 1]); i += 2
        else:
            arg.append(value[i]); i += 1
    assert i == len(value) - 1, "one argument"
    value = "".join(arg)
else:
    assert " " not in value, "one argument"
print(value.replace("%%", "%"), end="")
PY
}

status=0
for prefix in "$work/plain" "$work/my apps \"it's\" \$HOME 100%"; do
  cmake --install "$build" --prefix "$prefix" >/dev/null
  entry=$prefix/share/applications/rezavodi.desktop
  program=$prefix/bin/Rezavodi
  if [[ ! -x "$program" ]]; then echo "FAILED: no program at $program"; status=1; continue; fi
  if ! desktop-file-validate "$entry"; then echo "FAILED: $entry does not validate"; status=1; fi
  value=$(sed -n 's/^Exec=//p' "$entry")
  read_back=$(exec_program "$value")
  if [[ "$read_back" != "$program" ]]; then
    echo "FAILED: Exec=$value reads back as '$read_back', not '$program'"
    status=1
  fi
  grep -qx 'Icon=rezavodi' "$entry" || { echo "FAILED: no icon name"; status=1; }
  grep -qx 'NoDisplay=false' "$entry" || { echo "FAILED: hidden from the launcher"; status=1; }
  for icon in scalable/apps/rezavodi.svg 256x256/apps/rezavodi.png; do
    [[ -s "$prefix/share/icons/hicolor/$icon" ]] || { echo "FAILED: no icon $icon"; status=1; }
  done
  # The installed program runs from there.
  "$program" --help >/dev/null || { echo "FAILED: the installed program does not run"; status=1; }
  # It finds its interface module where the installation put it: the render
  # command answers (here refusing a scale of 0) instead of saying it is missing.
  answer=$("$program" --render --scale 0 2>&1 >/dev/null) && code=0 || code=$?
  if [[ "$code" != 2 || "$answer" != "--scale wants a number in 0...8" ]]; then
    echo "FAILED: the installed program's render command said ($code): $answer"
    status=1
  fi
done
((status == 0)) && echo "install: all checks passed"
exit "$status"
