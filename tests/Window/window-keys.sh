#!/usr/bin/env bash
# The game in a real window under Xvfb, answering real key presses sent with
# xdotool, next to scripted ones; then the window's stored place, a damaged
# one and one off every display. Skips (status 77) without Xvfb or xdotool.
#   window-keys.sh SKYRUNG_PROGRAM
set -u
game=$1
command -v Xvfb > /dev/null || { echo "SKIP: Xvfb is not installed (apt-get install xvfb)"; exit 77; }
command -v xdotool > /dev/null || { echo "SKIP: xdotool is not installed (apt-get install xdotool)"; exit 77; }

tmp=$(mktemp -d /tmp/skyrung-window-XXXXXX)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- log:"; cat "$tmp/data/skyrung.log" 2> /dev/null; exit 1; }

# A display number nobody uses.
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=$n; break; }
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp > "$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$display" ] || { echo "SKIP: Xvfb did not start"; cat "$tmp/xvfb.log"; exit 77; }
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 LC_ALL=C.UTF-8

# wait_for TEXT [COUNT]: until the log holds TEXT at least COUNT times (30 s at
# most: a sanitizer build on a busy machine runs a few frames a second).
wait_for() {
  local want=${2:-1}
  for _ in $(seq 300); do
    local seen
    seen=$(grep -cF -- "$1" "$tmp/data/skyrung.log" 2> /dev/null)
    [ "${seen:-0}" -ge "$want" ] && return 0
    sleep 0.1
  done
  fail "the game did not answer with '$1' ($want times)"
}

start_game() {   # start_game [options...]
  "$game" --seed 5 --data-dir "$tmp/data" "$@" > "$tmp/out.log" 2>&1 &
  game_pid=$!
  wait_for "[Window] opened"
  wait_for "[TextHelper] load: "   # the scene is built and the frames run
  sleep 0.5
  wid=$(xdotool search --sync --name '^Skyrung$' | head -1)
  [ -n "$wid" ] || fail "no Skyrung window"
  # Its class is the desktop entry's (StartupWMClass), so docks match it to its launcher.
  xdotool search --class '^net\.vostrel\.Skyrung$' | grep -qx "$wid" || fail "the window's class is not net.vostrel.Skyrung"
  xdotool windowfocus --sync "$wid" 2> /dev/null || xdotool windowfocus "$wid"
}

stop_game() {
  kill -TERM "$game_pid"
  wait "$game_pid"
  local status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "the game ended with status $status"
}

press() { xdotool key --clearmodifiers "$@"; sleep 0.3; }

# press_until KEY TEXT: presses KEY until the log holds TEXT (five tries, 6 s
# each): on a busy machine the first press can come before the menu is up.
press_until() {
  for _ in 1 2 3 4 5; do
    xdotool key --clearmodifiers "$1"
    for _ in $(seq 60); do
      grep -qF -- "$2" "$tmp/data/skyrung.log" 2> /dev/null && { sleep 0.3; return 0; }
      sleep 0.1
    done
  done
  fail "the game did not answer $1 with '$2'"
}

# Real key presses: Enter presses the main menu's play, the camera goes down to
# the climb, the first jump starts the blocks; P pauses and resumes, Escape
# pauses and, on the pause menu, leaves for the main menu.
start_game
press_until Return "[AC] StartGame"
wait_for "[AC] OnCameraArrived"
press space
press p;      wait_for "[GameMenuController] OnPauseClicked"
press p;      wait_for "[PauseMenuController] OnResumeClicked"
press Escape; wait_for "[GameMenuController] OnPauseClicked" 2
press Escape; wait_for "[PauseMenuController] OnExitClicked"
press m;      wait_for "[SoundKey] sound : False"
press m;      wait_for "[SoundKey] sound : True"
press F11;    wait_for "[Window] fullscreen : on"
press space w Up                  # jumps while fullscreen
press F11;    wait_for "[Window] fullscreen : off"
press F12;    wait_for "[Window] screenshot : "
# A key held down for a second: the game goes on (one tap, no repeats).
xdotool keydown space; sleep 1; xdotool keyup space; sleep 0.3
kill -0 "$game_pid" 2> /dev/null || fail "the game stopped"
xdotool windowmove "$wid" 40 30; xdotool windowsize "$wid" 450 600; sleep 0.5
stop_game
grep -q '"Window_place"' "$tmp/data/preferences.json" || fail "the window's place was not stored"
grep -q '\\"width\\":450' "$tmp/data/preferences.json" || fail "the stored place has not the window's size: $(cat "$tmp/data/preferences.json")"

# Scripted keys in a window run.
printf '0.5 key enter\n3 key space\n3.5 key f11\n4 key p\n4.5 key f11\n5 key p\n' > "$tmp/keys.txt"
rm -f "$tmp/data/skyrung.log"
start_game --script "$tmp/keys.txt"
wait_for "[Window] fullscreen : on"
wait_for "[GameMenuController] OnPauseClicked"
wait_for "[Window] fullscreen : off"
wait_for "[PauseMenuController] OnResumeClicked"
stop_game

# A damaged stored place, then one off every display: the game opens all the same.
for place in '"Window_place": "{\"x\": 12, oops"' \
             '"Window_place": "{\"x\":9000,\"y\":9000,\"width\":600,\"height\":800,\"fullscreen\":false}"'; do
  printf '{%s}\n' "$place" > "$tmp/data/preferences.json"
  rm -f "$tmp/data/skyrung.log"
  start_game
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [ "$X" -lt 1280 ] && [ "$Y" -lt 1024 ] || fail "the window opened off the display at $X,$Y"
  press space
  stop_game
done
grep -q "centred" "$tmp/data/skyrung.log" 2> /dev/null || true
echo "PASS"
