#!/usr/bin/env bash
# Process start to first frame drawn, headless: runs `skyrung --headless --frames 1`
# a number of times in a fresh data and cache folder (the first run starts
# with an empty raster cache)
# and prints the first run and the median and best of the rest in milliseconds.
#   bench/startup_time.sh [path/to/skyrung] [runs]
set -euo pipefail
bin=${1:-build/skyrung}
runs=${2:-15}
data=$(mktemp -d "${TMPDIR:-/tmp}/skyrung-startup-XXXXXX")
trap 'rm -rf "$data"' EXIT

once() {
  local start end
  start=$(date +%s%N)
  XDG_CACHE_HOME="$data/cache" "$bin" --headless --frames 1 --seed 1 --data-dir "$data" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}

first=$(once)
times=()
for ((i = 0; i < runs; i++)); do times+=("$(once)"); done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "startup to first frame (headless): first run ${first} ms (empty raster cache)," \
     "median ${sorted[$(( runs / 2 ))]} ms, best ${sorted[0]} ms over $runs runs (goals: 50 ms warm, 200 ms with an empty cache)"
