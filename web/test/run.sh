#!/usr/bin/env bash
# The browser build's tests: serves BUILD_WEB/game/site on a free port of
# 127.0.0.1 and drives it with headless Chromium (web-test.mjs).
#   web/test/run.sh [BUILD_WEB] [NATIVE_BUILD]     (defaults: build-web, build)
set -euo pipefail
cd "$(dirname "$0")/../.."
web=${1:-build-web}
native=${2:-build}
site="$web/game/site"
[ -f "$site/skyrung.wasm" ] || { echo "web tests: $site has no build (web/build.sh makes it)" >&2; exit 1; }
[ -x "$native/skyrung" ] || { echo "web tests: $native/skyrung is missing" >&2; exit 1; }
command -v chromium >/dev/null || { echo "web tests: chromium is missing" >&2; exit 1; }
if ! command -v npm >/dev/null; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq npm
fi
# playwright-core from the npm registry, kept in the build tree.
npm_dir="$web/npm"
if [ ! -d "$npm_dir/node_modules/playwright-core" ] || ! cmp -s web/test/package.json "$npm_dir/package.json"; then
  mkdir -p "$npm_dir"
  cp web/test/package.json "$npm_dir/package.json"
  (cd "$npm_dir" && npm install --no-audit --no-fund --loglevel=error >/dev/null)
fi
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
SKYRUNG_SERVE_QUIET=1 python3 web/serve.py "$site" --port "$port" &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done
out="$web/test-output"
rm -rf "$out"
# The driver runs beside its node_modules (modules are found from the file's own folder).
cp web/test/web-test.mjs web/test/bench.mjs "$npm_dir/"
node "$npm_dir/web-test.mjs" "http://127.0.0.1:$port/" "$PWD/$native/skyrung" "$out"
