// Writing and reading back an object-shaped block stream (ids, integers,
// doubles, texts and nested blocks, about 1 MB), against a memcpy of the same
// number of bytes. Both are timed in every iteration, alternating which goes
// first, and the ratio is printed beside them. The same bytes are written and
// read twice: item by item with texts returned by value, and as a reader
// tuned for speed does it (runs of fixed-size items, texts into a reused
// string, the count checked against the bytes left).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "COM/ComBase.h"
#include "KSerialization/BlockStream.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kObjects = 3300;  // about 1 MB of stream

const wchar_t* const kNames[] = {L"Revenue", L"Customer Region", L"Year", L"Profit Margin (%)"};
// The same names with their lengths, as objects hold them.
const std::wstring_view kNameViews[] = {L"Revenue", L"Customer Region", L"Year", L"Profit Margin (%)"};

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

// The same bytes as hWrite, fixed-size items in runs and names of known
// length.
void hWriteRuns(KSerialization::WriteBlockStream& orStream) {
  GUID lId = {0x6A3F0C11, 0x21B4, 0x4C8E, {0x9D, 0x11, 0x5E, 0x7A, 0x02, 0x44, 0x10, 0x00}};
  for (std::size_t i = 0; i < kObjects; ++i) {
    lId.Data1 = static_cast<uint32_t>(i);
    orStream.WriteBlockHeader(12161);
    orStream.WriteItems(lId, static_cast<int>(i), 3, 45000.5);
    orStream.WriteWString(kNameViews[i % 4]);
    orStream << true;
    orStream.WriteBlockHeader(12162);
    orStream << 8;
    for (int j = 0; j < 8; ++j) orStream.WriteItems(j * 7, lId);
    orStream << 1.0 / (static_cast<double>(i) + 1);
    orStream.FinishWriteBlock(12162);
    orStream.WriteBlockHeader(1);
    orStream << "Extra" << static_cast<int>(i & 0xFF);
    orStream.FinishWriteBlock(1);
    orStream.FinishWriteBlock(12161);
  }
}

// What hRead reads, fixed-size items in runs and the text into one string.
double hReadRuns(KSerialization::ReadBlockStream& irStream) {
  constexpr std::size_t kPairBytes = 5 + 17;
  double lSum = 0;
  GUID lId;
  int lInt;
  double lDouble;
  bool lBool;
  std::wstring lName;
  while (irStream.ReadBlockHeader() != 0) {
    irStream.ReadItems(lId, lInt, lInt, lDouble);
    irStream.ReadWString(lName);
    lSum += lName.size();
    irStream >> lBool;
    irStream.ReadBlockHeader();
    const int lCount = irStream.ReadCount(kPairBytes);
    for (int j = 0; j < lCount; ++j) irStream.ReadItems(lInt, lId);
    irStream >> lDouble;
    irStream.FinishReadBlock();
    irStream.ReadBlockHeader();
    irStream.FinishReadBlock();
    irStream.FinishReadBlock();
    lSum += lInt + lDouble + lId.Data1;
  }
  return lSum;
}

template <bool tRuns>
double hStreamRun(KSerialization::WriteBlockStream& irWriter) {
  const Clock::time_point lStart = Clock::now();
  irWriter.Clear();
  if constexpr (tRuns)
    hWriteRuns(irWriter);
  else
    hWrite(irWriter);
  KSerialization::ReadBlockStream lReader(irWriter.GetData(), irWriter.GetSize());
  benchmark::DoNotOptimize(tRuns ? hReadRuns(lReader) : hRead(lReader));
  return std::chrono::duration<double>(Clock::now() - lStart).count();
}

double hMemcpyRun(const std::vector<uint8_t>& irSource, std::vector<uint8_t>& orTarget) {
  const Clock::time_point lStart = Clock::now();
  std::memcpy(orTarget.data(), irSource.data(), irSource.size());
  benchmark::DoNotOptimize(orTarget.data());
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(Clock::now() - lStart).count();
}

template <bool tRuns>
void hStreamVsMemcpy(benchmark::State& irState) {
  KSerialization::WriteBlockStream lWriter;
  hWrite(lWriter);  // the buffer reaches its size once; later runs reuse it
  const std::vector<uint8_t> lSource(lWriter.GetData(), lWriter.GetData() + lWriter.GetSize());
  if constexpr (tRuns) {
    KSerialization::WriteBlockStream lRuns;
    hWriteRuns(lRuns);
    if (lRuns.GetSize() != lSource.size() || std::memcmp(lRuns.GetData(), lSource.data(), lSource.size()) != 0) {
      irState.SkipWithError("the runs write other bytes");
      return;
    }
  }
  std::vector<uint8_t> lTarget(lSource.size(), 1);
  double lStreamSeconds = 0;
  double lMemcpySeconds = 0;
  bool lStreamFirst = true;
  for (auto _ : irState) {
    double lStream = 0;
    double lMemcpy = 0;
    if (lStreamFirst) {
      lStream = hStreamRun<tRuns>(lWriter);
      lMemcpy = hMemcpyRun(lSource, lTarget);
    } else {
      lMemcpy = hMemcpyRun(lSource, lTarget);
      lStream = hStreamRun<tRuns>(lWriter);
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

void BM_BlockStreamVsMemcpy(benchmark::State& irState) { hStreamVsMemcpy<false>(irState); }
void BM_BlockStreamRunsVsMemcpy(benchmark::State& irState) { hStreamVsMemcpy<true>(irState); }

BENCHMARK(BM_BlockStreamVsMemcpy)->UseManualTime();
BENCHMARK(BM_BlockStreamRunsVsMemcpy)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
