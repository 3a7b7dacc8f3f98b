#!/usr/bin/env bash
# Installs, builds, prepares the program folder build/program, makes sure a MariaDB server
# answers on 127.0.0.1:3306 and starts the server program from build/program/bin.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/mariadb.sh

top=$(pwd)
program="$top/build/program"
mkdir -p "$program"/{bin,conf,log,dll,help,report}
install -m 0755 build/src/app/quillmark-server "$program/bin/quillmark-server"

# The registry value AppPath, as the program reads it on Linux.
config="${XDG_CONFIG_HOME:-$HOME/.config}/zelvar"
mkdir -p "$config"
printf '[Settings]\nAppPath=%s\n' "$program" > "$config/QuillmarkServer.ini"

if port_in_use 3306; then
  echo "A database server already answers on 127.0.0.1:3306; using it."
else
  mariadb_start "$top/build/mariadb-data" 3306 --max-connections=1200
  echo "MariaDB started on 127.0.0.1:3306 (data in build/mariadb-data)."
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi
cd "$program/bin"
exec ./quillmark-server
