#!/usr/bin/env bash
# The climb at any height: for each story height (default 1000 50000 100000
# 200000 500000 1000000) the height is imported into a fresh data folder, then
# five minutes of game time (18,000 frames) of headless autoplay with
# --autoplay-floors 0 (climbing without end) run, all heights side by side.
# Prints per height the floors climbed (the floors shown at the last frame
# less the height started from), the breaks (result menus shown) and the
# wall time per frame against the first height's (goal: about 230 floors, no
# break, at most 1.2x the cost).
#   bench/climb_heights.sh [path/to/skyrung] [height ...]
set -euo pipefail
bin=${1:-build/skyrung}
shift || true
heights=("$@")
[ ${#heights[@]} -gt 0 ] || heights=(1000 50000 100000 200000 500000 1000000)
frames=18000
command -v python3 >/dev/null || { echo "climb_heights.sh: python3 is needed to read the exports" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/skyrung-heights-XXXXXX")
trap 'rm -rf "$work"' EXIT

pids=()
for h in "${heights[@]}"; do
  d="$work/$h"; mkdir -p "$d"
  hash=$(printf 'story_stacks%s' "$h" | md5sum | cut -d' ' -f1)
  echo "{\"TimeTicks\":0,\"HashedLongs\":[{\"PrefName\":\"story_stacks\",\"Value\":$h,\"Hash\":\"$hash\"}],\"HashedStrings\":[]}" >"$d/in.json"
  "$bin" --data-dir "$d/data" --import-save "$d/in.json" >/dev/null
  # The floors shown at the last frame: the panel's during a run, the result's after a break.
  echo "$(( (frames - 1) / 60 )).$(printf '%06d' $(( ((frames - 1) % 60) * 1000000 / 60 ))) ui $d/ui.json" >"$d/script"
  (
    s=$(date +%s%N)
    XDG_CACHE_HOME="$d/cache" "$bin" --headless --seed 7 --autoplay --autoplay-floors 0 --lang en \
      --frames "$frames" --script "$d/script" --data-dir "$d/data" >/dev/null 2>"$d/err.txt"
    e=$(date +%s%N)
    echo $(( (e - s) / 1000 )) >"$d/us"
  ) &
  pids+=("$!")
done
for p in "${pids[@]}"; do wait "$p"; done
python3 - "$work" "$frames" "${heights[@]}" <<'PY'
import json, sys
work, frames, heights = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
base = None
print("five minutes of autoplay (%d frames, --autoplay-floors 0, seed 7) from each story height:" % frames)
for h in heights:
    shown = {w["name"]: w.get("text") for w in json.load(open("%s/%s/ui.json" % (work, h)))}
    progress = shown.get("panel.progress") or shown.get("result.progress") or h
    climbed = int(progress) - int(h)
    log = open("%s/%s/data/skyrung.log" % (work, h), errors="replace").read()
    breaks = log.count("ShowResultMenu")
    us = int(open("%s/%s/us" % (work, h)).read()) / frames
    base = base or us
    print("  from %9s floors: %4d floors climbed, %3d breaks, %6.1f us a frame (%.2fx the first)"
          % (h, climbed, breaks, us, us / base))
PY
