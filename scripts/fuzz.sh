#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/check and runs each of them for a
# fixed time, a few at once, starting from the seeds in fuzz/corpus/<target>.
#
# Usage: scripts/fuzz.sh [seconds per target, default 600] [target…]
#   FUZZ_PARALLEL   targets run at the same time (default 4)
#   FUZZ_BUILD_DIR  the build tree (default build/check)
# New inputs go to <build>/corpus/<target>, anything found to
# <build>/artifacts/<target>/ and the output to <build>/logs/<target>.log.
# The status is 0 only when every target ran its time without finding anything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seconds=${1:-600}
shift || true
parallel=${FUZZ_PARALLEL:-4}
dir=${FUZZ_BUILD_DIR:-build/check}

# The tree is the one scripts/test.sh runs the core library's tests in under the
# same sanitizers (scripts/sanitizer-tree.sh); here only the fuzz targets build.
bash scripts/sanitizer-tree.sh "$dir"
targets=("$@")
if ((${#targets[@]} == 0)); then
  mapfile -t targets < <(cd fuzz/corpus && ls -d -- */ | tr -d /)
fi
cmake --build "$dir" --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run() {
  local name=$1
  mkdir -p "$dir/corpus/$name" "$dir/artifacts/$name" "$dir/logs"
  # The first folder takes the new inputs; the seeds in the repository stay as they are.
  "$dir/fuzz/fuzz_$name" "$dir/corpus/$name" "fuzz/corpus/$name" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$name/" >"$dir/logs/$name.log" 2>&1
}

failed=()
pids=()
names=()
wait_one() {
  local pid=${pids[0]} name=${names[0]}
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  if wait "$pid"; then
    echo "fuzz: $name: $(grep -E '^Done [0-9]+ runs' "$dir/logs/$name.log" || echo 'done')"
  else
    echo "fuzz: $name FAILED; input in $dir/artifacts/$name/, end of $dir/logs/$name.log:"
    tail -n 40 "$dir/logs/$name.log"
    failed+=("$name")
  fi
}
for name in "${targets[@]}"; do
  ((${#pids[@]} < parallel)) || wait_one
  run "$name" &
  pids+=($!)
  names+=("$name")
done
while ((${#pids[@]} > 0)); do wait_one; done

if ((${#failed[@]} > 0)); then
  echo "fuzz: found something in: ${failed[*]}"
  exit 1
fi
