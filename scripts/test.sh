#!/usr/bin/env bash
# Installs, builds and runs every test against a private MariaDB server; exits with ctest's status.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/mariadb.sh

work=$(mktemp -d /tmp/quillmark-test.XXXXXX)
datadir="$work/mariadb"
cleanup() { mariadb_stop "$datadir"; rm -rf "$work"; }
trap cleanup EXIT

port=""
for attempt in $(seq 1 20); do
  candidate=$(( 20000 + (RANDOM % 20000) ))
  port_in_use "$candidate" && continue
  if mariadb_start "$datadir" "$candidate" --max-connections=400; then port="$candidate"; break; fi
  mariadb_stop "$datadir"; rm -f "$datadir/error.log"
done
if [ -z "$port" ]; then echo "Cannot start the test MariaDB server" >&2; exit 1; fi
echo "Test MariaDB server on 127.0.0.1:$port"

export QUILLMARK_TEST_DB_PORT="$port"
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir build --output-on-failure -j4 --timeout 600 || status=$?
exit $status
