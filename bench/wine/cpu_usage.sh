#!/usr/bin/env bash
# The CPU the running widget takes under Wine, two program folders side by side.
# Usage: bench/wine/cpu_usage.sh [--minutes N] [--settle S] BASELINE_FOLDER CANDIDATE_FOLDER
# (--help for the rest; bench/README.md says what it measures).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Debian's python3, as the end-to-end tests use: the harness needs nothing beyond its standard library.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" -B "$here/cpu_usage.py" "$@"
