#!/usr/bin/env bash
# Builds the C and C++ libraries the browser build links, with Emscripten, from
# Debian's source packages: SDL2, SDL2_ttf (with FreeType), SDL2_mixer, Box2D,
# SQLite, OpenSSL's libcrypto (the MD5 digest) and zlib.
#
#   web/deps.sh CACHE_DIR      prints the folder of the built libraries
#
# The sources are fetched with `apt-get source --download-only` (a deb-src
# entry for the release's main component is added when there is none). The
# libraries go into CACHE_DIR/<key>, where the key is made of the Emscripten
# version, every source package's version and this script's own hash, so a
# second build with the same versions reuses them; a half-built folder is never
# taken for a finished one (the marker file is written last).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${1:?usage: web/deps.sh CACHE_DIR}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
jobs=${SKYRUNG_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 6 ] && jobs=6

# Source package name and the folder its tarball unpacks to (a glob).
PACKAGES=(libsdl2 libsdl2-ttf libsdl2-mixer freetype box2d sqlite3 openssl zlib)

# Emscripten's JavaScript optimiser needs acorn, which Debian keeps in
# /usr/share/nodejs (a node that is not Debian's own does not look there).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

say() { echo "[web deps] $*" >&2; }
die() { echo "[web deps] error: $*" >&2; exit 1; }

command -v emcc >/dev/null || die "emcc is missing (apt-get install emscripten)"
command -v apt-get >/dev/null || die "apt-get is missing: the sources come from Debian's source packages"

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# A deb-src entry beside the deb one, same archive and key, main component only.
ensure_deb_src() {
  if grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  say "adding a deb-src entry for $codename main"
  $sudo tee /etc/apt/sources.list.d/skyrung-deb-src.sources >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $sudo apt-get update -qq
}

# The version apt would fetch of a source package ("" when unknown).
source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}

ensure_deb_src
key="emcc-$(emcc -dumpversion)"
for p in "${PACKAGES[@]}"; do
  v=$(source_version "$p")
  [ -n "$v" ] || { $sudo apt-get update -qq; v=$(source_version "$p"); }
  [ -n "$v" ] || die "no source package $p is known to apt (is the deb-src entry there?)"
  key+="_${p}-${v}"
done
key=$(echo "$key" | sha256sum | cut -c1-16)
out="$cache/$key"
prefix="$out/prefix"
mkdir -p "$out/prefix/lib" "$out/prefix/include"

# unpack PACKAGE: extracts its .orig tarball, prints the folder
unpack() {
  local tarball
  tarball=$(ls "$1"_*.orig.tar.* | grep -v '\.asc$' | head -1)
  [ -n "$tarball" ] || die "no orig tarball of $1"
  local dir
  dir=$(tar tf "$tarball" | head -1 | cut -d/ -f1)
  tar xf "$tarball"
  echo "$out/src/$dir"
}

# Optimised objects; the configure checks link unoptimised (much faster with Emscripten).
emflags="-O2 -DNDEBUG"
build_cmake() { # SRC BUILD [cmake options]
  local src=$1 b=$2; shift 2
  emcmake cmake -S "$src" -B "$b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS="-pthread" -DCMAKE_CXX_FLAGS="-pthread" -DCMAKE_C_FLAGS_RELEASE="$emflags" \
    -DCMAKE_CXX_FLAGS_RELEASE="$emflags" "$@" >"$b.log" 2>&1 \
    || { tail -30 "$b.log" >&2; die "configuring $src failed"; }
  cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 || { tail -30 "$b.log" >&2; die "building $src failed"; }
  cmake --install "$b" >>"$b.log" 2>&1 || { tail -30 "$b.log" >&2; die "installing $src failed"; }
}

build_zlib() {
  say "zlib"
  src=$(unpack zlib)
  mkdir -p zlib-build
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    emcc $emflags -pthread -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$src/$c.c" -o "zlib-build/$c.o" || die "building zlib failed"
  done
  emar rcs "$prefix/lib/libz.a" zlib-build/*.o
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"

}

build_sdl2() {
  say "SDL2"
  src=$(unpack libsdl2)
  build_cmake "$src" sdl-build -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=ON

}

build_freetype() {
  say "FreeType (with the zlib above, not a copy of its own that would clash with it)"
  src=$(unpack freetype)
  build_cmake "$src" freetype-build -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DBUILD_SHARED_LIBS=OFF

}

build_sdl2_ttf() {
  say "SDL2_ttf"
  src=$(unpack libsdl2-ttf)
  build_cmake "$src" ttf-build -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2" -Dfreetype_DIR="$prefix/lib/cmake/freetype"

}

build_sdl2_mixer() {
  say "SDL2_mixer (no codecs: the game plays its own synthesised samples)"
  src=$(unpack libsdl2-mixer)
  build_cmake "$src" mixer-build -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2"

}

build_box2d() {
  say "Box2D"
  src=$(unpack box2d)
  build_cmake "$src" box2d-build -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF

}

build_sqlite() {
  say "SQLite (the amalgamation is made on the host with tclsh, then compiled with emcc)"
  command -v tclsh >/dev/null || die "tclsh is missing (apt-get install tcl): SQLite's amalgamation needs it"
  src=$(unpack sqlite3)
  mkdir -p sqlite-build
  (cd sqlite-build && "$src/configure" --disable-tcl >configure.log 2>&1 && make sqlite3.c >make.log 2>&1) \
    || { tail -30 sqlite-build/*.log >&2; die "making SQLite's amalgamation failed"; }
  emcc $emflags -pthread -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=0 \
    -c sqlite-build/sqlite3.c -o sqlite-build/sqlite3.o
  emar rcs "$prefix/lib/libsqlite3.a" sqlite-build/sqlite3.o
  cp sqlite-build/sqlite3.h "$src/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null || cp sqlite-build/sqlite3.h "$prefix/include/"

}

build_libcrypto() {
  say "OpenSSL's libcrypto (no assembler, no threads of its own, no sockets)"
  src=$(unpack openssl)
  (cd "$src" && CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 no-asm no-shared no-dso no-engine \
      no-sock no-tests no-ui-console no-afalgeng no-async no-secure-memory no-stdio -pthread \
      --prefix="$prefix" --libdir=lib $emflags >"$out/src/openssl-configure.log" 2>&1 \
    && make -j "$jobs" build_generated libcrypto.a >"$out/src/openssl-build.log" 2>&1) \
    || { tail -30 "$out"/src/openssl-*.log >&2; die "building OpenSSL's libcrypto failed"; }
  cp "$src/libcrypto.a" "$prefix/lib/"
  cp -r "$src/include/openssl" "$prefix/include/"

}

build_nlohmann_json() {
  say "nlohmann-json (header only: a copy of its folder, not the host's /usr/include)"
  [ -d /usr/include/nlohmann ] || die "nlohmann-json3-dev is missing"
  cp -r /usr/include/nlohmann "$prefix/include/"
}

# Each library is built once for its recipe (the function above, hashed) and
# these versions: a stamp names the recipe it was built with.
LIBRARIES=(zlib sdl2 freetype sdl2_ttf sdl2_mixer box2d sqlite libcrypto nlohmann_json)
fetched=""
for lib in "${LIBRARIES[@]}"; do
  stamp="$out/stamp-$lib-$(declare -f "build_$lib" | sha256sum | cut -c1-12)"
  [ -f "$stamp" ] && continue
  if [ -z "$fetched" ]; then
    say "building into $out (once for these versions)"
    rm -f "$out/done"
    rm -rf "$out/src"
    mkdir -p "$out/src"
    cd "$out/src"
    apt-get source --download-only "${PACKAGES[@]}" >"$out/src/apt.log" 2>&1 || { cat "$out/src/apt.log" >&2; die "apt-get source failed"; }
    fetched=1
  fi
  rm -f "$out"/stamp-"$lib"-*
  "build_$lib"
  touch "$stamp"
done
if [ -n "$fetched" ]; then rm -rf "$out/src"; fi
date -u +%FT%TZ >"$out/done"
say "done"
echo "$out"
