#!/usr/bin/env bash
# Process start to first frame drawn, headless: runs `skyrung --headless --frames 1`
# a number of times with one data folder, first each time with an empty raster
# cache, then with the cache that a drawn first frame filled, and prints the median and best
# of each in milliseconds. The program is run once before (`--version`), so
# that reading it from the disk after a build is not counted.
#   bench/startup_time.sh [path/to/skyrung] [runs]
set -euo pipefail
bin=${1:-build/skyrung}
runs=${2:-15}
data=$(mktemp -d "${TMPDIR:-/tmp}/skyrung-startup-XXXXXX")
trap 'rm -rf "$data"' EXIT

once() {
  local start end
  start=$(date +%s%N)
  XDG_CACHE_HOME="$data/cache" "$bin" --headless --frames 1 --seed 1 --data-dir "$data/data" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}

"$bin" --version >/dev/null
once >/dev/null   # makes the data folder
empty=() warm=()
for ((i = 0; i < runs; i++)); do rm -rf "$data/cache"; empty+=("$(once)"); done
# A frame drawn (a screenshot) fills the cache with the first screen's pictures.
echo "0 screenshot $data/first.png" > "$data/shot.txt"
XDG_CACHE_HOME="$data/cache" "$bin" --headless --frames 2 --seed 1 --data-dir "$data/data" --script "$data/shot.txt" >/dev/null 2>&1
for ((i = 0; i < runs; i++)); do warm+=("$(once)"); done
e=($(printf '%s\n' "${empty[@]}" | sort -n))
w=($(printf '%s\n' "${warm[@]}" | sort -n))
echo "startup to first frame (headless) over $runs runs: empty raster cache median ${e[$(( runs / 2 ))]} ms" \
     "(best ${e[0]}), warm median ${w[$(( runs / 2 ))]} ms (best ${w[0]}) (goals: 50 ms warm, 200 ms with an empty cache)"
