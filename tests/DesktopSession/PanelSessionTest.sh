#!/usr/bin/env bash
# The drop-down panel on the session's real desktop: the session cases of the
# panel's test program, inside the desktop session.
exec bash "$(dirname "$0")/run_cases.sh" "${CORVANE_BUILD_DIR:?}/tests/PanelTests" 'PanelSession.*'
