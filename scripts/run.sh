#!/usr/bin/env bash
# Installs, builds the program (no tests, no benchmarks), prepares the program folder
# build/program, makes sure a MariaDB server answers on 127.0.0.1:3306 and runs the server
# program from build/program/bin. A database server that this script started is stopped again
# when the program ends; one that already answered is left alone.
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

datadir="$top/build/mariadb-data"
started=""
if port_in_use 3306; then
  echo "A database server already answers on 127.0.0.1:3306; using it."
else
  mariadb_start "$datadir" 3306 --max-connections=1200
  started=yes
  echo "MariaDB started on 127.0.0.1:3306 (data in build/mariadb-data); it stops when the program ends."
fi

# A private runtime folder when the session has none (the single-instance lock lives there).
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$top/build/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 0700 "$XDG_RUNTIME_DIR"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi

pid=""
finish() {
  if [ -n "$started" ]; then
    mariadb_stop "$datadir"
    echo "MariaDB on 127.0.0.1:3306 stopped."
  fi
}
trap finish EXIT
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
