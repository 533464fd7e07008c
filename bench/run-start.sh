#!/usr/bin/env bash
# How long a later `scripts/run.sh` takes to reach the program's status strip when
# nothing changed (the same packages wanted, the same sources): runs scripts/run.sh
# once so that everything is installed and built, then, in a desktop session of its
# own (scripts/desktop-session.sh), starts it again and again and stamps the
# window log's "status strip shown", with each step of the script timed on its own
# too. Arguments go to bench/run_start.py, e.g. bench/run-start.sh --starts 5
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The first start: installs and builds whatever is missing, then only asks for help.
bash "$root/scripts/run.sh" --help >/dev/null
exec bash "$root/scripts/desktop-session.sh" /usr/bin/python3 "$root/bench/run_start.py" --root "$root" "$@"
