#!/usr/bin/env bash
# The status strip and its items on the session's real X server and window
# manager: the session cases of the menu bar's test program, inside the desktop
# session.
exec bash "$(dirname "$0")/run_cases.sh" "${CORVANE_BUILD_DIR:?}/tests/MenuBarTests" 'StatusStripSession.*'
