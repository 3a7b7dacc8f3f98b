#!/usr/bin/env bash
# Installs, builds the program (no tests, no benchmarks), prepares the program folder
# build/program, makes sure the program's database server answers and runs the server program
# from build/program/bin.
#
# The database: while the settings (section [Database] of build/program/conf/SysInit.ini) are
# the program's defaults or what this script wrote there, the program uses this script's own
# MariaDB server with its data in build/mariadb-data, on 127.0.0.1 and the port the settings name
# when that is free, else 3306, else the first free port from 3307 on; the settings are pointed
# at it before the program starts. A server that answers on such a port and is not this
# script's (such as a distribution's own on 3306, which lets root in only through its local
# socket) is left alone. Settings that name another server or login are left as they are, and no
# server is started. The server this script started is stopped when the program ends; one that
# already ran is left running.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh quillmark-server
source scripts/mariadb.sh

top=$(pwd)
program="$top/build/program"
mkdir -p "$program"/{bin,conf,log,dll,help,report/images}
chmod 0700 "$program/conf"
install -m 0755 build/src/app/quillmark-server "$program/bin/quillmark-server"
# The start-up animation of the function bar (drawn by scripts/make-animation.py).
install -m 0644 bin/zelVar.avi "$program/bin/zelVar.avi"
install -m 0644 help/*.html help/*.htm help/*.css "$program/help/"
# The style sheet, logo and icon that the report pages link.
install -m 0644 report/images/* "$program/report/images/"

# The registry value AppPath, as the program reads it on Linux.
config="${XDG_CONFIG_HOME:-$HOME/.config}/zelvar"
mkdir -p "$config"
printf '[Settings]\nAppPath=%s\n' "$program" > "$config/QuillmarkServer.ini"
echo "Program folder: $program (recorded in $config/QuillmarkServer.ini)."

# The settings file as the program reads it: sections and keys in any case, the first section
# of a name and the first line of a key count, the value is what follows the first "=" without
# surrounding blanks and one pair of enclosing quotes, lines end in LF or CR LF, a UTF-8 file may
# begin with a byte order mark, a line starting with ";" is a comment. awk works on the bytes
# (LC_ALL=C): the file may be UTF-8 or Windows-1252.
ini="$program/conf/SysInit.ini"
bom=$(printf '\357\273\277')
ini_awk=$(cat <<'AWK'
function trim(s) {
  sub(/^[ \t\r\v\f]+/, "", s); sub(/[ \t\r\v\f]+$/, "", s); return s
}
# Sets kind ("header", "key" or ""), name (in lower case) and value of a line.
function parse(line,   t, c, eq, q) {
  kind = ""; name = ""; value = ""
  t = trim(line)
  if (substr(t, 1, 1) == "[" && (c = index(t, "]")) > 0) {
    kind = "header"; name = tolower(trim(substr(t, 2, c - 2))); return
  }
  if (t == "" || substr(t, 1, 1) == ";" || (eq = index(line, "=")) == 0) return
  kind = "key"; name = tolower(trim(substr(line, 1, eq - 1))); value = trim(substr(line, eq + 1))
  q = substr(value, 1, 1)
  if (length(value) >= 2 && (q == "\"" || q == "'") && substr(value, length(value)) == q)
    value = substr(value, 2, length(value) - 2)
}
# Reads a line: section 1 while in the first [Database], 2 after it.
{
  line = $0
  if (NR == 1 && index(line, bom) == 1) line = substr(line, length(bom) + 1)
  parse(line)
  if (kind == "header") {
    if (section == 1) section = 2
    else if (section == 0 && name == "database") { section = 1; header = NR }
  }
}
AWK
)

# database_settings: prints Host, Port, DBUsername and DBPassword of [Database], one a line,
# each with the program's default when it is missing (an empty host or port means the same).
database_settings() {
  local file=/dev/null
  [ -f "$ini" ] && file="$ini"
  LC_ALL=C awk -v bom="$bom" "$ini_awk"'
    BEGIN { v["host"] = "localhost"; v["port"] = "3306"; v["dbusername"] = "root"; v["dbpassword"] = "" }
    section == 1 && kind == "key" && (name in v) && !(name in seen) { v[name] = value; seen[name] = 1 }
    END {
      if (v["host"] == "") v["host"] = "localhost"
      if (v["port"] == "") v["port"] = "3306"
      print v["host"]; print v["port"]; print v["dbusername"]; print v["dbpassword"]
    }' "$file"
}

# write_database_settings <host> <port>: sets Host and Port of [Database] as the program writes
# them (a changed value replaces its line, a missing key follows the section's last line, a
# missing section goes to the end, added lines take the file's first line end) and keeps every
# other byte. The file is replaced through a temporary file beside it, readable by its owner only.
write_database_settings() {
  local file=/dev/null ends=1 tmp
  if [ -f "$ini" ]; then
    file="$ini"
    [ -z "$(tail -c 1 "$ini")" ] || ends=0   # whether the last line has a line end
  fi
  # The program's own form of a temporary name: a start of the program removes it if this
  # script is killed before the move.
  tmp=$(mktemp "$program/conf/.SysInit.ini.quillmark-tmp.XXXXXX")
  if ! LC_ALL=C awk -v bom="$bom" -v host="$1" -v port="$2" -v ends="$ends" "$ini_awk"'
    section == 1 && kind == "key" && (name == "host" || name == "port") && !(name in at) { at[name] = NR; now[name] = value }
    section == 1 && NR > header && trim(line) != "" { last = NR }
    { text[NR] = $0 }
    END {
      n = NR
      cr = (n > 0 && text[1] ~ /\r$/) ? "\r" : ""
      want["host"] = host; want["port"] = port; key["host"] = "Host"; key["port"] = "Port"
      added = ""; after = n
      if (header == 0) added = "[Database]" cr "\n"
      else after = last > header ? last : header
      split("host port", names, " ")
      for (i = 1; i <= 2; i++) {
        k = names[i]
        if (!(k in at)) added = added key[k] "=" want[k] cr "\n"
        else if (now[k] != want[k]) text[at[k]] = key[k] "=" want[k] (text[at[k]] ~ /\r$/ ? "\r" : "")
      }
      for (i = 1; i <= n; i++) {
        end = (i < n || ends) ? "\n" : ""
        if (i == after && added != "" && end == "") end = cr "\n"
        printf "%s%s", text[i], end
        if (i == after) printf "%s", added
      }
      if (n == 0) printf "%s", added
    }' "$file" > "$tmp"; then
    rm -f "$tmp"
    return 1
  fi
  chmod 0600 "$tmp"
  mv -f "$tmp" "$ini"
}

# The host and port this script last wrote into the settings.
record="$top/build/run-database"
recorded_host="" recorded_port=""
if [ -f "$record" ]; then
  recorded_host=$(sed -n 's/^Host=//p' "$record")
  recorded_port=$(sed -n 's/^Port=//p' "$record")
fi

mapfile -t db < <(database_settings)
db_host=${db[0]} db_port=${db[1]} db_user=${db[2]} db_password=${db[3]-}
defaults=""
if [ "$db_host" = localhost ] && [ "$db_port" = 3306 ]; then defaults=yes; fi
ours=""
if [ "$db_user" = root ] && [ -z "$db_password" ]; then
  if [ -n "$defaults" ] || { [ -n "$recorded_port" ] && [ "$db_host" = "$recorded_host" ] && [ "$db_port" = "$recorded_port" ]; }; then
    ours=yes
  fi
fi

datadir="$top/build/mariadb-data"
sock="$datadir/mysqld.sock"

# The port of the server of build/mariadb-data when it runs already (left by an earlier run).
running_port() {
  mariadb-admin --no-defaults --protocol=socket --socket="$sock" -uroot ping > /dev/null 2>&1 &&
    mariadb --no-defaults --protocol=socket --socket="$sock" -uroot -N -B -e 'SELECT @@port' 2> /dev/null
}

# start_server <port>: starts the server of build/mariadb-data on 127.0.0.1:<port>; returns 2
# when another server took the port meanwhile, 1 on any other failure.
start_server() {
  local log="$datadir/error.log" taken="Do you already have another server running"
  # mariadb_start looks for a taken port in the whole error log: an earlier run's note is set aside.
  if [ -f "$log" ] && grep -q "$taken" "$log"; then mv -f "$log" "$log.old"; fi
  mariadb_start "$datadir" "$1" --max-connections=1200 && return 0
  if [ -f "$log" ] && grep -q "$taken" "$log"; then return 2; fi
  return 1
}

# The database server the program uses (see the top of this file). The one this script starts is
# stopped again when the script ends.
started=""
port=""
finish() {
  if [ -n "$started" ]; then
    mariadb_stop "$datadir"
    echo "MariaDB on 127.0.0.1:$port stopped."
  fi
}
trap finish EXIT

if [ -z "$ours" ]; then
  echo "The settings in build/program/conf/SysInit.ini name the database server $db_host:$db_port" \
       "(user $db_user); the program uses it, and this script starts no database server."
elif port=$(running_port) && [ -n "$port" ]; then
  echo "MariaDB of build/mariadb-data already runs on 127.0.0.1:$port; using it" \
       "(it keeps running when the program ends)."
else
  port=""
  if port_in_use 3306; then
    echo "Another database server answers on 127.0.0.1:3306; it is not this script's and is left alone."
  fi
  # The port the settings name, else 3306, else the first free one from 3307 on.
  tried=" "
  for candidate in "$db_port" 3306 $(seq 3307 3406); do
    case "$candidate" in '' | *[!0-9]*) continue ;; esac
    case "$tried" in *" $candidate "*) continue ;; esac
    tried="$tried$candidate "
    port_in_use "$candidate" && continue
    result=0
    start_server "$candidate" || result=$?
    if [ "$result" -eq 0 ]; then port=$candidate; started=yes; break; fi
    if [ "$result" -ne 2 ]; then
      echo "MariaDB did not start on 127.0.0.1:$candidate (see build/mariadb-data/error.log)." >&2
      exit 1
    fi
  done
  if [ -z "$port" ]; then
    echo "No free port for MariaDB on 127.0.0.1 from 3306 to 3406." >&2
    exit 1
  fi
  echo "MariaDB started on 127.0.0.1:$port (data in build/mariadb-data); it stops when the program ends."
fi
if [ -n "$ours" ]; then
  if [ "$port" != "$db_port" ]; then
    write_database_settings 127.0.0.1 "$port"
    printf 'Host=127.0.0.1\nPort=%s\n' "$port" > "$record"
  elif [ -n "$defaults" ]; then
    rm -f "$record"
  fi
  if [ "$port" != 3306 ]; then
    echo "The settings in build/program/conf/SysInit.ini ([Database] Host, Port) point at 127.0.0.1:$port."
  fi
fi

# A private runtime folder when the session has none (the single-instance lock lives there).
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$top/build/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 0700 "$XDG_RUNTIME_DIR"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): the program runs offscreen and its window is not shown; see its log in build/program/log/."
fi

pid=""
# A termination signal to this script ends the program like its "Close" action.
trap '[ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null || true' TERM INT HUP

cd "$program/bin"
./quillmark-server &
pid=$!
status=0
while :; do
  wait "$pid" && status=0 || status=$?
  # wait returns early (status > 128) when a trapped signal arrives; go on until the program ends.
  kill -0 "$pid" 2>/dev/null || break
done
exit "$status"
