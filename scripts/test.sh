#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer, runs
# the fuzz targets side by side within one budget (QRV_FUZZ_SECONDS of wall
# clock for all of them, default 120; 0 skips them), then runs every test
# binary. Extra arguments go to ctest (for example -R QRVObjectTests).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
clock() { date +%s; }
start=$(clock)
cmake --preset test >/dev/null
cmake --build --preset test
built=$(clock)
echo "test: build $(( built - start ))s"
fuzz_seconds=${QRV_FUZZ_SECONDS:-120}
if [ "$fuzz_seconds" != 0 ]; then
  scripts/fuzz.sh "$fuzz_seconds"
fi
fuzzed=$(clock)
echo "test: fuzz build and run $(( fuzzed - built ))s"
# Last, so that its summary closes the output.
status=0
ctest --preset test -j "$(nproc)" "$@" || status=$?
echo "test: build $(( built - start ))s, fuzz $(( fuzzed - built ))s, tests $(( $(clock) - fuzzed ))s"
exit $status
