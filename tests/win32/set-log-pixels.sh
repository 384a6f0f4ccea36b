#!/usr/bin/env bash
# Sets the pixels per inch of the Wine prefix $WINEPREFIX (made when new) to $1.
# The value must be in the prefix's files before the tests start Wine afresh.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$here/../../cmake/wine-run.sh" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f
wineserver -w
