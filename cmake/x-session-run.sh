#!/usr/bin/env bash
# Runs a command in a desktop session of its own: a private Xvfb display, the
# openbox window manager and, with --tray, a notification area (trayer).
# Usage: x-session-run.sh [--tray] command args...
set -euo pipefail
tray=0
if [ "${1:-}" = "--tray" ]; then
  tray=1
  shift
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[$i]}" 2>/dev/null || true
    wait "${pids[$i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
mkfifo "$work/display"
# Its frame buffer is also a file: what a monitor would show. A GetImage of
# the root (xwd -root) leaves the pixels of 32-bit windows undefined.
Xvfb -displayfd 8 -screen 0 1280x1024x24 -fbdir "$work" -nolisten tcp 8>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r display <"$work/display" || true
if [ -z "${display:-}" ]; then
  echo "x-session-run: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"
export PINEWICK_X_FRAMEBUFFER="$work/Xvfb_screen0"
unset WAYLAND_DISPLAY

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done

if [ "$tray" = 1 ]; then
  trayer --edge bottom --align right --widthtype request --height 28 --transparent false --tint 0x303030 \
    >"$work/trayer.log" 2>&1 &
  pids+=($!)
  # The tray manager owns its selection once it is ready to dock icons.
  for _ in $(seq 100); do
    xprop -root 2>/dev/null | grep -q . && xdotool search --class trayer >/dev/null 2>&1 && break
    sleep 0.05
  done
  sleep 0.3
fi

set +e
"$@"
status=$?
set -e
exit $status
