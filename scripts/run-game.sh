#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release -DKORVEL_UNITY_BUILD="${KORVEL_UNITY_BUILD:-ON}" >/dev/null
cmake --build --preset release -j "$(nproc)" --target quellmark
# Without a display the game draws offscreen for 600 frames and leaves a screenshot of its last one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  exec build/release/programs/quellmark --frames 600 --screenshot build/release/quellmark.png
fi
exec build/release/programs/quellmark "$@"
