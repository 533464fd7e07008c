#!/usr/bin/env bash
# Installs what is missing, builds the sampling benchmarks in Release (-O2) in
# build/bench and runs them. Arguments go to the benchmark program, e.g.
# scripts/bench.sh --benchmark_filter=Pass --benchmark_repetitions=5
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/bootstrap.sh
cmake -S "$root" -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DREZAVODI_BUILD_UI=OFF -DREZAVODI_BUILD_BENCH=ON >/dev/null
cmake --build build/bench --target SamplingBench --parallel "$(nproc)"
exec build/bench/bench/SamplingBench "$@"
