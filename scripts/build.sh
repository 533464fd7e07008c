#!/usr/bin/env bash
# Configures one build tree when it is new or was configured with other options,
# and builds it. Usage: build.sh <dir> [--configure] [--target NAME]… [cmake options…]
# Without --target, everything builds. Once configured, the build itself runs
# CMake again when a CMake file changed or a source was added or removed;
# --configure configures anyway, which also finds a folder that appeared (a new
# test program's, say), which no CMake file names.
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of compile jobs (default: one per
# processor).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
targets=()
configure=0
while true; do
  case ${1:-} in
    --target) targets+=("$2"); shift 2 ;;
    --configure) configure=1; shift ;;
    *) break ;;
  esac
done
[[ "$dir" = /* ]] || dir=$root/$dir

# The options this tree was last configured with, one a line.
wanted=$(printf '%s\n' "$@")
stamp=$dir/rezavodi-configure-options
if ((configure)) || [[ ! -f "$dir/build.ninja" || ! -f "$stamp" || "$(<"$stamp")" != "$wanted" ]]; then
  rm -f "$stamp"
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  printf '%s\n' "$wanted" >"$stamp"
fi
# Ninja directly: the same build as `cmake --build`, without a CMake process
# started first, which a start that finds nothing to build would mostly wait for.
cd "$dir"
exec ninja -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
