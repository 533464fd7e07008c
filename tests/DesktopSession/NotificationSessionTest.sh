#!/usr/bin/env bash
# Threshold alerts through the session's real notification server: the
# notification cases of the services' test program, inside the desktop session.
exec bash "$(dirname "$0")/run_cases.sh" "${CORVANE_BUILD_DIR:?}/tests/ServicesTests" 'NotificationSessionTest.*'
