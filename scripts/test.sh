#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer, runs
# every fuzz target for about 20 seconds (QRV_FUZZ_SECONDS; 0 skips them), then
# runs every test. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
start=$(date +%s)
cmake --preset test >/dev/null
cmake --build --preset test
echo "build: $(( $(date +%s) - start ))s"
fuzz_seconds=${QRV_FUZZ_SECONDS:-20}
if [ "$fuzz_seconds" != 0 ]; then
  scripts/fuzz.sh "$fuzz_seconds"
fi
# Last, so that its summary closes the output.
ctest --preset test "$@"
