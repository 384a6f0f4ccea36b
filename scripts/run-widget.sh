#!/usr/bin/env bash
# Builds the widget and runs it: the native Linux program by default, or with
# --wine the Windows program under Wine.
#
# On a desktop ($DISPLAY set) the widget runs until you choose "Exit" from its
# menu (right click on it or on its notification-area icon). Without a
# display it runs for a few seconds on a virtual screen with a notification
# area, and a screenshot of that screen is kept.
#
# Environment: PINEWICK_BUILD_DIR (default build/native, or build/windows with
# --wine), PINEWICK_SHOW_SECONDS (default 8), PINEWICK_WIDGET_PREFIX, the Wine
# prefix that keeps the Windows widget's settings (default
# ~/.cache/pinewick/widget-prefix; the tests' prefixes are left alone). The
# native widget keeps its settings in ~/.config/Quillmark/Pinewick.conf.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

wine=0
if [ "${1:-}" = "--wine" ]; then
  wine=1
fi

bash scripts/install-deps.sh
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
seconds=${PINEWICK_SHOW_SECONDS:-8}

if [ "$wine" = 0 ]; then
  build=${PINEWICK_BUILD_DIR:-build/native}
  cmake --preset native -B "$build" >/dev/null
  cmake --build "$build" --target stage
  program="$root/$build/stage/bin/pinewick"
  [ -x "$program" ] || { echo "run-widget: no $program after the build" >&2; exit 1; }
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "Pinewick runs on your desktop; choose Exit from its menu to end it."
    exec "$program"
  fi
  screenshot="$root/$build/widget-screenshot.png"
  echo "No display: running Pinewick for $seconds s on a virtual screen."
  bash cmake/x-session-run.sh --tray "$python" tests/e2e/native_show.py --exe "$program" \
    --seconds "$seconds" --screenshot "$screenshot"
  echo "Screenshot of the virtual screen: $screenshot"
  exit 0
fi

build=${PINEWICK_BUILD_DIR:-build/windows}
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" --target stage
stage="$root/$build/stage/Pinewick"
[ -f "$stage/pinewick.exe" ] || { echo "run-widget: no $stage/pinewick.exe after the build" >&2; exit 1; }

export WINEPREFIX=${PINEWICK_WIDGET_PREFIX:-$HOME/.cache/pinewick/widget-prefix}

if [ -n "${DISPLAY:-}" ]; then
  echo "Pinewick runs on $DISPLAY; choose Exit from its menu to end it."
  exec bash cmake/wine-run.sh "$stage/pinewick.exe"
fi

screenshot="$root/$build/widget-screenshot.png"
echo "No display: running Pinewick for $seconds s on a virtual screen."
"$python" tests/e2e/harness.py show --state "$root/$build/widget-run" --prefix "$WINEPREFIX" \
  --exe "$stage/pinewick.exe" --seconds "$seconds" --screenshot "$screenshot"
echo "Screenshot of the virtual screen: $screenshot"
