#!/usr/bin/env bash
# Builds the browser version of Skyrung into build-web/game/site.
#   web/build.sh [BUILD_DIR]     (default: build-web beside this folder)
# 1. the libraries, from Debian's source packages (web/deps.sh, cached by versions
#    in SKYRUNG_WEB_DEPS_CACHE, else ~/.cache/skyrung-web-deps, so that every
#    clone and build folder of the same versions shares them);
# 2. the pictures, drawn on the host with the desktop's rasteriser and raster
#    cache (skyrung_web_pictures of the native build in ./build) at the
#    densities phones draw at, cached by the assets' content in BUILD_DIR;
# 3. the program, with Emscripten, and the page beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-web}
mkdir -p "$out"
out=$(cd "$out" && pwd)
jobs=${SKYRUNG_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 6 ] && jobs=6
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Densities of the pictures shipped: 1 (the 600 x 800 view) and 2 (a phone's
# 720 to 1,300 pixels wide); one between takes the next larger and scales it.
# SKYRUNG_WEB_DENSITIES="1 1.5" ships others.
read -r -a DENSITIES <<<"${SKYRUNG_WEB_DENSITIES:-1 2}"

home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
deps=$(web/deps.sh "${SKYRUNG_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-${home:-/tmp}/.cache}/skyrung-web-deps}")

echo "[web] the pictures, drawn on the host"
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >build.configure.log 2>&1 || { cat build.configure.log; exit 1; }
fi
cmake --build build -j "$jobs" --target skyrung_web_pictures >/dev/null
key=$( (find assets -name '*.svg' -print0 | sort -z | xargs -0 sha256sum; echo "${DENSITIES[*]}";
        pkg-config --modversion librsvg-2.0; sha256sum src/Engine/Assets/RasterCache.cpp web/PicturesTool.cpp) | sha256sum | cut -c1-16)
pictures="$out/pictures/$key"
if [ ! -f "$pictures.done" ]; then
  # Only the current pictures are kept (they take a few hundred MB).
  find "$out/pictures" -mindepth 1 -maxdepth 1 ! -name "$key" ! -name "$key.done" -exec rm -rf {} + 2>/dev/null || true
  mkdir -p "$pictures"
  build/skyrung_web_pictures assets "$pictures" "${DENSITIES[@]}"
  [ -n "$(ls -A "$pictures")" ] || { echo "[web] no picture was drawn into $pictures" >&2; exit 1; }
  touch "$pictures.done"
fi

echo "[web] the program"
emcmake cmake -S . -B "$out/game" -DCMAKE_BUILD_TYPE=Release -DSKYRUNG_WEB_DEPS="$deps" \
  -DSKYRUNG_WEB_PICTURES="$pictures" -DSKYRUNG_HOST_LIBRSVG_VERSION="$(pkg-config --modversion librsvg-2.0)" \
  >"$out/game.configure.log" 2>&1 || { cat "$out/game.configure.log"; exit 1; }
cmake --build "$out/game" -j "$jobs" --target skyrung
# Packages of densities no longer shipped are not left in the site.
for package in "$out/game/site"/pictures-*.data; do
  [ -f "$package" ] || continue
  d=$(basename "$package" .data); d=${d#pictures-}
  [ -d "$pictures/$d" ] || rm -f "$package" "${package%.data}.js"
done
echo "[web] built: $out/game/site"
