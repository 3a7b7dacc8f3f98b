#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own.
# Layers, lowest first: platform, inventory (a leaf beside core), core, collect, reports, ui, app.
# A file under src/<layer>/ or tests/<layer>/ may include "<other>/..." only when <other> is its
# own layer or one below; every test may use the test support (tests/support). A test folder whose tests
# check one layer against a higher one (the WMI providers against the core schema) says so in a
# file named LAYER holding that layer's name; it applies to the folder and its sub-folders.
# Only quoted includes with a folder are checked.
# Usage: check_layers.sh <source root>
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

# Folders with a LAYER file: "tests/platform/wmi core".
overrides=$(find tests -name LAYER -type f -printf '%h ' -exec head -n1 {} \; 2>/dev/null || true)

grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' src tests \
| awk -v overrides="$overrides" '
BEGIN {
    split("platform inventory core collect reports ui app", names, " ")
    for (i in names) rank[names[i]] = i
    rank["support"] = 0   # test support serves the tests of every layer
    n = split(overrides, o, /[ \n]+/)
    for (i = 1; i + 1 <= n; i += 2) override[o[i]] = o[i + 1]
}
{
    split($0, parts, ":")
    file = parts[1]; line = parts[2]
    match($0, /"[^"]*"/)
    header = substr($0, RSTART + 1, RLENGTH - 2)
    split(file, path, "/")
    layer = path[2]
    if (!(layer in rank)) next
    own = rank[layer]
    # The nearest LAYER file above the file.
    dir = file; sub(/\/[^\/]*$/, "", dir)
    while (dir ~ /\//) {
        if (dir in override) { own = rank[override[dir]]; layer = override[dir]; break }
        sub(/\/[^\/]*$/, "", dir)
    }
    split(header, hp, "/")
    if (!(hp[1] in rank)) next
    if (rank[hp[1]] > own) {
        printf "%s:%s: a %s file includes \"%s\" of a higher layer\n", file, line, layer, header
        bad++
    }
}
END {
    if (bad) { printf "%d upward include(s)\n", bad; exit 1 }
    print "layering: no upward includes"
}'
