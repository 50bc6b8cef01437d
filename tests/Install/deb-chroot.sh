#!/usr/bin/env bash
# Installs the game's Debian package into a minimal Debian system (debootstrap
# --variant=minbase of this machine's release, from its own mirror) and plays
# it headless there as an ordinary user: the settings must land in the config
# folder, the log in the state folder, the saves in the data folder, and an
# older data folder's preferences must come along.
#   deb-chroot.sh BUILD_DIR
# The package is made from BUILD_DIR with cpack, or SKYRUNG_DEB names one (the
# one dpkg-buildpackage makes from debian/). The fresh system is kept in
# SKYRUNG_CHROOT_CACHE (default /tmp/skyrung-debootstrap-cache) and copied for
# each run. Skipped (status 77) without root or debootstrap.
set -u
build=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] || skip "installing into a chroot needs root"
command -v debootstrap > /dev/null || skip "debootstrap is not installed (apt-get install debootstrap)"

. /etc/os-release
suite=${VERSION_CODENAME:?}
mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2> /dev/null | head -1)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list 2> /dev/null)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian
cache=${SKYRUNG_CHROOT_CACHE:-/tmp/skyrung-debootstrap-cache}
mkdir -p "$cache/archives/partial"

tmp=$(mktemp -d /tmp/skyrung-chroot-XXXXXX)
root=$tmp/root
cleanup() {
  for m in "$root/var/cache/apt/archives" "$root/proc"; do mountpoint -q "$m" 2> /dev/null && umount "$m"; done
  rm -rf --one-file-system "$tmp"
}
trap cleanup EXIT

# The package.
if [ -n "${SKYRUNG_DEB:-}" ]; then
  deb=$(realpath "$SKYRUNG_DEB")
else
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" > "$tmp/cpack.log" 2>&1 \
    || { tail -20 "$tmp/cpack.log"; fail "cpack"; }
  deb=$(ls "$tmp"/pkg/*.deb | head -1)
fi
[ -f "$deb" ] || fail "no package"

# The fresh system, made once; one run at a time makes it or copies it.
exec 9> "$cache/lock"
flock 9
if [ ! -d "$cache/$suite" ]; then
  echo "note: making a minimal $suite system from $mirror in $cache (once)"
  rm -rf "$cache/$suite.partial"
  debootstrap --variant=minbase "$suite" "$cache/$suite.partial" "$mirror" > "$cache/debootstrap.log" 2>&1 \
    || { tail -20 "$cache/debootstrap.log"; fail "debootstrap $suite $mirror"; }
  mv "$cache/$suite.partial" "$cache/$suite"
fi
# The package lists too, once: later runs install from them.
if ! ls "$cache/$suite/var/lib/apt/lists/"*_Packages > /dev/null 2>&1; then
  cp /etc/resolv.conf "$cache/$suite/etc/resolv.conf" 2> /dev/null
  chroot "$cache/$suite" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin apt-get update -q > "$cache/update.log" 2>&1 \
    || { tail -20 "$cache/update.log"; fail "apt-get update in the fresh system"; }
fi
cp -a "$cache/$suite" "$root" || fail "cannot copy the fresh system"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2> /dev/null
mount -t proc proc "$root/proc" || fail "cannot mount /proc in the chroot"
# Downloaded packages are kept for the next run.
mount --bind "$cache/archives" "$root/var/cache/apt/archives" || fail "cannot share the package cache"
cp "$deb" "$root/tmp/skyrung.deb"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
if ! in_root apt-get install -y -q --no-install-recommends /tmp/skyrung.deb > "$tmp/apt.log" 2>&1; then
  in_root apt-get update -q > "$tmp/apt.log" 2>&1 || { tail -20 "$tmp/apt.log"; fail "apt-get update in the chroot"; }
  in_root apt-get install -y -q --no-install-recommends /tmp/skyrung.deb >> "$tmp/apt.log" 2>&1 \
    || { tail -20 "$tmp/apt.log"; fail "apt-get install of the package"; }
fi
flock -u 9

for f in /usr/share/skyrung/Languages /usr/share/skyrung/Fonts/DejaVuSans.ttf \
         /usr/share/applications/net.vostrel.Skyrung.desktop /usr/share/metainfo/net.vostrel.Skyrung.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/net.vostrel.Skyrung.svg \
         /usr/share/icons/hicolor/16x16/apps/net.vostrel.Skyrung.png \
         /usr/share/icons/hicolor/512x512/apps/net.vostrel.Skyrung.png /usr/share/man/man6/skyrung.6.gz; do
  [ -e "$root$f" ] || fail "$f is not installed"
done
[ -s "$root/usr/share/skyrung/Fonts/DejaVuSans.ttf" ] || fail "the font is a dangling link"

# A player with an older data folder: preferences.json still beside the saves.
in_root useradd -m player || fail "useradd"
home=$root/home/player
mkdir -p "$home/.local/share/skyrung"
printf '{"LocaleHelper_key": "ru", "MusicPlayer_enabled": 0, "SoundPlayer_enabled": 0}\n' \
  > "$home/.local/share/skyrung/preferences.json"
printf '1 key space\n4 quit\n' > "$home/keys.txt"
chroot "$root" chown -R player:player /home/player
chroot --userspec=player:player "$root" env -i HOME=/home/player PATH=/usr/local/bin:/usr/bin:/bin:/usr/games \
  LANG=C.UTF-8 sh -c 'cd && skyrung --headless --seed 3 --script keys.txt' > "$tmp/out.log" 2>&1 \
  || { tail -20 "$tmp/out.log"; fail "the installed game did not run"; }

[ -s "$home/.local/share/skyrung/save.db" ] || fail "no save.db in the data folder"
[ -e "$home/.local/share/skyrung/preferences.json" ] && fail "the old preferences.json is still in the data folder"
grep -q '"LocaleHelper_key": "ru"' "$home/.config/skyrung/preferences.json" 2> /dev/null \
  || fail "the settings are not in the config folder: $(cat "$home/.config/skyrung/preferences.json" 2>&1)"
grep -q '"MusicPlayer_enabled": 0' "$home/.config/skyrung/preferences.json" || fail "a setting was lost"
grep -q "\[TextHelper\] load: ru" "$home/.local/state/skyrung/skyrung.log" 2> /dev/null \
  || fail "no log in the state folder, or the Russian texts were not loaded"
[ -e "$home/.local/share/skyrung/skyrung.log" ] && fail "a log in the data folder"
# The terminal shows warnings and errors only.
grep -q "TextHelper" "$tmp/out.log" && fail "info lines on the terminal: $(head -3 "$tmp/out.log")"
echo "PASS ($(basename "$deb") in a minimal $suite)"
