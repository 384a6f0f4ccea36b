#!/usr/bin/env bash
# Builds and runs every test: native, sanitizers, Windows under Wine, and a
# bounded fuzz run of the PNG reader. Usage: scripts/test-all.sh [FUZZ_SECONDS]
set -uo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds=${1:-${PINEWICK_FUZZ_SECONDS:-60}}
bash scripts/install-deps.sh || exit 1

passed=0
failed=0
status=0

# Runs one preset's configure, build and tests; adds its counts to the totals.
# Further arguments name extra targets to build before the tests; one that
# fails to build counts as one failure, and the tests run all the same.
run_preset() {
  local preset=$1
  shift
  echo "=== $preset: configure and build"
  if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset"; then
    echo "=== $preset: BUILD FAILED"
    failed=$((failed + 1))
    status=1
    return
  fi
  local target
  for target in "$@"; do
    echo "=== $preset: build $target"
    if ! cmake --build --preset "$preset" --target "$target"; then
      echo "=== $preset: $target BUILD FAILED"
      failed=$((failed + 1))
      status=1
    fi
  done
  echo "=== $preset: tests"
  local log
  log=$(mktemp)
  ctest --preset "$preset" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    local total fails
    fails=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
    passed=$((passed + total - fails))
    failed=$((failed + fails))
  elif [ "$rc" -ne 0 ]; then
    failed=$((failed + 1))
  fi
  [ "$rc" -eq 0 ] || status=1
  rm -f "$log"
}

run_preset native deb
run_preset asan
# The packages are built every time so that they never rot; the packaging
# tests among the windows tests check them.
run_preset windows package

echo "=== fuzz: configure and build"
if cmake --preset fuzz >/dev/null && cmake --build --preset fuzz --target png_fuzzer; then
  echo "=== fuzz: png_fuzzer for ${fuzz_seconds} s"
  if bash fuzz/run-png-fuzzer.sh build/fuzz "$fuzz_seconds"; then
    passed=$((passed + 1))
  else
    echo "=== fuzz: CRASH (see the log above)"
    failed=$((failed + 1))
    status=1
  fi
else
  echo "=== fuzz: BUILD FAILED"
  failed=$((failed + 1))
  status=1
fi

echo
echo "total: $passed passed, $failed failed"
exit $status
