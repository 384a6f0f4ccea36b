#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and this
# machine lacks. Safe to run again: it does nothing when all is there.
set -euo pipefail

packages=(
  cmake ninja-build g++ gcc pkg-config
  zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev                      # the tests' reference decoder, never linked by the program
  qt6-base-dev libxcb1-dev tzdata # the Linux program's toolkit and X; the zone its clock is tested in
  qt6-multimedia-dev              # the Linux program's sounds (Qt Multimedia over GStreamer)
  clang libclang-rt-14-dev        # libFuzzer
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
  wine wine64
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good  # Wine plays MP3s through them
  nsis fonts-dseg unzip xvfb      # the Windows packages: installer, caption font, their checks
  openbox x11-utils               # the window tests' window manager, and xprop to wait for it
  trayer xdotool x11-apps python3 # the widget end to end: notification area, input, xwd, the driver
  dbus python3-dbus python3-gi   # the D-Bus tray test: a private session bus and its stand-in watcher
  dpkg-dev x11-xserver-utils     # the .deb's library dependencies; the native end to end's desktop colour
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(valgrind)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Run as root (or with sudo) to install the packages above." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
