#!/usr/bin/env bash
# Configures one build tree when it is new or was configured with other options,
# and builds it. Usage: build.sh <dir> [--target NAME]… [cmake options…]
# Without --target, everything builds. Once configured, the build itself runs
# CMake again when a CMake file changed or a source was added or removed.
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of compile jobs (default: one per
# processor).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
targets=()
while [[ "${1:-}" == --target ]]; do targets+=("$2"); shift 2; done
[[ "$dir" = /* ]] || dir=$root/$dir

# The options this tree was last configured with, one a line.
wanted=$(printf '%s\n' "$@")
stamp=$dir/rezavodi-configure-options
if [[ ! -f "$dir/build.ninja" || ! -f "$stamp" || "$(<"$stamp")" != "$wanted" ]]; then
  rm -f "$stamp"
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  printf '%s\n' "$wanted" >"$stamp"
fi
# Ninja directly: the same build as `cmake --build`, without a CMake process
# started first, which a start that finds nothing to build would mostly wait for.
cd "$dir"
exec ninja -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
