#!/usr/bin/env bash
# A private PostgreSQL server for tests and local runs: a cluster made by initdb in a fresh
# temporary folder, reached only through a Unix socket in that folder (no network listener, so no
# password is ever needed), run as an unprivileged user when called as root.
#
#   scripts/local-postgres.sh start STATE_FILE [--fast]   writes the connection string to STATE_FILE
#   scripts/local-postgres.sh stop STATE_FILE              stops the server and removes its folder
#   scripts/local-postgres.sh halt|resume STATE_FILE       stops the server keeping its data, starts it again
#
# --fast gives up durability (fsync off) for speed: a test cluster is thrown away anyway.
set -euo pipefail

command=${1:?start or stop}
state=${2:?state file}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bin" ] || { echo "PostgreSQL server binaries not found (Debian package postgresql)" >&2; exit 1; }

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  id -u "$owner" >/dev/null 2>&1 || owner=nobody
  as_owner=(runuser -u "$owner" --)
fi

case "$command" in
  start)
    if [ -f "$state.folder" ]; then "$0" stop "$state" || true; fi
    folder=$(mktemp -d /tmp/korvel-postgres.XXXXXX)
    chmod 755 "$folder"
    [ ${#as_owner[@]} -eq 0 ] || chown "$owner" "$folder"
    "${as_owner[@]}" "$bin/initdb" -D "$folder/data" -U korvel --auth=trust -E UTF8 --no-sync >"$folder/initdb.log" 2>&1 ||
      { cat "$folder/initdb.log" >&2; exit 1; }
    options="-k $folder -c listen_addresses= -p 5432 -c max_connections=200"
    [ "${3:-}" = "--fast" ] && options="$options -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    echo "$options" >"$folder/options"
    "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -o "$options" -w -t 30 start >/dev/null ||
      { cat "$folder/server.log" >&2; exit 1; }
    echo "$folder" >"$state.folder"
    echo "postgresql:///postgres?host=$folder&port=5432&user=korvel" >"$state"
    ;;
  halt)
    folder=$(cat "$state.folder")
    "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -m fast -w -t 30 stop >/dev/null
    ;;
  resume)
    folder=$(cat "$state.folder")
    "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -o "$(cat "$folder/options")" -w -t 30 start >/dev/null
    ;;
  stop)
    [ -f "$state.folder" ] || exit 0
    folder=$(cat "$state.folder")
    "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -m fast -w -t 30 stop >/dev/null 2>&1 || true
    rm -rf "$folder" "$state" "$state.folder"
    ;;
  *)
    echo "usage: $0 start|stop|halt|resume STATE_FILE [--fast]" >&2
    exit 2
    ;;
esac
