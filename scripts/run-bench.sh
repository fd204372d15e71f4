#!/usr/bin/env bash
# Builds the release preset and runs every benchmark program under bench/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
for b in build/release/bench/*_bench; do
  echo "== $b"
  "$b" "$@"
done
