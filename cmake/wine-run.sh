#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own prefix. The prefix is
# made once, under a lock, so that parallel tests do not race its creation.
set -euo pipefail
: "${WINEPREFIX:=${PINEWICK_WINEPREFIX:-$HOME/.cache/pinewick/wineprefix}}"
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts in a fresh prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Sound plays into a null device: machines under test have no sound card.
export ALSA_CONFIG_PATH=${ALSA_CONFIG_PATH:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/alsa-null.conf}
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init >/dev/null 2>&1 || true
  wineserver -w || true
fi
flock -u 9
exec wine "$@"
