#!/usr/bin/env bash
# Installs what is missing, builds the backend host (release) and runs the game's backend as a
# service: a local PostgreSQL server whose cluster lives in a data folder that every run reuses
# (reached only through a Unix socket that only its owner may open, no password) and two hosts on
# it, on 127.0.0.1:PORT and PORT+1 (default 8470 and 8471).
#   scripts/run-backend.sh [--data DIR] [--new] [--workers N] [PORT]
#     --data DIR   the data folder (default ${XDG_DATA_HOME:-~/.local/share}/quellmark-backend;
#                  run by root, /var/lib/quellmark-backend)
#     --new        makes the database where the data folder holds none; never over one that does
#     --workers N  worker processes per host (default: the host's own)
# The server interface's key is KORVEL_BACKEND_DEVELOPER_SECRET_KEY when it is set; otherwise the
# one kept in DIR/server-key (made on the first run, readable by this user alone), whose path the
# script prints. Ctrl-C stops the hosts and the server and keeps the database. A host that cannot
# start, or that ends while the other runs, stops the service with its reason.
# QUELLMARK_BACKEND names a host program already built, to run instead of building one.
# A game connects with: build/release/programs/quellmark --backend http://127.0.0.1:8470
set -euo pipefail
cd "$(dirname "$0")/.."
data=${XDG_DATA_HOME:-$HOME/.local/share}/quellmark-backend
# Run by root, the database server runs as another user, who must reach the folder.
[ "$(id -u)" -ne 0 ] || data=/var/lib/quellmark-backend
new=()
workers=()
port=8470
while [ $# -gt 0 ]; do
  case "$1" in
    --data) data=${2:?--data needs a folder}; shift 2 ;;
    --new) new=(--new); shift ;;
    --workers) workers=(--workers "${2:?--workers needs a count}"); shift 2 ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "run-backend.sh: unknown option $1" >&2; exit 2 ;;
    *) port=$1; shift ;;
  esac
done
[[ "$port" =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65534 ] ||
  { echo "run-backend.sh: the port must be a number from 1 to 65534" >&2; exit 2; }

program=${QUELLMARK_BACKEND:-}
if [ -z "$program" ]; then
  scripts/install-deps.sh
  cmake --preset release -DKORVEL_UNITY_BUILD="${KORVEL_UNITY_BUILD:-ON}" >/dev/null
  cmake --build --preset release -j "$(nproc)" --target quellmark-backend quellmark
  program=build/release/programs/quellmark-backend
fi

# The data folder holds the key: this user's alone.
(umask 077 && mkdir -p "$data")
# Root's database server runs as another user, who needs only to pass through.
[ "$(id -u)" -ne 0 ] || chmod 711 "$data"
data=$(cd "$data" && pwd)
run=$data/run
mkdir -p "$run"
state=$run/postgres.url
hosts=()
cleanup() {
  for pid in ${hosts[@]+"${hosts[@]}"}; do kill "$pid" 2>/dev/null || true; done
  for pid in ${hosts[@]+"${hosts[@]}"}; do wait "$pid" 2>/dev/null || true; done
  scripts/local-postgres.sh close "$state"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
scripts/local-postgres.sh open "$state" "$data" ${new[@]+"${new[@]}"}

if [ -n "${KORVEL_BACKEND_DEVELOPER_SECRET_KEY:-}" ]; then
  echo "The server key is the one in KORVEL_BACKEND_DEVELOPER_SECRET_KEY."
else
  key=$data/server-key
  if [ ! -s "$key" ]; then
    # Made unreadable to others before the key is in it.
    (umask 077 && od -An -N24 -tx1 /dev/urandom | tr -d ' \n' >"$key.new" && mv "$key.new" "$key")
  fi
  chmod 600 "$key"
  KORVEL_BACKEND_DEVELOPER_SECRET_KEY=$(cat "$key")
  export KORVEL_BACKEND_DEVELOPER_SECRET_KEY
  echo "The server key is in $key (readable by $(id -un) alone)."
fi

ports=("$port" $((port + 1)))
for p in "${ports[@]}"; do
  : >"$run/host-$p.out"
  : >"$run/host-$p.log"
  "$program" --database "$(cat "$state")" --listen "127.0.0.1:$p" ${workers[@]+"${workers[@]}"} \
    >"$run/host-$p.out" 2> >(tee "$run/host-$p.log" >&2) &
  hosts+=($!)
done

# Why the host on port $1 ended, from its own words.
ended() {
  sleep 0.2
  echo "run-backend.sh: the host on 127.0.0.1:$1 $2; stopping the service" >&2
  tail -n 5 "$run/host-$1.log" | sed 's/^/  /' >&2
  exit 1
}
for i in "${!hosts[@]}"; do
  waited=0
  until grep -q "listening on" "$run/host-${ports[$i]}.out"; do
    kill -0 "${hosts[$i]}" 2>/dev/null || ended "${ports[$i]}" "could not start"
    waited=$((waited + 1))
    [ "$waited" -lt 1200 ] || ended "${ports[$i]}" "did not listen within two minutes"
    sleep 0.1
  done
done
echo "Two backend hosts on one database, kept in $data. Start a game against either:"
echo "  build/release/programs/quellmark --backend http://127.0.0.1:$port"

# Until a stop signal, or until a host ends: then the other goes too.
set +e
wait -n "${hosts[@]}"
status=$?
set -e
for i in "${!hosts[@]}"; do
  if ! kill -0 "${hosts[$i]}" 2>/dev/null; then
    ended "${ports[$i]}" "ended (exit status $status)"
  fi
done
exit 1
