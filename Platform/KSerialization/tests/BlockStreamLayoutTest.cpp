// The writer's bytes against an independent byte-by-byte encoding, for long
// random runs of items, texts and nested blocks: the inline fast paths store
// whole words past the end and switch to the slow paths near the capacity, so
// every kind of item is checked across every growth of the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "COM/ComBase.h"
#include "KSerialization/BlockStream.h"

namespace {

using KSerialization::ReadBlockStream;
using KSerialization::WriteBlockStream;

// The encoding of docs/FORMATS.md, "Block stream", one byte at a time.
class Reference {
 public:
  template <class T>
  void Put(uint8_t iTag, T iValue) {
    mBytes.push_back(iTag);
    hAppend(&iValue, sizeof(T));
  }
  void PutGuid(const GUID& irValue) {
    mBytes.push_back(KSerialization::kTagGuid);
    hAppend(&irValue, 16);
  }
  void PutWide(const std::wstring& irText) {
    mBytes.push_back(KSerialization::kTagWString);
    const uint32_t lCount = static_cast<uint32_t>(irText.size());
    hAppend(&lCount, 4);
    for (wchar_t c : irText) {
      const uint32_t lChar = static_cast<uint32_t>(c);
      hAppend(&lChar, 4);
    }
  }
  void PutNarrow(const std::string& irText) {
    mBytes.push_back(KSerialization::kTagString);
    const uint32_t lCount = static_cast<uint32_t>(irText.size());
    hAppend(&lCount, 4);
    hAppend(irText.data(), irText.size());
  }
  void Open(uint16_t iHeader) {
    mBytes.push_back(KSerialization::kTagBlock);
    hAppend(&iHeader, 2);
    const uint32_t lZero = 0;
    hAppend(&lZero, 4);
    mOpen.push_back(mBytes.size());
  }
  void Close() {
    const std::size_t lOffset = mOpen.back();
    mOpen.pop_back();
    const uint32_t lLength = static_cast<uint32_t>(mBytes.size() - lOffset);
    std::memcpy(mBytes.data() + lOffset - 4, &lLength, 4);
  }
  void Raw(const void* ipData, std::size_t iSize) { hAppend(ipData, iSize); }
  const std::vector<uint8_t>& Bytes() const { return mBytes; }

 private:
  void hAppend(const void* ipData, std::size_t iSize) {
    const uint8_t* lpData = static_cast<const uint8_t*>(ipData);
    mBytes.insert(mBytes.end(), lpData, lpData + iSize);
  }
  std::vector<uint8_t> mBytes;
  std::vector<std::size_t> mOpen;
};

// Writes the same random run to the stream and to the reference.
void hRandomRun(uint32_t iSeed, std::size_t iSteps, WriteBlockStream& orStream, Reference& orReference) {
  std::mt19937 lRandom(iSeed);
  auto lPick = [&](uint32_t n) { return static_cast<uint32_t>(lRandom() % n); };
  std::size_t lDepth = 0;
  std::vector<uint16_t> lHeaders;
  for (std::size_t i = 0; i < iSteps; ++i) {
    switch (lPick(14)) {
      case 0: {
        const int8_t v = static_cast<int8_t>(lRandom());
        orStream.WriteByte(v);
        orReference.Put(KSerialization::kTagByte, v);
        break;
      }
      case 1: {
        const bool v = lPick(2) == 1;
        orStream << v;
        orReference.Put<uint8_t>(KSerialization::kTagBool, v ? 1 : 0);
        break;
      }
      case 2: {
        const short v = static_cast<short>(lRandom());
        orStream << v;
        orReference.Put(KSerialization::kTagShort, v);
        break;
      }
      case 3: {
        const int v = static_cast<int>(lRandom());
        orStream << v;
        orReference.Put(KSerialization::kTagInt, v);
        break;
      }
      case 4: {
        const long long v = static_cast<long long>(lRandom()) << 31 ^ lRandom();
        orStream << v;
        orReference.Put(KSerialization::kTagLongLong, v);
        break;
      }
      case 5: {
        const double v = static_cast<double>(lRandom()) / 7.0;
        orStream << v;
        orReference.Put(KSerialization::kTagDouble, v);
        break;
      }
      case 6: {
        const float v = static_cast<float>(lRandom()) / 3.0f;
        orStream << v;
        orReference.Put(KSerialization::kTagFloat, v);
        break;
      }
      case 7: {
        GUID v;
        for (std::size_t b = 0; b < 16; ++b) reinterpret_cast<uint8_t*>(&v)[b] = static_cast<uint8_t>(lRandom());
        orStream << v;
        orReference.PutGuid(v);
        break;
      }
      case 8: {
        std::wstring v(lPick(lPick(8) == 0 ? 300 : 20), L'x');
        for (wchar_t& c : v) c = static_cast<wchar_t>(1 + lPick(0xD000));
        orStream << v;
        orReference.PutWide(v);
        break;
      }
      case 9: {
        std::string v(lPick(lPick(8) == 0 ? 600 : 24), 'x');
        for (char& c : v) c = static_cast<char>(1 + lPick(255));
        orStream.WriteString(v);
        orReference.PutNarrow(v);
        break;
      }
      case 10:
      case 11:
        if (lDepth < KSerialization::kMaxDepth) {
          const uint16_t lHeader = static_cast<uint16_t>(1 + lPick(0xFFFF));
          orStream.WriteBlockHeader(lHeader);
          orReference.Open(lHeader);
          lHeaders.push_back(lHeader);
          ++lDepth;
        }
        break;
      case 12:
        if (lDepth > 0) {
          orStream.FinishWriteBlock(lHeaders.back());
          orReference.Close();
          lHeaders.pop_back();
          --lDepth;
        }
        break;
      default: {
        std::vector<uint8_t> v(lPick(40));
        for (uint8_t& b : v) b = static_cast<uint8_t>(lRandom());
        orStream.WriteRaw(v.data(), v.size());
        orReference.Raw(v.data(), v.size());
        break;
      }
    }
  }
  while (lDepth-- > 0) {
    orStream.FinishWriteBlock();
    orReference.Close();
  }
}

// Walks a stream that holds no raw bytes, reading every item by its tag.
void hReadAll(ReadBlockStream& irStream, const std::vector<uint8_t>& irBytes) {
  while (true) {
    if (irStream.ReadBlockHeader() != 0) continue;
    if (!irStream.MoreDataInBlock()) {
      if (irStream.GetDepth() == 0) return;
      irStream.FinishReadBlock();
      continue;
    }
    switch (irBytes[irStream.GetPosition()]) {
      case KSerialization::kTagByte: irStream.ReadByte(); break;
      case KSerialization::kTagBool: { bool v; irStream >> v; break; }
      case KSerialization::kTagShort: { short v; irStream >> v; break; }
      case KSerialization::kTagInt: { int v; irStream >> v; break; }
      case KSerialization::kTagLongLong: { long long v; irStream >> v; break; }
      case KSerialization::kTagFloat: { float v; irStream >> v; break; }
      case KSerialization::kTagDouble: { double v; irStream >> v; break; }
      case KSerialization::kTagGuid: { GUID v; irStream >> v; break; }
      case KSerialization::kTagWString: irStream.ReadWString(); break;
      case KSerialization::kTagString: irStream.ReadString(); break;
      default: FAIL() << "unexpected tag at " << irStream.GetPosition(); return;
    }
  }
}

TEST(BlockStreamLayout, RandomRunsMatchTheByteByByteEncoding) {
  for (uint32_t lSeed = 1; lSeed <= 40; ++lSeed) {
    SCOPED_TRACE(lSeed);
    WriteBlockStream lStream;
    Reference lReference;
    hRandomRun(lSeed, 50 + lSeed * 150, lStream, lReference);
    ASSERT_EQ(lStream.GetSize(), lReference.Bytes().size());
    ASSERT_EQ(std::memcmp(lStream.GetData(), lReference.Bytes().data(), lStream.GetSize()), 0);
  }
}

TEST(BlockStreamLayout, ReusedAndMovedStreamsWriteTheSameBytes) {
  WriteBlockStream lStream;
  for (uint32_t lSeed = 100; lSeed < 110; ++lSeed) {
    SCOPED_TRACE(lSeed);
    lStream.Clear();
    Reference lReference;
    hRandomRun(lSeed, 2000, lStream, lReference);
    WriteBlockStream lMoved(std::move(lStream));
    ASSERT_EQ(lMoved.TakeBytes(), lReference.Bytes());
    lStream = std::move(lMoved);
  }
}

TEST(BlockStreamLayout, RunsOfEveryTaggedKindReadBack) {
  // Raw runs have no tag to walk by, so none here.
  WriteBlockStream lStream;
  std::mt19937 lRandom(7);
  for (int i = 0; i < 20000; ++i) {
    switch (lRandom() % 6) {
      case 0: lStream << static_cast<int>(lRandom()); break;
      case 1: lStream << static_cast<double>(lRandom()); break;
      case 2: lStream << std::wstring(lRandom() % 30, L'\u00E9'); break;
      case 3: lStream.WriteString(std::string(lRandom() % 30, 'n')); break;
      case 4:
        if (lStream.GetDepth() < KSerialization::kMaxDepth) lStream.WriteBlockHeader(static_cast<uint16_t>(1 + lRandom() % 100));
        break;
      default: if (lStream.GetDepth() > 0) lStream.FinishWriteBlock(); break;
    }
  }
  while (lStream.GetDepth() > 0) lStream.FinishWriteBlock();
  const std::vector<uint8_t> lBytes = lStream.TakeBytes();
  ReadBlockStream lReader(lBytes.data(), lBytes.size());
  hReadAll(lReader, lBytes);
  EXPECT_TRUE(lReader.IsEnd());
}

}  // namespace
