#!/usr/bin/env bash
# Configures the clang tree in which the core library is compiled once with
# AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzer's coverage hooks:
# its tests and its libFuzzer targets both link the same libraries.
# Usage: sanitizer-tree.sh <dir>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
# -O1 with line tables: what the sanitizers' reports need, at a fraction of a
# full debug build's compile time. Assertions stay on. clang knows no
# -Wshadow=local (a GCC spelling in the shared warning list).
CXX=clang++-14 cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -Wno-unknown-warning-option" \
  -DREZAVODI_SANITIZE=ON -DREZAVODI_BUILD_UI=OFF -DREZAVODI_BUILD_TESTS=ON -DREZAVODI_BUILD_FUZZ=ON \
  -DREZAVODI_TESTS_PER_PROGRAM="${REZAVODI_TESTS_PER_PROGRAM:-OFF}" >/dev/null
