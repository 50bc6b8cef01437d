#!/usr/bin/env bash
# Times the browser build (web/build.sh makes it) in headless Chromium: the
# first frame after opening the page from 127.0.0.1, and the main-thread time
# of each frame over SECONDS of ?autoplay at 600 x 800; and the page's size,
# file by file, as sent and gzipped, and what a page of each density loads.
#   web/bench.sh [BUILD_WEB] [SECONDS]      (defaults: build-web, 60)
set -euo pipefail
cd "$(dirname "$0")/.."
web=${1:-build-web}
seconds=${2:-60}
site="$web/game/site"
[ -f "$site/skyrung.wasm" ] || { echo "web bench: $site has no build (web/build.sh makes it)" >&2; exit 1; }
echo "The page's files (bytes as they are, gzip -6):"
total=0; total_gz=0
declare -A size size_gz
for f in "$site"/*; do
  n=$(stat -c %s "$f"); g=$(gzip -6 -c "$f" | wc -c)
  size[$(basename "$f")]=$n; size_gz[$(basename "$f")]=$g
  total=$((total + n)); total_gz=$((total_gz + g))
  printf '  %-24s %11d %11d\n' "$(basename "$f")" "$n" "$g"
done
printf '  %-24s %11d %11d\n' "all" "$total" "$total_gz"
# A page loads the pictures of one density: what it is sent.
for package in "$site"/pictures-*.data; do
  [ -f "$package" ] || continue
  d=$(basename "$package" .data); d=${d#pictures-}
  n=0; g=0
  for name in "${!size[@]}"; do
    case "$name" in pictures-*) [ "$name" = "pictures-$d.data" ] || [ "$name" = "pictures-$d.js" ] || continue ;; esac
    n=$((n + size[$name])); g=$((g + size_gz[$name]))
  done
  printf '  %-24s %11d %11d\n' "a page of density $d" "$n" "$g"
done
npm_dir="$web/npm"
[ -d "$npm_dir/node_modules/playwright-core" ] || { echo "web bench: run web/test/run.sh once first (it installs playwright-core)" >&2; exit 1; }
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
SKYRUNG_SERVE_QUIET=1 python3 web/serve.py "$site" --port "$port" &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true' EXIT
sleep 0.5
cp web/test/bench.mjs "$npm_dir/"
node "$npm_dir/bench.mjs" "http://127.0.0.1:$port/" "$seconds"
