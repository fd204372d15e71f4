#!/usr/bin/env bash
# Installs what is missing, builds the backend host (release) and runs the game's backend as a
# service: a local PostgreSQL server (made by initdb in a folder of its own, reached only through a
# Unix socket there, no password) and two hosts on it, on 127.0.0.1:8470 and 127.0.0.1:8471.
# Ctrl-C stops the hosts and the server; the database goes with it.
#   scripts/run-backend.sh [FIRST_PORT]
# A game connects with: build/release/programs/quellmark --backend http://127.0.0.1:8470
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8470}
scripts/install-deps.sh
cmake --preset release -DKORVEL_UNITY_BUILD="${KORVEL_UNITY_BUILD:-ON}" >/dev/null
cmake --build --preset release -j "$(nproc)" --target quellmark-backend quellmark
state=build/release/backend-postgres.url
scripts/local-postgres.sh start "$state"
# The server interface's credential: the environment's, else one made for this run.
export KORVEL_BACKEND_DEVELOPER_SECRET_KEY=${KORVEL_BACKEND_DEVELOPER_SECRET_KEY:-$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')}
hosts=()
cleanup() {
  for pid in "${hosts[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${hosts[@]}"; do wait "$pid" 2>/dev/null || true; done
  scripts/local-postgres.sh stop "$state"
}
trap cleanup EXIT
trap 'exit 0' INT TERM
for p in "$port" $((port + 1)); do
  build/release/programs/quellmark-backend --database "$(cat "$state")" --listen "127.0.0.1:$p" &
  hosts+=($!)
done
echo "Two backend hosts on one database. Start a game against either:"
echo "  build/release/programs/quellmark --backend http://127.0.0.1:$port"
wait
