#!/usr/bin/env bash
# Builds and runs the widget. The window program is not written yet: for now
# this builds the portable core and the skin tool, and checks the skins given
# as arguments (or the reference PNG set) with it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native --target skincheck
echo
echo "Pinewick's window program does not exist yet; the skin tool does:"
if [ $# -gt 0 ]; then
  build/native/tools/skincheck "$@"
else
  build/native/tools/skincheck ../shared/testdata/pngsuite/basn6a08.png ../shared/testdata/pngsuite/xs1n0g01.png || true
fi
