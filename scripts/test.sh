#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the normal
# build (GCC) with the interface's and the program's tests, then a clang tree
# where the core library is compiled once under AddressSanitizer and
# UndefinedBehaviorSanitizer for both its tests and its fuzz targets: a short run
# of each fuzz target, then the core library's tests under the sanitizers.
# The interface's tests run offscreen; the desktop-session tier (tests labelled
# DesktopSession) then runs inside scripts/desktop-session.sh, which needs no
# display of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/bootstrap.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# Each test program runs its cases in one process (the session tier excepted):
# several times faster than a process per case.
export REZAVODI_TESTS_PER_PROGRAM=ON

stamp() { echo "== $(date +%T) $*"; }

stamp "build (RelWithDebInfo; the interface and its tests, the program and its tests)"
# The tree and options scripts/run.sh builds the program with, configured every
# time (a few seconds), so that a test folder that appeared is found.
bash scripts/main-tree.sh --configure
stamp "build (clang: the core library under address and undefined-behaviour sanitizers, its tests and fuzz targets)"
bash scripts/sanitizer-tree.sh build/check
cmake --build build/check --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$jobs}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Also for the programs the tests start: glibc keeps what a locale lookup under
# LOCPATH allocated, and a test program that set LOCPATH passes it on.
export LSAN_OPTIONS=suppressions=$root/tests/Support/lsan.supp:print_suppressions=0

stamp "fuzzing (a short run of each target; scripts/fuzz.sh runs them longer by hand)"
# All at once: on a small machine two rounds would double the time.
FUZZ_PARALLEL=$(find fuzz/corpus -mindepth 1 -maxdepth 1 -type d | wc -l) bash scripts/fuzz.sh 20
stamp "tests under sanitizers"
ctest --test-dir build/check --output-on-failure --parallel "$jobs" --timeout 300
stamp "tests"
ctest --test-dir build/main --output-on-failure --parallel "$jobs" --timeout 300 --label-exclude DesktopSession
stamp "desktop-session tests (Xvfb, openbox, private buses, dunst)"
# One at a time: they share the session's screen and notification server.
bash scripts/desktop-session.sh ctest --test-dir build/main --output-on-failure --timeout 300 --label-regex DesktopSession
stamp "done"
