#!/usr/bin/env bash
# Installs what is missing, builds Rezavodi and runs it with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/bootstrap.sh
bash scripts/build.sh build/main -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"  # the same tree and flags as scripts/test.sh
if [[ -x build/main/Rezavodi/Rezavodi ]]; then
  exec build/main/Rezavodi/Rezavodi "$@"
fi
echo "run.sh: build/main/Rezavodi/Rezavodi was not built" >&2
exit 1
