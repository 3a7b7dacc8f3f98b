#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own, or of a sub-folder of its own
# layer that does not rank below its own sub-folder.
# Layers, lowest first: platform, inventory (a leaf beside core), core, collect, reports, ui, app.
# A file under src/<layer>/ or tests/<layer>/ may include "<other>/..." only when <other> is its
# own layer or one below; every test may use the test support (tests/support). A test folder whose tests
# check one layer against a higher one (the WMI providers against the core schema) says so in a
# file named LAYER holding that layer's name; it applies to the folder and its sub-folders.
# Within a layer the sub-folders below have ranks (the layer's own files count as the sub-folder
# "."): a file may include a header of its own sub-folder or of one with a lower rank; folders of
# one rank are siblings that never include each other. tests/<layer>/<sub>/ rank as src/<layer>/<sub>/.
# Sub-folders without a rank (and folders with a LAYER file) are checked by their layer only.
# Only quoted includes with a folder are checked.
# Usage: check_layers.sh <source root>
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

# Sub-folder ranks, lowest first.
subranks="
collect/.=0 collect/inventory=1 collect/wmi=2 collect/agent=2 collect/import=2 collect/version=2 collect/queue=3
core/schema=0 core/db=1 core/store=2
ui/common=0 ui/views=1 ui/dialogs=1 ui/reports=1 ui/main=2
"

# Folders with a LAYER file: "tests/platform/wmi core".
overrides=$(find tests -name LAYER -type f -printf '%h ' -exec head -n1 {} \; 2>/dev/null || true)

grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' src tests \
| awk -v overrides="$overrides" -v subranks="$subranks" '
BEGIN {
    split("platform inventory core collect reports ui app", names, " ")
    for (i in names) rank[names[i]] = i
    rank["support"] = 0   # test support serves the tests of every layer
    n = split(overrides, o, /[ \n]+/)
    for (i = 1; i + 1 <= n; i += 2) override[o[i]] = o[i + 1]
    n = split(subranks, s, /[ \n]+/)
    for (i = 1; i <= n; i++)
        if (split(s[i], kv, "=") == 2) subrank[kv[1]] = kv[2]
}
{
    split($0, parts, ":")
    file = parts[1]; line = parts[2]
    match($0, /"[^"]*"/)
    header = substr($0, RSTART + 1, RLENGTH - 2)
    depth = split(file, path, "/")
    layer = path[2]
    if (!(layer in rank)) next
    own = rank[layer]
    ownsub = layer "/" (depth > 3 ? path[3] : ".")
    # The nearest LAYER file above the file.
    dir = file; sub(/\/[^\/]*$/, "", dir)
    while (dir ~ /\//) {
        if (dir in override) { own = rank[override[dir]]; layer = override[dir]; ownsub = ""; break }
        sub(/\/[^\/]*$/, "", dir)
    }
    hdepth = split(header, hp, "/")
    if (!(hp[1] in rank)) next
    if (rank[hp[1]] > own) {
        printf "%s:%s: a %s file includes \"%s\" of a higher layer\n", file, line, layer, header
        bad++
        next
    }
    if (hp[1] != layer) next
    hsub = layer "/" (hdepth > 2 ? hp[2] : ".")
    if (hsub == ownsub || !(ownsub in subrank) || !(hsub in subrank)) next
    if (subrank[hsub] >= subrank[ownsub]) {
        printf "%s:%s: a %s file includes \"%s\" of %s, which does not rank below it\n", file, line, ownsub, header, hsub
        bad++
    }
}
END {
    if (bad) { printf "%d upward include(s)\n", bad; exit 1 }
    print "layering: no upward includes"
}'
