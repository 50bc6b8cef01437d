#!/usr/bin/env bash
# Ten minutes of game time played headless by the autoplayer
# (`skyrung --headless --seed 7 --autoplay --frames 36000`, 60 frames a second
# of game time) in a fresh data and cache folder, and how much faster than real time it ran.
#   bench/autoplay_speed.sh [path/to/skyrung] [runs]
set -euo pipefail
bin=${1:-build/skyrung}
runs=${2:-3}
frames=36000
game_seconds=$(( frames / 60 ))
work=$(mktemp -d "${TMPDIR:-/tmp}/skyrung-autoplay-XXXXXX")
trap 'rm -rf "$work"' EXIT

times=()
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/data" "$work/cache"
  start=$(date +%s%N)
  XDG_CACHE_HOME="$work/cache" "$bin" --headless --seed 7 --autoplay --frames "$frames" --data-dir "$work/data" >/dev/null 2>&1
  end=$(date +%s%N)
  times+=("$(( (end - start) / 1000000 ))")
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
median=${sorted[$(( runs / 2 ))]}
awk -v ms="$median" -v best="${sorted[0]}" -v game="$game_seconds" -v runs="$runs" 'BEGIN {
  printf "ten minutes of headless autoplay (seed 7, %d frames): %.3f s wall (median of %d, best %.3f s), %.0fx real time (game time over wall time; goal 1000x)\n",
         game * 60, ms / 1000, runs, best / 1000, game * 1000 / (ms > 0 ? ms : 1)
}'
