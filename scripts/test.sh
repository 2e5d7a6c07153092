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
