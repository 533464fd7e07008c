#!/usr/bin/env bash
# Threshold alerts through the session's real notification server: runs the
# notification cases of the services' test program inside the desktop session.
set -euo pipefail
[[ "${CORVANE_DESKTOP_SESSION:-}" == 1 ]] || exit 77
program=${CORVANE_BUILD_DIR:?}/tests/ServicesTests
[[ -x "$program" ]] || { echo "missing $program" >&2; exit 1; }
exec "$program" --gtest_filter='NotificationSessionTest.*' 2>&1
