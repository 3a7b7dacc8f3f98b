#!/usr/bin/env bash
# Runs the layering check over small trees made in a temporary folder: a clean tree is accepted,
# and each tree that adds one include the layers forbid is refused with that file named.
# Usage: check_layers_selftest.sh <path of check_layers.sh>
set -uo pipefail
check=${1:-$(dirname "$0")/check_layers.sh}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0

# put <tree> <file> <included header>...: writes the file with one include per header.
put()
{
    local tree=$1 file=$2
    shift 2
    mkdir -p "$(dirname "$tree/$file")"
    : > "$tree/$file"
    for header in "$@"; do printf '#include "%s"\n' "$header" >> "$tree/$file"; done
}

# A tree that keeps every rule: layers downwards, sub-folders downwards, own sub-folder, test
# support, a test folder following its src folder, unranked folders and the layer's own files.
clean()
{
    local tree=$1
    put "$tree" src/platform/host.h
    put "$tree" src/core/entry.cpp platform/host.h core/db/dbconnection.h core/store/computerstore.h
    put "$tree" src/core/schema/schema.h core/entry.h
    put "$tree" src/core/db/dbconnection.cpp core/db/dbconnection.h core/schema/schema.h
    put "$tree" src/core/store/computerstore.cpp core/db/dbconnection.h core/schema/schema.h core/entry.h
    put "$tree" src/collect/inventory/inventorystore.cpp collect/keyedlock.h core/db/dbconnection.h
    put "$tree" src/collect/agent/agentclient.cpp collect/agent/agentprotocol.h collect/inventory/inventorywriter.h collect/workitem.h
    put "$tree" src/collect/queue/workitemfactory.cpp collect/agent/agentclient.h collect/import/threadxmlloading.h
    put "$tree" src/ui/common/windowhelpers.cpp ui/common/windowhelpers.h collect/workitem.h
    put "$tree" src/ui/views/frameallsoftware.cpp ui/common/viewloader.h ui/views/listmodel.h
    put "$tree" src/ui/dialogs/formsettings.cpp ui/common/windowhelpers.h ui/dialogs/modeless.h
    put "$tree" src/ui/main/formmenu.cpp ui/dialogs/formsettings.h ui/views/frameallsoftware.h ui/reports/formreports.h
    put "$tree" tests/ui/dialogs/formsettings_test.cpp ui/dialogs/formsettings.h ui/common/windowhelpers.h support/testdb.h
    put "$tree" tests/ui/main/formmenu_test.cpp ui/main/formmenu.h ui/dialogs/formsettings.h
}

# expect <name> <0 accepted | 1 refused> [<file> <included header>]
expect()
{
    local name=$1 want=$2 tree="$root/$1"
    clean "$tree"
    [ $# -gt 2 ] && put "$tree" "$3" "$4"
    local output status
    output=$(bash "$check" "$tree" 2>&1)
    status=$?
    if [ "$status" != "$want" ]; then
        echo "FAIL $name: exit $status, expected $want"; echo "$output"; failures=$((failures + 1))
    elif [ "$want" = 1 ] && ! grep -q "^$3:1: " <<<"$output"; then
        echo "FAIL $name: the refusal does not name $3"; echo "$output"; failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

expect clean-tree 0
expect layer-upwards 1 src/core/settings.cpp ui/main/formmenu.h
expect dialogs-include-main 1 src/ui/dialogs/formfindaddpc.cpp ui/main/formmenu.h
expect views-include-dialogs 1 src/ui/views/frameallsoftware2.cpp ui/dialogs/formupdatesoftwareproduct.h
expect import-includes-agent 1 src/collect/import/threadxmlloading.cpp collect/agent/inventorywriter.h
expect collect-root-includes-items 1 src/collect/workitemqueue.cpp collect/wmi/wmiscan.h
expect store-below-db 1 src/core/db/dbquery.cpp core/store/computerstore.h
expect test-follows-its-folder 1 tests/ui/dialogs/formfindaddpc_test.cpp ui/main/formmenu.h

[ "$failures" = 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "layering self-test: all cases as expected"
