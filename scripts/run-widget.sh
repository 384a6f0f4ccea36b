#!/usr/bin/env bash
# Builds the widget for Windows and runs it under Wine.
#
# On a desktop ($DISPLAY set) the widget runs until you choose "Exit" from its
# menu (right click on it or on its notification-area icon). Without a
# display it runs for a few seconds on a virtual screen with a notification
# area, and a screenshot of that screen is kept.
#
# Environment: PINEWICK_BUILD_DIR (default build/windows), PINEWICK_SHOW_SECONDS
# (default 8), PINEWICK_WIDGET_PREFIX, the Wine prefix that keeps the widget's
# settings (default ~/.cache/pinewick/widget-prefix; the tests' prefixes are
# left alone).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh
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

python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
screenshot="$root/$build/widget-screenshot.png"
echo "No display: running Pinewick for ${PINEWICK_SHOW_SECONDS:-8} s on a virtual screen."
"$python" tests/e2e/harness.py show --state "$root/$build/widget-run" --prefix "$WINEPREFIX" \
  --exe "$stage/pinewick.exe" --seconds "${PINEWICK_SHOW_SECONDS:-8}" --screenshot "$screenshot"
echo "Screenshot of the virtual screen: $screenshot"
