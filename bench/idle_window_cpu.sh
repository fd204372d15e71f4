#!/usr/bin/env bash
# How much of one core the game uses while its meta menu sits idle in a window: a returning player
# (privacy accepted, tutorial done) on a virtual display, measured over 10 s once the menu shows.
#   bench/idle_window_cpu.sh [path/to/quellmark] [WxH] [the game's typed arguments ...]
# e.g. `-GameViewFactoryName EngineGameViewFactory` for the framework's default menus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh xvfb x11-utils
game=${1:-build/release/programs/quellmark}
size=${2:-1080x1920}
shift $(( $# < 2 ? $# : 2 ))
seconds=10
# The game's menu shows its board window; the framework's shows its own meta menu.
ready="Show IQmMetaMergeWindow|Show IFooterFrame"

data=$(mktemp -d)
log="$data/game.log"
xvfb=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$data"
}
trap cleanup EXIT

# A first start without a view makes the player and takes the consent; the tutorial is marked done
# so that the menu, not the intro, is on screen.
"$game" --headless --frames 600 --data "$data" > "$data/first.log" 2>&1
python3 - "$data/preferences.json" <<'EOF'
import json, sys
path = sys.argv[1]
preferences = json.load(open(path))
preferences["ftuecompleted"] = 1
preferences["tutorialcompleted"] = 1
json.dump(preferences, open(path, "w"), indent=2)
EOF

display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 1200x2000x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do
    DISPLAY=$display xdpyinfo > /dev/null 2>&1 && break || sleep 0.1
done

DISPLAY=$display SDL_VIDEODRIVER=x11 "$game" --data "$data" --size "$size" "$@" > "$log" 2>&1 &
game_pid=$!
for _ in $(seq 600); do
    grep -qE "$ready" "$log" && break
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended before its menu showed:"; cat "$log"; exit 1; }
    sleep 0.1
done
grep -qE "$ready" "$log" || { echo "the menu did not show within 60 s"; exit 1; }
sleep 3  # the menu's opening animations end

ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v size="$size" \
    'BEGIN { printf "idle meta menu in a window (%s): %.1f %% of one core over %d s\n", size, 100 * t / hz / s, s }'
