#!/usr/bin/env bash
# Process start to first frame drawn, headless: runs `skyrung --headless --frames 1`
# a number of times with one data folder, first each time with an empty raster
# cache, then with the cache that a drawn first frame filled, and prints the median and best
# of each in milliseconds. The program is run once before (`--version`), so
# that reading it from the disk after a build is not counted.
# Then the same in the window, under an Xvfb of its own on a free display with
# SDL's dummy audio driver (`skyrung --frames 1`), up to the first frame shown
# (the time the game logs for it; up to the exit for a game that logs none),
# and up to the exit; when Xvfb is not installed it says so and skips that part.
#   bench/startup_time.sh [path/to/skyrung] [runs]
set -euo pipefail
bin=${1:-build/skyrung}
runs=${2:-15}
data=$(mktemp -d "${TMPDIR:-/tmp}/skyrung-startup-XXXXXX")
xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$data"
}
trap cleanup EXIT

# Milliseconds of one run of the game with the given options.
once() {
  local start end
  start=$(date +%s%N)
  XDG_CACHE_HOME="$data/cache" "$bin" "$@" --frames 1 --seed 1 --data-dir "$data/data" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}

# "median M ms (best B)" of the numbers given.
summary() {
  local sorted
  sorted=($(printf '%s\n' "$@" | sort -n))
  echo "median ${sorted[$(( $# / 2 ))]} ms (best ${sorted[0]})"
}

"$bin" --version >/dev/null
once --headless >/dev/null   # makes the data folder
empty=() warm=()
for ((i = 0; i < runs; i++)); do rm -rf "$data/cache"; empty+=("$(once --headless)"); done
# A frame drawn (a screenshot) fills the cache with the first screen's pictures.
echo "0 screenshot $data/first.png" > "$data/shot.txt"
XDG_CACHE_HOME="$data/cache" "$bin" --headless --frames 2 --seed 1 --data-dir "$data/data" --script "$data/shot.txt" >/dev/null 2>&1
for ((i = 0; i < runs; i++)); do warm+=("$(once --headless)"); done
echo "startup to first frame (headless) over $runs runs: empty raster cache $(summary "${empty[@]}")," \
     "warm $(summary "${warm[@]}") (goals: 50 ms warm, 200 ms with an empty cache)"

if ! command -v Xvfb >/dev/null; then
  echo "startup to first frame in the window: skipped, Xvfb is not installed"
  exit 0
fi
# A free display: neither its socket nor its lock file exists.
display=
for n in $(seq 120 220); do
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=$n; break; fi
done
if [[ -z $display ]]; then
  echo "startup to first frame in the window: skipped, no free X display number"
  exit 0
fi
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.05; done
if [[ ! -e /tmp/.X11-unix/X$display ]]; then
  echo "startup to first frame in the window: skipped, Xvfb did not start"
  exit 0
fi
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
# "SHOWN TOTAL": milliseconds from the start to the first frame shown (the game's
# "[Driver] first frame shown at" line) and to the exit.
window_once() {
  local start end shown status=0
  start=$(date +%s%N)
  XDG_CACHE_HOME="$data/cache" "$bin" --frames 1 --seed 1 --data-dir "$data/data" >"$data/window.log" 2>&1 || status=$?
  end=$(date +%s%N)
  if ((status != 0)); then
    echo "startup to first frame in the window: a run failed with status $status:" >&2
    tail -n 5 "$data/window.log" >&2
    echo "failed"
    return
  fi
  shown=$(sed -n 's/.*\[Driver\] first frame shown at \([0-9]*\) us.*/\1/p' "$data/window.log")
  [[ -n $shown ]] || shown=$(( end / 1000 ))
  echo "$(( (shown * 1000 - start) / 1000000 )) $(( (end - start) / 1000000 ))"
}
# The window's own first run (its preferences); the new server may take a moment to answer.
for ((i = 0; i < 20; i++)); do [[ $(window_once 2>/dev/null) != failed ]] && break; sleep 0.1; done
wempty=() wwarm=() wexit=() wemptyexit=()
for ((i = 0; i < runs; i++)); do
  rm -rf "$data/cache"; read -r shown total < <(window_once)
  [[ $shown != failed ]] || exit 1
  wempty+=("$shown"); wemptyexit+=("$total")
done
window_once >/dev/null   # fills the cache with the window's pictures
for ((i = 0; i < runs; i++)); do
  read -r shown total < <(window_once)
  [[ $shown != failed ]] || exit 1
  wwarm+=("$shown"); wexit+=("$total")
done
# The yardstick: an empty SDL window of 600 x 800 that fills and shows its surface, timed the same way.
empty_window=$(dirname "$bin")/bench/empty_window
wbare=()
if [[ -x $empty_window ]]; then
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    shown=$("$empty_window" 600 800 2>/dev/null | sed -n 's/.*\[Driver\] first frame shown at \([0-9]*\) us.*/\1/p' || true)
    [[ -n $shown ]] && wbare+=("$(( (shown * 1000 - start) / 1000000 ))")
  done
fi
w=($(printf '%s\n' "${warm[@]}" | sort -n))
ww=($(printf '%s\n' "${wwarm[@]}" | sort -n))
echo "startup to first frame in the window (Xvfb) over $runs runs: empty raster cache $(summary "${wempty[@]}")," \
     "warm $(summary "${wwarm[@]}"), $(( ${ww[$(( runs / 2 ))]} - ${w[$(( runs / 2 ))]} )) ms more than headless" \
     "warm (goal: at most 150 ms more); start to exit: empty raster cache $(summary "${wemptyexit[@]}")," \
     "warm $(summary "${wexit[@]}")"
if ((${#wbare[@]} > 0)); then
  wb=($(printf '%s\n' "${wbare[@]}" | sort -n))
  awk -v game="${ww[$(( runs / 2 ))]}" -v bare="${wb[$(( ${#wb[@]} / 2 ))]}" -v s="$(summary "${wbare[@]}")" 'BEGIN {
    printf "an empty SDL window (600 x 800, its surface filled and shown) over the same runs: %s; the game'"'"'s warm first frame is %.2fx that (goal: at most 1.5x)\n", s, game / (bare > 0 ? bare : 1) }'
else
  echo "an empty SDL window: skipped, $empty_window is not built"
fi
