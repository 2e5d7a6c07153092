#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every fuzz target for N seconds
# (default 20), starting from its seeds in fuzz/corpus/<target>/. Fails when a
# target finds a crash; the crashing input is left in build/fuzz/findings/.
#   scripts/fuzz.sh [seconds] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -n 's/^qrv_fuzzer(\([A-Za-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt)
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}"
# The sanitizer runtime is a shared library loaded after libFuzzer's C++
# runtime; the order is harmless here.
export ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
findings=build/fuzz/findings
mkdir -p "$findings"
failed=0
for target in "${targets[@]}"; do
  binary=build/fuzz/bin/$target
  if [ ! -x "$binary" ]; then
    echo "fuzz: no binary for $target" >&2
    failed=1
    continue
  fi
  # New inputs go to a scratch corpus; the committed seeds stay as they are.
  work=build/fuzz/corpus/$target
  mkdir -p "$work"
  echo "fuzz: $target for ${seconds}s"
  if ! "$binary" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/$target-" \
      "$work" $( [ -d "fuzz/corpus/$target" ] && echo "fuzz/corpus/$target" ) > "build/fuzz/$target.log" 2>&1; then
    echo "fuzz: $target FAILED (log: build/fuzz/$target.log; input: $findings/$target-*)" >&2
    tail -n 30 "build/fuzz/$target.log" >&2
    failed=1
  fi
done
exit $failed
