#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game. KORVEL_PRESET=dev runs
# the sanitized dev build instead, whose leak check skips what system libraries keep.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
preset="${KORVEL_PRESET:-release}"
case "$preset" in
  release) ;;
  dev) export LSAN_OPTIONS="suppressions=$PWD/tests/support/leak_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}" ;;
  *) echo "run-game.sh: KORVEL_PRESET is release or dev, not $preset" >&2; exit 2 ;;
esac
cmake --preset "$preset" -DKORVEL_UNITY_BUILD="${KORVEL_UNITY_BUILD:-ON}" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target quellmark
# Without a display the game draws offscreen for 600 frames and leaves a screenshot of its last one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  exec "build/$preset/programs/quellmark" --frames 600 --screenshot "build/$preset/quellmark.png"
fi
exec "build/$preset/programs/quellmark" "$@"
