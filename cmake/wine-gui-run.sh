#!/usr/bin/env bash
# Runs a Windows program that makes windows under Wine, on a private X display.
#
# Wine's user32 needs a display driver: with no X display window creation
# fails, and Wine's "null" driver has no notification area. So each run gets
# its own Xvfb server, and a prefix of its own (its own wineserver and desktop
# process), since a desktop process bound to a display that has gone would
# break the next run. Runs take turns under the prefix's lock.
set -euo pipefail
: "${WINEPREFIX:=${PINEWICK_GUI_WINEPREFIX:-$HOME/.cache/pinewick/wineprefix-gui}}"
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts in a fresh prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
  # The desktop process and wineserver end once the program has; then the display may go.
  timeout 30 wineserver -w >/dev/null 2>&1 || true
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
mkfifo "$work/display"
Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp 8>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r display <"$work/display" || true
if [ -z "${display:-}" ]; then
  echo "wine-gui-run: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"

# A window manager, as every desktop has: without one Wine waits in vain for
# hidden windows to be withdrawn and runs its own move loops.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init >/dev/null 2>&1 || true
  wineserver -w || true
fi
set +e
wine "$@"
status=$?
set -e
exit $status
