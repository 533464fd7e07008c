#!/usr/bin/env bash
# The drop-down panel on the session's real desktop: runs the session cases of the
# panel's test program inside the desktop session.
set -euo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/tests/PanelTests
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }
exec "$program" --gtest_filter='PanelSession.*' 2>&1
