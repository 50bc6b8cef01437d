#!/usr/bin/env bash
# Sets up, builds and runs Skyrung.
#   ./skyrung.sh play [game options]   install what the game needs, build the game
#                                      alone (in build-play/), start it
#   ./skyrung.sh test                  install what the tests need too, build, run every test
#   ./skyrung.sh bench                 install what is missing, build, run the benchmarks
#   ./skyrung.sh web [--port N]        build the browser version, serve it on http://127.0.0.1:8080
set -euo pipefail
cd "$(dirname "$0")"

# What the game needs to build and run; the font ships with the assets.
GAME_PACKAGES=(cmake g++ make pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libbox2d-dev
  libsqlite3-dev libssl-dev nlohmann-json3-dev librsvg2-dev libcairo2-dev zlib1g-dev)
# What the browser build needs: its compiler, the browser its tests drive, the
# tools its dependencies' Debian sources build with.
WEB_PACKAGES=(emscripten node-acorn chromium tcl python3)
# What the tests, the benchmarks and the package checks need besides.
TEST_PACKAGES=(git libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core xvfb xauth xdotool
  desktop-file-utils appstream dpkg-dev file time debhelper lintian devscripts debootstrap
  "${WEB_PACKAGES[@]}")

# install_missing PACKAGE...
install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# SKYRUNG_JOBS: the compile jobs at once (default: every processor).
JOBS=${SKYRUNG_JOBS:-$(nproc 2>/dev/null || echo 2)}

# build DIR [cmake options...]
build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > "$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$JOBS"
}

run_tests() {
  local status=0
  local UNITY=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
  # Warnings stop the normal build. The sanitizer builds show theirs without
  # stopping (the instrumentation gives gcc's flow warnings false alarms inside
  # the standard library), make only what they run, and compile as unity
  # builds (sixteen sources at a time): the instrumented compile is most of
  # the time this takes, and most of a source's compile is its headers.
  # The four builds take about 7 GB; a disk that fills half-way fails with
  # compiler errors that do not say so.
  local free_kb
  free_kb=$(df -Pk . 2>/dev/null | awk 'NR == 2 { print $4 }')
  if [ -n "$free_kb" ] && [ "$free_kb" -lt $((8 * 1024 * 1024)) ]; then
    echo "warning: $((free_kb / 1024)) MB free here; the test builds take about 7 GB" >&2
  fi
  echo "== Tests =="
  build build -DSKYRUNG_WERROR=ON || return 1
  (cd build && ctest -j "$JOBS" --output-on-failure --timeout 600) || status=1

  echo "== The browser build in headless Chromium =="
  { web/build.sh build-web && web/test/run.sh build-web build; } || status=1

  echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
  build build-asan -DSKYRUNG_SANITIZE=address -DSKYRUNG_BUILD_BENCH=OFF \
    -DSKYRUNG_WINDOW_TESTS=OFF "${UNITY[@]}" || return 1
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
     LSAN_OPTIONS="suppressions=$PWD/../.ci/lsan.supp:print_suppressions=0" \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     ctest -j "$JOBS" --output-on-failure --timeout 900) || status=1

  echo "== Threaded tests under ThreadSanitizer =="
  build build-tsan -DSKYRUNG_SANITIZE=thread -DSKYRUNG_BUILD_BENCH=OFF \
    -DSKYRUNG_WINDOW_TESTS=OFF -DSKYRUNG_THREADED_TESTS_ONLY=ON "${UNITY[@]}" || return 1
  (cd build-tsan && TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/../.ci/tsan.supp" \
     ctest -j "$JOBS" -L threaded --output-on-failure --timeout 900) || status=1
  return $status
}

cmd=${1:-play}
[ $# -gt 0 ] && shift
case "$cmd" in
  play)
    # The game alone, in a build folder of its own that later runs reuse.
    install_missing "${GAME_PACKAGES[@]}"
    build build-play -DSKYRUNG_BUILD_TESTS=OFF -DSKYRUNG_BUILD_BENCH=OFF
    exec ./build-play/skyrung "$@" ;;
  test)
    install_missing "${GAME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    run_tests ;;
  bench)
    install_missing "${GAME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    build build
    for b in build/bench/bench_*; do [ -x "$b" ] && "$b"; done
    [ -x bench/startup_time.sh ] && bench/startup_time.sh build/skyrung || true
    [ -x bench/autoplay_speed.sh ] && bench/autoplay_speed.sh build/skyrung || true
    [ -x bench/window_sizes.sh ] && bench/window_sizes.sh build/skyrung || true ;;
  web)
    port=8080
    while [ $# -gt 0 ]; do
      case "$1" in
        --port) [ $# -ge 2 ] || { echo "web: --port needs a number" >&2; exit 2; }; port=$2; shift 2 ;;
        *) echo "web: unknown option $1 (only --port N)" >&2; exit 2 ;;
      esac
    done
    install_missing "${GAME_PACKAGES[@]}" "${WEB_PACKAGES[@]}"
    web/build.sh build-web
    exec python3 web/serve.py build-web/game/site --port "$port" ;;
  *)
    echo "usage: ./skyrung.sh play|test|bench|web [options]" >&2; exit 2 ;;
esac
