#!/usr/bin/env bash
# Runs the session cases of one test program, each in a process of its own, so a
# case that crashes cannot hide the others' results. A failed case's whole output,
# its window-log lines among it, is printed under its name; the last line counts
# the cases and names those that failed.
# Usage: run_cases.sh PROGRAM GTEST_FILTER   (exit status 77: outside the session)
set -uo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${1:?program} filter=${2:?filter}
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }

# "Suite." on a line of its own, then "  Case" lines (a parameter comment may follow).
mapfile -t cases < <("$program" --gtest_list_tests --gtest_filter="$filter" |
  awk '/^[^ ]/ { suite = $1 } /^  [^ ]/ { print suite $1 }')
if ((${#cases[@]} == 0)); then
  echo "no case of $program matches $filter" >&2
  exit 1
fi

output=$(mktemp "${TMPDIR:-/tmp}/corvane-case.XXXXXX")
trap 'rm -f "$output"' EXIT
passed=0 skipped=0 failed=()
for case in "${cases[@]}"; do
  CORVANE_WINDOW_LOG=1 "$program" --gtest_filter="$case" >"$output" 2>&1
  status=$?
  if ((status == 0)) && grep -q '^\[  SKIPPED \] 1 test' "$output"; then
    skipped=$((skipped + 1))
    echo "skipped: $case"
  elif ((status == 0)) && grep -q '^\[  PASSED  \] 1 test' "$output"; then
    passed=$((passed + 1))
    echo "passed:  $case"
  else
    failed+=("$case")
    echo "======== FAILED: $case (status $status)"
    cat "$output"
    echo "======== end of $case"
  fi
done
echo "$program: ${#cases[@]} cases: $passed passed, ${#failed[@]} failed, $skipped skipped${failed:+ (failed: ${failed[*]})}"
((${#failed[@]} == 0))
