// Writing and reading back an object-shaped block stream (ids, integers,
// doubles, texts and nested blocks, about 1 MB), against a memcpy of the same
// number of bytes. Both are timed in every iteration, alternating which goes
// first, and the ratio is printed beside them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "COM/ComBase.h"
#include "KSerialization/BlockStream.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kObjects = 3300;  // about 1 MB of stream

const wchar_t* const kNames[] = {L"Revenue", L"Customer Region", L"Year", L"Profit Margin (%)"};

void hWrite(KSerialization::WriteBlockStream& orStream) {
  GUID lId = {0x6A3F0C11, 0x21B4, 0x4C8E, {0x9D, 0x11, 0x5E, 0x7A, 0x02, 0x44, 0x10, 0x00}};
  for (std::size_t i = 0; i < kObjects; ++i) {
    lId.Data1 = static_cast<uint32_t>(i);
    orStream.WriteBlockHeader(12161);
    orStream << lId << static_cast<int>(i) << 3 << 45000.5 << kNames[i % 4] << true;
    orStream.WriteBlockHeader(12162);
    orStream << 8;
    for (int j = 0; j < 8; ++j) orStream << j * 7 << lId;
    orStream << 1.0 / (static_cast<double>(i) + 1);
    orStream.FinishWriteBlock(12162);
    orStream.WriteBlockHeader(1);
    orStream << "Extra" << static_cast<int>(i & 0xFF);
    orStream.FinishWriteBlock(1);
    orStream.FinishWriteBlock(12161);
  }
}

// Reads everything back, the last nested block left early.
double hRead(KSerialization::ReadBlockStream& irStream) {
  double lSum = 0;
  GUID lId;
  int lInt;
  double lDouble;
  bool lBool;
  while (irStream.ReadBlockHeader() != 0) {
    irStream >> lId >> lInt >> lInt >> lDouble;
    lSum += irStream.ReadWString().size();
    irStream >> lBool;
    irStream.ReadBlockHeader();
    int lCount;
    irStream >> lCount;
    for (int j = 0; j < lCount; ++j) irStream >> lInt >> lId;
    irStream >> lDouble;
    irStream.FinishReadBlock();
    irStream.ReadBlockHeader();
    irStream.FinishReadBlock();
    irStream.FinishReadBlock();
    lSum += lInt + lDouble + lId.Data1;
  }
  return lSum;
}

double hStreamRun(KSerialization::WriteBlockStream& irWriter) {
  const Clock::time_point lStart = Clock::now();
  irWriter.Clear();
  hWrite(irWriter);
  KSerialization::ReadBlockStream lReader(irWriter.GetData(), irWriter.GetSize());
  benchmark::DoNotOptimize(hRead(lReader));
  return std::chrono::duration<double>(Clock::now() - lStart).count();
}

double hMemcpyRun(const std::vector<uint8_t>& irSource, std::vector<uint8_t>& orTarget) {
  const Clock::time_point lStart = Clock::now();
  std::memcpy(orTarget.data(), irSource.data(), irSource.size());
  benchmark::DoNotOptimize(orTarget.data());
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(Clock::now() - lStart).count();
}

void BM_BlockStreamVsMemcpy(benchmark::State& irState) {
  KSerialization::WriteBlockStream lWriter;
  hWrite(lWriter);  // the buffer reaches its size once; later runs reuse it
  const std::vector<uint8_t> lSource(lWriter.GetData(), lWriter.GetData() + lWriter.GetSize());
  std::vector<uint8_t> lTarget(lSource.size(), 1);
  double lStreamSeconds = 0;
  double lMemcpySeconds = 0;
  bool lStreamFirst = true;
  for (auto _ : irState) {
    double lStream = 0;
    double lMemcpy = 0;
    if (lStreamFirst) {
      lStream = hStreamRun(lWriter);
      lMemcpy = hMemcpyRun(lSource, lTarget);
    } else {
      lMemcpy = hMemcpyRun(lSource, lTarget);
      lStream = hStreamRun(lWriter);
    }
    lStreamFirst = !lStreamFirst;
    lStreamSeconds += lStream;
    lMemcpySeconds += lMemcpy;
    irState.SetIterationTime(lStream);
  }
  const double lRuns = static_cast<double>(irState.iterations());
  irState.counters["bytes"] = static_cast<double>(lSource.size());
  irState.counters["stream_us"] = lStreamSeconds * 1e6 / lRuns;
  irState.counters["memcpy_us"] = lMemcpySeconds * 1e6 / lRuns;
  irState.counters["ratio"] = lMemcpySeconds > 0 ? lStreamSeconds / lMemcpySeconds : 0;
  irState.SetBytesProcessed(static_cast<int64_t>(lRuns * static_cast<double>(lSource.size())));
}

BENCHMARK(BM_BlockStreamVsMemcpy)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
