#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
start=$(date +%s)
cmake --preset test >/dev/null
cmake --build --preset test
echo "build: $(( $(date +%s) - start ))s"
ctest --preset test "$@"
# Then every fuzz target for about 20 seconds (QRV_FUZZ_SECONDS; 0 skips it).
fuzz_seconds=${QRV_FUZZ_SECONDS:-20}
if [ "$fuzz_seconds" != 0 ]; then
  scripts/fuzz.sh "$fuzz_seconds"
fi
