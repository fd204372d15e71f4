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
#
# A server whose cluster outlives it, for a service (durable; its socket in a temporary folder that
# only the cluster's owner may enter, since it takes no password):
#   scripts/local-postgres.sh open STATE_FILE DIR [--new]   starts the cluster kept in DIR/cluster;
#                                                           --new makes it where DIR holds none
#   scripts/local-postgres.sh close STATE_FILE              stops it, keeping the cluster
set -euo pipefail

command=${1:?start, stop, open or close}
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
  open)
    data=${3:?data folder}
    mkdir -p "$data"
    data=$(cd "$data" && pwd)
    cluster=$data/cluster
    if [ ${#as_owner[@]} -gt 0 ] && ! "${as_owner[@]}" test -x "$data"; then
      echo "the database server runs as $owner, who cannot reach $data: choose a folder it can reach" >&2
      exit 1
    fi
    if [ -f "$cluster/PG_VERSION" ]; then
      if [ "${4:-}" = --new ]; then
        echo "$data already holds a database; --new makes one only where there is none" >&2
        exit 1
      fi
    elif [ "${4:-}" = --new ]; then
      if [ -e "$cluster" ] && [ -n "$(ls -A "$cluster")" ]; then
        echo "$cluster is not empty and holds no database" >&2
        exit 1
      fi
      mkdir -p "$cluster"
      chmod 700 "$cluster"
      [ ${#as_owner[@]} -eq 0 ] || { chmod 711 "$data"; chown "$owner" "$cluster"; }
      "${as_owner[@]}" "$bin/initdb" -D "$cluster" -U korvel --auth=trust -E UTF8 >"$data/initdb.log" 2>&1 ||
        { cat "$data/initdb.log" >&2; exit 1; }
    else
      echo "$data holds no database; --new makes one there" >&2
      exit 1
    fi
    # A server left running by a run that was killed is stopped first: its socket went with it.
    if "${as_owner[@]}" "$bin/pg_ctl" -D "$cluster" status >/dev/null 2>&1; then
      "${as_owner[@]}" "$bin/pg_ctl" -D "$cluster" -m fast -w -t 60 stop >/dev/null
    fi
    socket=$(mktemp -d /tmp/korvel-postgres-socket.XXXXXX)
    chmod 700 "$socket"
    log=$data/server.log
    touch "$log"
    [ ${#as_owner[@]} -eq 0 ] || chown "$owner" "$socket" "$log"
    options="-k $socket -c unix_socket_permissions=0700 -c listen_addresses= -p 5432 -c max_connections=200"
    "${as_owner[@]}" "$bin/pg_ctl" -D "$cluster" -l "$log" -o "$options" -w -t 60 start >/dev/null ||
      { rm -rf "$socket"; tail -n 20 "$log" >&2; exit 1; }
    echo "$cluster" >"$state.cluster"
    echo "$socket" >"$state.socket"
    echo "postgresql:///postgres?host=$socket&port=5432&user=korvel" >"$state"
    ;;
  close)
    [ -f "$state.cluster" ] || exit 0
    "${as_owner[@]}" "$bin/pg_ctl" -D "$(cat "$state.cluster")" -m fast -w -t 60 stop >/dev/null 2>&1 || true
    rm -rf "$(cat "$state.socket")"
    rm -f "$state" "$state.cluster" "$state.socket"
    ;;
  stop)
    [ -f "$state.folder" ] || exit 0
    folder=$(cat "$state.folder")
    "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -m fast -w -t 30 stop >/dev/null 2>&1 || true
    rm -rf "$folder" "$state" "$state.folder"
    ;;
  *)
    echo "usage: $0 start|stop|halt|resume STATE_FILE [--fast] | open STATE_FILE DIR [--new] | close STATE_FILE" >&2
    exit 2
    ;;
esac
