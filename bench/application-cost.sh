#!/usr/bin/env bash
# What the running application costs next to conky: installs what is missing,
# builds the program with the flags of scripts/run.sh (in build/cost, with the
# benchmarks' baseline program) and runs bench/application_cost.py in a desktop
# session of its own. Arguments go to application_cost.py, e.g.
# bench/application-cost.sh --seconds 30 --rounds 1 --json /tmp/cost.json
# bench/application-cost.sh --accessibility --cpus 2,3   # also with a screen reader, pinned
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/bootstrap.sh
bash scripts/build.sh build/cost -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DREZAVODI_BUILD_TESTS=OFF -DREZAVODI_BUILD_BENCH=ON
exec bash scripts/desktop-session.sh /usr/bin/python3 bench/application_cost.py \
  --program "$root/build/cost/Rezavodi/Rezavodi" --baseline "$root/build/cost/bench/CoreStartupBaseline" "$@"
