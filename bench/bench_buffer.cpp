// Allocating many small objects from a Buffer and dropping the whole buffer,
// against malloc of each object and free of each. Both are timed in every
// iteration, alternating which goes first, so the ratio holds steady on a
// noisy machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "KBase/Buffer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Object sizes between 16 and 64 bytes, the same sequence for both sides.
std::vector<size_t> hSizes(size_t iCount) {
  std::vector<size_t> lSizes(iCount);
  uint32_t lState = 12345;
  for (size_t& lrSize : lSizes) {
    lState = lState * 1664525u + 1013904223u;
    lrSize = 16 + (lState >> 16) % 49;
  }
  return lSizes;
}

double hBufferRun(const std::vector<size_t>& irSizes, bool iThreadSafe) {
  const Clock::time_point lStart = Clock::now();
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 4096, iThreadSafe);
  for (size_t lSize : irSizes) {
    void* lpObject = lpBuffer->Allocate(lSize);
    std::memset(lpObject, 0, 8);
    benchmark::DoNotOptimize(lpObject);
  }
  lpBuffer->Delete();
  return std::chrono::duration<double>(Clock::now() - lStart).count();
}

double hMallocRun(const std::vector<size_t>& irSizes, std::vector<void*>& irObjects) {
  const Clock::time_point lStart = Clock::now();
  for (size_t i = 0; i < irSizes.size(); ++i) {
    void* lpObject = std::malloc(irSizes[i]);
    std::memset(lpObject, 0, 8);
    benchmark::DoNotOptimize(lpObject);
    irObjects[i] = lpObject;
  }
  for (void* lpObject : irObjects) std::free(lpObject);
  return std::chrono::duration<double>(Clock::now() - lStart).count();
}

// Arguments: object count, thread-safe buffer (0 or 1).
void BM_BufferVsMalloc(benchmark::State& irState) {
  const size_t lCount = static_cast<size_t>(irState.range(0));
  const bool lThreadSafe = irState.range(1) != 0;
  const std::vector<size_t> lSizes = hSizes(lCount);
  std::vector<void*> lObjects(lCount);
  double lBufferSeconds = 0;
  double lMallocSeconds = 0;
  bool lBufferFirst = true;
  for (auto _ : irState) {
    double lBuffer = 0;
    double lMalloc = 0;
    if (lBufferFirst) {
      lBuffer = hBufferRun(lSizes, lThreadSafe);
      lMalloc = hMallocRun(lSizes, lObjects);
    } else {
      lMalloc = hMallocRun(lSizes, lObjects);
      lBuffer = hBufferRun(lSizes, lThreadSafe);
    }
    lBufferFirst = !lBufferFirst;
    lBufferSeconds += lBuffer;
    lMallocSeconds += lMalloc;
    // The reported time is the buffer's; malloc stands beside it as a counter.
    irState.SetIterationTime(lBuffer);
  }
  const double lObjectsDone = static_cast<double>(irState.iterations()) * static_cast<double>(lCount);
  irState.counters["buffer_ns/obj"] = lBufferSeconds * 1e9 / lObjectsDone;
  irState.counters["malloc_ns/obj"] = lMallocSeconds * 1e9 / lObjectsDone;
  irState.counters["speedup"] = lBufferSeconds > 0 ? lMallocSeconds / lBufferSeconds : 0;
  irState.SetItemsProcessed(static_cast<int64_t>(lObjectsDone));
}

BENCHMARK(BM_BufferVsMalloc)
    ->ArgNames({"objects", "thread_safe"})
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({1000, 1})
    ->Args({100000, 1})
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
