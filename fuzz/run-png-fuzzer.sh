#!/usr/bin/env bash
# Fuzzes the PNG reader for SECONDS seconds from a fresh copy of the PNG test
# files; exits non-zero on any crash, leak, timeout or out-of-memory.
# Usage: fuzz/run-png-fuzzer.sh BUILD_DIR SECONDS
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
build_dir=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
testdata=$(bash "$here/../scripts/testdata-dir.sh") || exit 2
fuzzer="$build_dir/fuzz/png_fuzzer"
if [ ! -x "$fuzzer" ]; then
  echo "no fuzzer at $fuzzer: configure with PINEWICK_FUZZ=ON (clang) and build png_fuzzer" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/png-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/artifacts"
cp "$testdata"/pngsuite/*.png "$testdata"/png-crashers/*.png "$work/corpus/"

# Each seed once on its own first: a failure there is a plain regression.
if ! "$fuzzer" -rss_limit_mb=2048 "$work"/corpus/*.png >"$work/seeds.log" 2>&1; then
  cat "$work/seeds.log" >&2
  echo "png_fuzzer failed on a seed file" >&2
  exit 1
fi

# 32 KiB inputs already reach pictures of tens of megabytes.
"$fuzzer" "$work/corpus" \
  -max_total_time="$seconds" -max_len=32768 -rss_limit_mb=2048 -timeout=20 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 2>"$work/fuzz.log"
status=$?
tail -n 25 "$work/fuzz.log"
if [ $status -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
  keep="$build_dir/fuzz/png-fuzz-artifacts"
  mkdir -p "$keep"
  cp "$work"/artifacts/* "$keep/" 2>/dev/null || true
  echo "png_fuzzer found a failure (exit $status); inputs kept in $keep" >&2
  exit 1
fi
echo "png_fuzzer: no failure in $seconds s"
