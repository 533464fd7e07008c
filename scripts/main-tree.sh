#!/usr/bin/env bash
# Configures and builds build/main, the tree scripts/run.sh starts the program
# from and scripts/test.sh runs the interface's and the program's tests in. Both
# configure it with these options, so neither makes the other configure again or
# rebuild: the run command builds only the program and its interface module, the
# test command everything else.
# Usage: main-tree.sh [--configure] [--target NAME]… (see scripts/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Line tables (-g1) are all a failing test's stack trace needs, and they keep the
# builds noticeably cheaper than full debug information. The core library's own
# tests build and run in the sanitizer tree (scripts/sanitizer-tree.sh), where
# they check more; each test program runs its cases in one process (the
# desktop-session tier excepted), several times faster than a process per case.
exec bash "$root/scripts/build.sh" "$root/build/main" "$@" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DREZAVODI_BUILD_CORE_TESTS=OFF -DREZAVODI_TESTS_PER_PROGRAM=ON
