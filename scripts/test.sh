#!/usr/bin/env bash
# Installs, builds and runs every test against a private MariaDB server; exits with ctest's status.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${QUILLMARK_IN_NETNS:-}" ]; then
  bash scripts/setup.sh
  # The tests talk only to this machine. As root they run in a network namespace of their own
  # that has nothing but the loopback interface, so that no test can reach any other address.
  if [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
    echo "Running the tests in a private network namespace (loopback only)"
    exec unshare --net env QUILLMARK_IN_NETNS=1 bash "$0"
  fi
else
  ip link set lo up
fi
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
