#!/usr/bin/env bash
# Builds the release preset and runs every benchmark program under bench/.
#   --brief   each benchmark once, briefly (as CI runs them): shows they build and run, no figures.
# Other arguments go to every benchmark program (e.g. --benchmark_filter=Json).
set -euo pipefail
cd "$(dirname "$0")/.."
args=()
for arg in "$@"; do
  if [[ "$arg" == --brief ]]; then
    export KORVEL_BENCH_BRIEF=1
    args+=(--benchmark_min_time=0.001)
  else
    args+=("$arg")
  fi
done
# The resident-memory benchmark draws in a window on a virtual display of its own.
scripts/install-deps.sh xvfb
cmake --preset release -DKORVEL_UNITY_BUILD="${KORVEL_UNITY_BUILD:-ON}" >/dev/null
cmake --build --preset release -j "$(nproc)"
for b in build/release/bench/*_bench; do
  echo "== $b"
  "$b" ${args[@]+"${args[@]}"}
done
