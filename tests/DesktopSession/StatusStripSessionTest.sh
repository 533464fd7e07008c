#!/usr/bin/env bash
# The status strip and its items on the session's real X server and window
# manager: runs the session cases of the menu bar's test program inside the
# desktop session.
set -euo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/tests/MenuBarTests
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }
exec "$program" --gtest_filter='StatusStripSession.*' 2>&1
