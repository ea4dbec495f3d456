# A private PostgreSQL server for the tests of the server store. Sourced by
# scripts/with-services (and by bench/run). It runs from its own folder under
# a temp dir, as an unprivileged user (zentilpg, made when missing, when we
# run as root), listens only on 127.0.0.1 on a free port and asks for a
# password made up for this run. Exports ZENTIL_TEST_PG, the connection
# string of its database "zentil"; the tests make a schema of their own in it.
# When the server cannot run here it says why on stderr and exports
# ZENTIL_TEST_PG_SKIP with the reason instead; the server tests then skip.
# It installs nothing (scripts/install-deps does).

zentil_pg_skip() {
  echo "postgres.sh: $1; the PostgreSQL tests skip" >&2
  export ZENTIL_TEST_PG_SKIP="$1"
  unset ZENTIL_TEST_PG
}

zentil_pg_start() {
  local bin
  bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  if [ -z "$bin" ] || [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ] || ! command -v psql >/dev/null; then
    zentil_pg_skip "no PostgreSQL server programs (package postgresql)"
    return 0
  fi
  local runas=() owner
  owner="$(id -un)"
  if [ "$(id -u)" -eq 0 ]; then
    # The server refuses to run as root.
    owner=zentilpg
    if ! id -u "$owner" >/dev/null 2>&1 &&
       ! useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$owner" 2>/dev/null; then
      zentil_pg_skip "cannot make the user $owner to run the server"
      return 0
    fi
    runas=(runuser -u "$owner" --)
  fi
  local root
  root="$(mktemp -d /tmp/zentil-pg.XXXXXX)" || { zentil_pg_skip "no temp folder"; return 0; }
  chmod 755 "$root"
  chown "$owner" "$root"
  stops+=("rm -rf '$root'")

  local password
  password="$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)"
  (umask 077; printf '%s\n' "$password" >"$root/pwfile")
  chown "$owner" "$root/pwfile"
  # The server's programs run in its folder: the caller's may be closed to its user.
  if ! (cd "$root" && "${runas[@]}" "$bin/initdb" -D "$root/data" -U zentil --pwfile="$root/pwfile" --auth=md5 \
       -E UTF8 --locale=C --no-sync) >"$root/initdb.log" 2>&1; then
    zentil_pg_skip "initdb failed ($(tail -n 2 "$root/initdb.log" | tr '\n' ' '))"
    return 0
  fi
  rm -f "$root/pwfile"
  # Only loopback, nothing in the folders of a system server; durability is
  # not what the tests look at, speed is.
  cat >>"$root/data/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = ''
max_connections = 400
fsync = off
synchronous_commit = off
full_page_writes = off
password_encryption = md5
EOF
  local port started="" try
  for try in 1 2 3 4 5 6 7 8; do
    port=$((20000 + (RANDOM * 7 + try * 131) % 40000))
    if (cd "$root" && "${runas[@]}" "$bin/pg_ctl" -D "$root/data" -l "$root/server.log" -w -t 30 -o "-p $port" start) \
         >"$root/pg_ctl.log" 2>&1; then
      started=1
      break
    fi
    grep -q 'in use' "$root/server.log" 2>/dev/null || break
  done
  if [ -z "$started" ]; then
    zentil_pg_skip "the server did not start ($(tail -n 3 "$root/server.log" "$root/pg_ctl.log" 2>/dev/null | tr '\n' ' '))"
    return 0
  fi
  # Stopped before the folder goes (the stops run in order).
  stops=("(cd '$root' && ${runas[*]} '$bin/pg_ctl' -D '$root/data' -m immediate stop) >/dev/null 2>&1" "${stops[@]}")
  # A password stored as md5 keeps each connection cheap; the data set's
  # database belongs to the same user.
  if ! PGPASSWORD="$password" psql -X -q -h 127.0.0.1 -p "$port" -U zentil -d postgres -v ON_ERROR_STOP=1 \
       -c "SET password_encryption = 'md5'" -c "ALTER ROLE zentil PASSWORD '$password'" \
       -c "CREATE DATABASE zentil" >"$root/psql.log" 2>&1; then
    zentil_pg_skip "setting up the database failed ($(tr '\n' ' ' <"$root/psql.log"))"
    return 0
  fi
  export ZENTIL_TEST_PG="host=127.0.0.1 port=$port dbname=zentil user=zentil password=$password sslmode=disable"
  unset ZENTIL_TEST_PG_SKIP
}

zentil_pg_start
unset -f zentil_pg_start zentil_pg_skip
