#!/usr/bin/env bash
# Prints the shared test data folder: ../shared/testdata beside the checkout,
# or, for a clone made elsewhere, beside the local repository it was cloned
# from. Exits non-zero, saying where it looked, when neither has it.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
candidates=("$root/../shared/testdata")
origin=$(git -C "$root" config --get remote.origin.url 2>/dev/null || true)
[ -n "$origin" ] && [ -d "$origin" ] && candidates+=("$origin/../shared/testdata")
for dir in "${candidates[@]}"; do
  if [ -d "$dir/pngsuite" ]; then
    (cd "$dir" && pwd)
    exit 0
  fi
done
echo "no shared test data (pngsuite) in: ${candidates[*]}" >&2
exit 1
