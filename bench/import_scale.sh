#!/bin/sh
# How --import-save grows with the snapshot (25k, 200k and 1.58M records, the
# last about 200 MB), and the peak memory of the two JSON readers on a hostile
# text: a 100 MB preferences.json of '[' (refused unread by its size) and
# a 200 MB snapshot of '[' (refused at its 65th level). Prints one line each:
# records or file, seconds, peak resident KB (GNU time).
#   bench/import_scale.sh   (run from the repository with a built build/)
set -eu
here="$(cd "$(dirname "$0")/.." && pwd)"
game="$here/build/skyrung"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

snapshot() {   # COUNT FILE: a snapshot of COUNT numbers with 100-byte keys
    awk -v n="$1" 'BEGIN {
        pad = sprintf("%90s", ""); gsub(/ /, "k", pad)
        printf "{\"TimeTicks\":1,\"HashedLongs\":["
        for (i = 0; i < n; i++)
            printf "%s{\"PrefName\":\"%s%d\",\"Value\":%d,\"Hash\":\"0123456789abcdef0123456789abcdef\"}", (i ? "," : ""), pad, i, i
        printf "],\"HashedStrings\":[]}"
    }' > "$2"
}

measure() {   # LABEL COMMAND...: one line of seconds and peak memory
    label="$1"; shift
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" > /dev/null 2> "$work/err" || true
    read -r seconds peak <<EOT
$(tail -n 1 "$work/time")
EOT
    echo "$label: $seconds s, peak $peak KB ($(tail -n 1 "$work/err" | cut -c1-120))"
}

for n in 25000 200000 1580000; do
    snapshot "$n" "$work/s.json"
    rm -rf "$work/d"
    measure "import of $n records ($(du -m "$work/s.json" | cut -f1) MB)" \
        "$game" --data-dir "$work/d" --import-save "$work/s.json"
done

mkdir -p "$work/p"
head -c 104857600 /dev/zero | tr '\0' '[' > "$work/p/preferences.json"
measure "100 MB preferences.json of '['" "$game" --headless --frames 1 --data-dir "$work/p"
head -c 209715200 /dev/zero | tr '\0' '[' > "$work/deep.json"
measure "200 MB snapshot of '['" "$game" --data-dir "$work/d2" --import-save "$work/deep.json"
