#!/usr/bin/env bash
# Installs what is missing, builds the dev preset (ASan + UBSan) and runs every test. The sources are
# compiled in batches, which is faster for a whole build; KORVEL_UNITY_BUILD=OFF compiles file by file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev -DKORVEL_UNITY_BUILD="${KORVEL_UNITY_BUILD:-ON}" >/dev/null
cmake --build --preset dev -j "$(nproc)"
ctest --preset dev "$@"
