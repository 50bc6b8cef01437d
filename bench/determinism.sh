#!/usr/bin/env bash
# Seeded runs repeat: RUNS headless autoplay runs of FRAMES frames with one seed
# (default 7 runs of 648000 frames, three hours of game time each), side by side
# in fresh data and cache folders; then every run's stored values are exported
# and compared, the dates of scores and achievements included (only the moment
# of the export itself is left out). Prints how many distinct sets of stored
# values came out (goal: 1) and exits 1 when there is more than one.
#   bench/determinism.sh [path/to/skyrung] [runs] [frames] [seed]
set -euo pipefail
bin=${1:-build/skyrung}
runs=${2:-7}
frames=${3:-648000}
seed=${4:-77}
command -v python3 >/dev/null || { echo "determinism.sh: python3 is needed to compare the exports" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/skyrung-determinism-XXXXXX")
trap 'rm -rf "$work"' EXIT

start=$(date +%s)
pids=()
for ((i = 1; i <= runs; i++)); do
  mkdir -p "$work/$i"
  XDG_CACHE_HOME="$work/$i/cache" "$bin" --headless --autoplay --seed "$seed" --lang en --frames "$frames" \
    --data-dir "$work/$i/data" >"$work/$i/out.txt" 2>"$work/$i/err.txt" &
  pids+=("$!")
done
for ((i = 1; i <= runs; i++)); do
  if ! wait "${pids[$((i - 1))]}"; then
    echo "determinism.sh: run $i failed; its last lines:" >&2
    tail -n 5 "$work/$i/err.txt" >&2
    exit 1
  fi
  "$bin" --data-dir "$work/$i/data" --export-save "$work/$i/export.json" >/dev/null
done
end=$(date +%s)
python3 - "$work" "$runs" "$frames" "$seed" "$((end - start))" <<'PY'
import json, sys
work, runs, frames, seed, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
sets = []
for i in range(1, runs + 1):
    d = json.load(open("%s/%d/export.json" % (work, i)))
    d.pop("TimeTicks", None)
    sets.append(json.dumps(d, sort_keys=True))
first = json.loads(sets[0])
longs = {x["PrefName"]: x["Value"] for x in first["HashedLongs"]}
print("%d runs of %d frames with seed %s (%s s wall, side by side): %d distinct set(s) of stored values (goal 1); "
      "run 1: story height %s, best score %s, coins %s, %d achievements with their dates"
      % (runs, frames, seed, seconds, len(set(sets)), longs.get("story_stacks"), longs.get("highscore"),
         longs.get("money"), len(first["Tables"].get("GameServicesAchievement", []))))
sys.exit(0 if len(set(sets)) == 1 else 1)
PY
