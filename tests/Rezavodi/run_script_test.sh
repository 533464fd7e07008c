#!/usr/bin/env bash
# The run command works in the folder it was started from: scripts/run.sh starts
# the program there with its arguments untouched, and the render command writes
# its default folder and a relative --out there, not into the clone.
# Usage: run_script_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source=${1:?source directory}
program=$(realpath "${2:?program}")
work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-run-script.XXXXXX")
trap 'rm -rf "$work"' EXIT
work=$(cd "$work" && pwd -P)
status=0
fail() { echo "FAILED: $*"; status=1; }

# scripts/run.sh in a clone of its own, where every other script, cmake and ninja
# do nothing (nothing is installed or built here) and the "program" writes down
# the folder it runs in and its arguments, one a line.
clone=$work/clone
mkdir -p "$clone/scripts" "$clone/build/main/Rezavodi" "$work/bin" "$work/elsewhere"
cp "$source/scripts/run.sh" "$clone/scripts/run.sh"
for script in "$source"/scripts/*.sh; do
  name=${script##*/}
  [[ "$name" == run.sh ]] || printf '#!/usr/bin/env bash\nexit 0\n' >"$clone/scripts/$name"
done
for tool in cmake ninja; do printf '#!/usr/bin/env bash\nexit 0\n' >"$work/bin/$tool"; chmod +x "$work/bin/$tool"; done
cat >"$clone/build/main/Rezavodi/Rezavodi" <<'PROGRAM'
#!/usr/bin/env bash
{ pwd -P; printf '%s\n' "$@"; } >"$RUN_SCRIPT_TEST_RECORD"
PROGRAM
chmod +x "$clone/build/main/Rezavodi/Rezavodi"

for call in ../clone/scripts/run.sh "$clone/scripts/run.sh"; do
  rm -f "$work/record"
  (cd "$work/elsewhere" && PATH=$work/bin:$PATH RUN_SCRIPT_TEST_RECORD=$work/record \
    bash "$call" --render --out shots '' 'two words' >/dev/null 2>&1) || fail "$call ended with status $?"
  expected=$(printf '%s\n' "$work/elsewhere" --render --out shots '' 'two words')
  recorded=$(cat "$work/record" 2>/dev/null || echo "(the program did not run)")
  [[ "$recorded" == "$expected" ]] || fail "$call ran the program as:"$'\n'"$recorded"$'\n'"instead of:"$'\n'"$expected"
done

# The real program, from another folder: the default render/ and a relative --out.
cd "$work/elsewhere"
picture=menu-bar-underLoad-light@1x.png
for out in render shots; do
  arguments=(--render menuBar --scenario underLoad --light --scale 1)
  [[ "$out" == render ]] || arguments+=(--out "$out")
  "$program" "${arguments[@]}" >/dev/null || fail "${arguments[*]} ended with status $?"
  [[ -s "$work/elsewhere/$out/$picture" ]] || fail "${arguments[*]} wrote no $out/$picture in the working folder"
done
((status == 0)) && echo "run script: all checks passed"
exit "$status"
