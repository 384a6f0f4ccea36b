#!/usr/bin/env bash
# Runs the D-Bus tray test: a private session bus, the stand-in watcher on it,
# an X display of its own, then the test program. Run by ctest.
# Usage: sni_session.sh TEST_PROGRAM SOURCE_DIR
set -euo pipefail
program=$1 source=$2
if [ -z "${PINEWICK_SNI_INSIDE:-}" ]; then
  export PINEWICK_SNI_INSIDE=1
  exec dbus-run-session -- bash "$0" "$@"
fi
work=$(mktemp -d)
export PINEWICK_SNI_LOG="$work/items"
: >"$PINEWICK_SNI_LOG"
/usr/bin/python3 "$source/tests/qt/sni_watcher.py" >"$work/watcher.log" 2>&1 &
watcher=$!
trap 'kill $watcher 2>/dev/null || true; wait $watcher 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  grep -q ready "$work/watcher.log" && break
  sleep 0.05
done
grep -q ready "$work/watcher.log" || { echo "the watcher did not start:"; cat "$work/watcher.log"; exit 1; }
bash "$source/cmake/x-session-run.sh" "$program"
