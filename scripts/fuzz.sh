#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the fuzz targets side by side, as many
# at once as there are cores, within one budget of wall-clock seconds for all
# of them (default 120): each target gets its share of budget x cores, so a new
# target shortens the others' share instead of lengthening the run. Every
# target starts from its seeds in fuzz/corpus/<target>/. Fails when a target
# finds a crash; the crashing input is left in build/fuzz/findings/.
#   scripts/fuzz.sh [budget-seconds] [target ...]
#   QRV_FUZZ_JOBS=n   targets run at once (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
budget=${1:-120}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -n 's/^qrv_fuzzer(\([A-Za-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt)
fi
jobs=${QRV_FUZZ_JOBS:-$(nproc)}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}"
# The sanitizer runtime is a shared library loaded after libFuzzer's C++
# runtime; the order is harmless here.
export ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
findings=build/fuzz/findings
mkdir -p "$findings"

count=${#targets[@]}
running=$(( count < jobs ? count : jobs ))
# Whole rounds of `jobs` targets share the budget; at least 5 seconds each.
rounds=$(( (count + jobs - 1) / jobs ))
seconds=$(( budget / rounds ))
[ "$seconds" -ge 5 ] || seconds=5
echo "fuzz: ${count} targets, ${running} at a time, ${seconds}s each"

run_one() {
  local target=$1 seconds=$2 findings=$3
  local binary=build/fuzz/bin/$target
  if [ ! -x "$binary" ]; then
    echo "fuzz: no binary for $target" >&2
    return 1
  fi
  # New inputs go to a scratch corpus; the committed seeds stay as they are.
  local work=build/fuzz/corpus/$target
  mkdir -p "$work"
  local seeds=()
  [ -d "fuzz/corpus/$target" ] && seeds=("fuzz/corpus/$target")
  if "$binary" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/$target-" \
      "$work" "${seeds[@]}" > "build/fuzz/$target.log" 2>&1; then
    echo "fuzz: $target passed ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/$target.log" | grep -o '[0-9]*$' || echo '?') runs)"
  else
    echo "fuzz: $target FAILED (log: build/fuzz/$target.log; input: $findings/$target-*)" >&2
    tail -n 30 "build/fuzz/$target.log" >&2
    return 1
  fi
}
export -f run_one

# xargs answers 123 when any run failed; every target still runs.
if printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$findings"; then
  exit 0
fi
exit 1
