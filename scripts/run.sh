#!/usr/bin/env bash
# Installs what is missing, builds the program and its interface module (only
# those; scripts/test.sh builds the rest) and runs the program with the given
# arguments, in the folder it was started from, so relative paths such as
# `--render --out shots` mean what they mean there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$root/build/main/Rezavodi/Rezavodi
bash "$root/scripts/bootstrap.sh" run
if [[ ! -x "$program" ]]; then
  echo "run.sh: the first build compiles the program and its interface module into build/main." \
    "This takes a while: about 12 minutes with four compile jobs on a busy 8-processor machine," \
    "longer with fewer; the [n/N] lines show how far it is. Later starts rebuild only what changed." >&2
fi
bash "$root/scripts/main-tree.sh" --target Rezavodi --target rezavodi-interface
if [[ -x "$program" ]]; then
  exec "$program" "$@"
fi
echo "run.sh: $program was not built" >&2
exit 1
