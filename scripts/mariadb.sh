#!/usr/bin/env bash
# Helpers to run a MariaDB server of our own on a private data folder (sourced by the scripts).

mariadb_user_args() {
  if [ "$(id -u)" -eq 0 ]; then echo "--user=root"; fi
}

# mariadb_start <datadir> <port> [extra mariadbd options...]
# Initialises the data folder when it is new, starts the server bound to 127.0.0.1 and waits
# until it answers; root has an empty password over TCP. Returns non-zero when it does not start.
# <datadir> is an absolute path.
#
# The server (and the installer) keep their temporary files in a folder of their own inside the
# data folder, never in $TMPDIR or /tmp: a server that starts removes every "#sql*" file of its
# temporary folder, also the live temporary tables of any other server that uses the same
# folder. The server lists every sub-folder of its data folder as a database, except those whose
# names begin with "#sql", the prefix of its own temporary files; hence the folder's name.
mariadb_start() {
  local datadir="$1" port="$2"; shift 2
  local sock="$datadir/mysqld.sock"
  local tmpdir="$datadir/#sql-tmp"
  # Also for a data folder initialised before it had this folder.
  mkdir -p "$datadir" && mkdir -p -m 0700 "$tmpdir" || return 1
  if [ ! -d "$datadir/mysql" ]; then
    mariadb-install-db --no-defaults --datadir="$datadir" --tmpdir="$tmpdir" $(mariadb_user_args) \
      --auth-root-authentication-method=normal --skip-test-db > "$datadir.install.log" 2>&1 || {
        cat "$datadir.install.log" >&2; return 1; }
  fi
  mariadbd --no-defaults --datadir="$datadir" --tmpdir="$tmpdir" --port="$port" --bind-address=127.0.0.1 \
    --socket="$sock" --pid-file="$datadir/mysqld.pid" $(mariadb_user_args) \
    --skip-name-resolve --log-error="$datadir/error.log" "$@" > /dev/null 2>&1 &
  local i
  for i in $(seq 1 120); do
    if mariadb-admin --no-defaults --protocol=socket --socket="$sock" -uroot ping > /dev/null 2>&1; then
      mariadb --no-defaults --protocol=socket --socket="$sock" -uroot -e \
        "CREATE USER IF NOT EXISTS 'root'@'127.0.0.1' IDENTIFIED BY '';
         GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
         CREATE USER IF NOT EXISTS 'root'@'localhost' IDENTIFIED BY '';
         GRANT ALL PRIVILEGES ON *.* TO 'root'@'localhost' WITH GRANT OPTION;
         FLUSH PRIVILEGES;"
      return 0
    fi
    if [ -f "$datadir/error.log" ] && grep -q "Do you already have another server running" "$datadir/error.log"; then
      return 1
    fi
    sleep 0.5
  done
  cat "$datadir/error.log" >&2 || true
  return 1
}

# mariadb_stop <datadir>
mariadb_stop() {
  local datadir="$1"
  local sock="$datadir/mysqld.sock"
  mariadb-admin --no-defaults --protocol=socket --socket="$sock" -uroot shutdown > /dev/null 2>&1 || {
    if [ -f "$datadir/mysqld.pid" ]; then kill "$(cat "$datadir/mysqld.pid")" 2>/dev/null || true; fi
  }
}

# port_in_use <port>
port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}
