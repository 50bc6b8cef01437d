#!/usr/bin/env bash
# What a frame of autoplay costs the game's process in a window of each size,
# under an Xvfb of its own (2000 x 2000) with SDL's dummy audio driver: the game
# is run at each size (`skyrung --seed 7 --autoplay --frames N`, the window
# placed through its stored Window_place) for a short and a long run, and the
# CPU time (user and system, of the whole process) the long run took more is
# divided by the frames it ran more, so that the start costs nothing here. Prints one line
# a size: the CPU per frame, the frames a second and the long run's peak
# resident memory (and that of the first start at the size, which draws the
# pictures into the raster cache); the goals are at most 3 ms a frame at 600 x 800 and 5 ms at
# every size up to 1200 x 1600, at most 50 MB at 600 x 800 and 80 MB at 1200 x 1600.
# Then 60 s of autoplay at 600 x 800, and the window's own count of the frames
# it showed and the time between them (p50, p99, max; goals: at least 3,590
# frames, p99 at most 17.2 ms).
#   bench/window_sizes.sh [path/to/skyrung] [seconds a size]
set -euo pipefail
bin=${1:-build/skyrung}
seconds=${2:-10}
work=$(mktemp -d "${TMPDIR:-/tmp}/skyrung-window-sizes-XXXXXX")
xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
if ! command -v Xvfb >/dev/null; then
  echo "window sizes: skipped, Xvfb is not installed"
  exit 0
fi
display=
for n in $(seq 230 330); do
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=$n; break; fi
done
[[ -n $display ]] || { echo "window sizes: skipped, no free X display number"; exit 0; }
Xvfb ":$display" -screen 0 2000x2000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.05; done
[[ -e /tmp/.X11-unix/X$display ]] || { echo "window sizes: skipped, Xvfb did not start"; exit 0; }
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy

"$bin" --version >/dev/null
# The data folder's preferences, with the window's place set to W x H.
place() {
  python3 - "$work/data/preferences.json" "$1" "$2" <<'PY'
import json, sys
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
try:
    prefs = json.load(open(path))
except (OSError, ValueError):
    prefs = {}
prefs["Window_place"] = json.dumps({"x": 0, "y": 0, "width": w, "height": h, "fullscreen": False})
json.dump(prefs, open(path, "w"))
PY
}
# "CPU_MS WALL_MS PEAK_RSS_MB" of one window run of $1 frames; with a second
# argument, of one lasting that many seconds (a script's quit) instead.
run() {
  local log=$work/run.log limit=(--frames "$1")
  if [[ -n ${2:-} ]]; then echo "$2 quit" > "$work/script.txt"; limit=(--script "$work/script.txt"); fi
  local start end
  start=$(date +%s%N)
  XDG_CACHE_HOME="$work/cache" /usr/bin/time -f "%U %S %M" -o "$work/time.txt" \
    "$bin" --verbose --seed 7 --autoplay "${limit[@]}" --data-dir "$work/data" >"$log" 2>&1 || {
    echo "window sizes: a run failed:" >&2; tail -n 5 "$log" >&2; exit 1; }
  end=$(date +%s%N)
  read -r user sys rss < "$work/time.txt"
  awk -v u="$user" -v s="$sys" -v w="$(( (end - start) / 1000000 ))" -v m="$rss" \
    'BEGIN { printf "%.0f %d %.1f\n", (u + s) * 1000, w, m / 1024 }'
}
mkdir -p "$work/data"
XDG_CACHE_HOME="$work/cache" "$bin" --headless --frames 1 --data-dir "$work/data" >/dev/null 2>&1
echo "window CPU per frame of autoplay (Xvfb; load $(cut -d' ' -f1-3 /proc/loadavg)):"
printf '%12s %14s %10s %14s %18s\n' "size" "CPU ms/frame" "frames/s" "peak RSS MB" "first start MB"
short=60 long=$(( 60 + seconds * 60 ))
for size in 600x800 518x691 690x920 810x1080 1148x1530 1200x1600; do
  w=${size%x*} h=${size#*x}
  place "$w" "$h"
  # The first run at a size draws its pictures into the raster cache (the
  # redraws take a few seconds): its peak is a first start's at that size.
  read -r _ _ first < <(run 600)
  read -r cpu0 wall0 m0 < <(run "$short")
  read -r cpu1 wall1 m1 < <(run "$long")
  awk -v s="$w x $h" -v c0="$cpu0" -v c1="$cpu1" -v w0="$wall0" -v w1="$wall1" -v n="$(( long - short ))" -v m="$m1" \
    -v f="$first" 'BEGIN {
    printf "%12s %14.2f %10.1f %14.1f %18.1f\n", s, (c1 - c0) / n, (w1 > w0 ? n * 1000 / (w1 - w0) : 0), m, f }'
done

place 600 800
echo "60 s of autoplay at 600 x 800 (load $(cut -d' ' -f1-3 /proc/loadavg)):"
run 0 60 >/dev/null
sed -n 's/.*\[Window\] frames shown : \(.*\)/  frames shown \1/p' "$work/run.log" | tail -n 1
