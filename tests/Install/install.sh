#!/usr/bin/env bash
# Installs the built game into a temporary prefix, moves the installed tree
# elsewhere (out of reach of the build and source trees), checks the desktop
# files, and runs the installed game headless from another folder.
#   install.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source=$2
tmp=$(mktemp -d /tmp/skyrung-install-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$tmp/prefix" --strip > "$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install"; }
# The installed tree works wherever it lies: move it away from where it was put.
mv "$tmp/prefix" "$tmp/moved"
p=$tmp/moved
for f in bin/skyrung share/skyrung/Languages share/skyrung/Audio/music.json \
         share/skyrung/Fonts/DejaVuSans.ttf share/skyrung/Fonts/DejaVuSans-Bold.ttf share/skyrung/Fonts/LICENSE \
         share/skyrung/CREDITS share/doc/skyrung/LICENSE share/doc/skyrung/NEWS \
         share/applications/net.vostrel.Skyrung.desktop \
         share/icons/hicolor/scalable/apps/net.vostrel.Skyrung.svg \
         share/icons/hicolor/16x16/apps/net.vostrel.Skyrung.png share/icons/hicolor/512x512/apps/net.vostrel.Skyrung.png \
         share/metainfo/net.vostrel.Skyrung.metainfo.xml share/man/man6/skyrung.6.gz; do
  [ -e "$p/$f" ] || fail "$f is not installed"
done
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$p/share/applications/net.vostrel.Skyrung.desktop" || fail "desktop-file-validate"
else
  echo "note: desktop-file-validate is not installed; the desktop entry is not checked"
fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "$p/share/metainfo/net.vostrel.Skyrung.metainfo.xml" || fail "appstreamcli validate"
else
  echo "note: appstreamcli is not installed; the metainfo is not checked"
fi
# No path of the source or build tree is written into the program.
for tree in "$(realpath "$source")" "$(realpath "$build")"; do
  if grep -qF -- "$tree" "$p/bin/skyrung"; then fail "the program holds the path $tree"; fi
done

# The PNG icons are drawn at their sizes.
if command -v file > /dev/null; then
  for size in 16 22 24 32 48 64 128 256 512; do
    file "$p/share/icons/hicolor/${size}x${size}/apps/net.vostrel.Skyrung.png" | grep -q "PNG image data, $size x $size" \
      || fail "the ${size} px icon is not a $size x $size PNG"
  done
fi
# From another folder, with a home of its own: the game finds its assets
# beside itself and saves into the XDG data folder.
mkdir -p "$tmp/elsewhere" "$tmp/home"
cd "$tmp/elsewhere" || fail "cd"
printf '1 key space\n6 quit\n' > keys.txt
env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" LANG=C.UTF-8 \
  "$p/bin/skyrung" --headless --seed 3 --script keys.txt > out.log 2>&1 || { tail -5 out.log; fail "the installed game did not run"; }
[ -s "$tmp/home/data/skyrung/save.db" ] || fail "nothing was saved in \$XDG_DATA_HOME/skyrung"
# The log is in the state folder (~/.local/state without XDG_STATE_HOME), the terminal has no info lines.
grep -q "\[TextHelper\] load: en" "$tmp/home/.local/state/skyrung/skyrung.log" || fail "no texts loaded, or no log in the state folder"
grep -q "TextHelper" out.log && fail "info lines on the terminal: $(head -3 out.log)"
# Without its assets the installed game says so in one line and exits 1.
mv "$p/share/skyrung" "$p/share/skyrung-away"
env -i PATH=/usr/bin:/bin HOME="$tmp/home" "$p/bin/skyrung" --headless --frames 1 > out2.log 2> err2.log
status=$?
[ "$status" -eq 1 ] || fail "status $status without assets"
[ "$(wc -l < err2.log)" -eq 1 ] || fail "not one line: $(cat err2.log)"
grep -q "the game's assets cannot be found in $p/share/skyrung" err2.log || fail "unclear: $(cat err2.log)"
echo "PASS"
