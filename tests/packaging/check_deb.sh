#!/usr/bin/env bash
# The .deb from the build folder: its contents and dependencies, then a real
# install with apt-get, the installed program started on a virtual screen
# with a notification area, its settings saved at the end, and the package
# removed. Needs root for apt-get; skipped (77) without it.
# Usage: check_deb.sh BUILD_DIR VERSION SOURCE_DIR
set -euo pipefail
build=$1 version=$2 source=$3
deb=$(ls "$build"/pinewick_"$version"_*.deb 2>/dev/null | head -n 1 || true)
[ -n "$deb" ] || { echo "no pinewick_${version}_*.deb in $build: build the 'deb' target" >&2; exit 1; }

fail() { echo "check_deb: $*" >&2; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/pinewick ./usr/bin/pinewick-countdown ./usr/share/pinewick/skins/snow.png ./usr/share/pinewick/sounds/JingleBells.mp3 \
  ./usr/share/pinewick/star.png ./usr/share/pinewick/DSEG14Classic-Bold.ttf ./usr/share/pinewick/pinewick.ico \
  ./usr/share/applications/pinewick.desktop ./usr/share/icons/hicolor/128x128/apps/pinewick.png \
  ./usr/share/doc/pinewick/copyright ./usr/share/doc/pinewick/DSEG-font.txt; do
  grep -qx "$path" <<<"$contents" || fail "$path is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in libqt6widgets6 libqt6multimedia6 gstreamer1.0-plugins-good; do
  grep -q "$dependency" <<<"$depends" || fail "Depends lacks $dependency: $depends"
done

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the install itself is left out"
  exit 77
fi
if dpkg-query -W -f='${Status}' pinewick 2>/dev/null | grep -q "install ok installed"; then
  fail "pinewick is already installed on this machine; not touching it"
fi

home=$(mktemp -d)
cleanup() {
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq pinewick >/dev/null 2>&1 || true
  rm -rf "$home"
}
trap cleanup EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null || fail "apt-get could not install $deb"
[ -x /usr/bin/pinewick ] || fail "/usr/bin/pinewick is not there after the install"

HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
  bash "$source/cmake/x-session-run.sh" --tray python3 "$source/tests/e2e/native_show.py" \
  --exe /usr/bin/pinewick --seconds 2 --screenshot "$home/screen.png" || fail "the installed widget did not show"
settings="$home/.config/Quillmark/Pinewick.conf"
[ -f "$settings" ] || fail "no settings file at $settings after the program ended"
grep -q '"sSkinName" = string "snow"' "$settings" || fail "the settings lack the skin: $(cat "$settings")"
grep -q '^Exec="/usr/bin/pinewick"$' "$home/.config/autostart/pinewick.desktop" ||
  fail "no autostart entry for /usr/bin/pinewick"

# The command reads the settings the widget just saved.
line=$(HOME=$home XDG_CONFIG_HOME=$home/.config /usr/bin/pinewick-countdown --format waybar) ||
  fail "pinewick-countdown failed after the install"
grep -q '"tooltip"' <<<"$line" || fail "pinewick-countdown printed no waybar line: $line"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq pinewick >/dev/null || fail "apt-get could not remove pinewick"
[ ! -e /usr/bin/pinewick ] || fail "/usr/bin/pinewick is still there after the removal"
echo "the .deb installs, runs, saves its settings and removes cleanly"
