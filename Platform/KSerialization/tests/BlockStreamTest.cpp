#include "KSerialization/BlockStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "COM/ComBase.h"

namespace {

using KSerialization::ReadBlockStream;
using KSerialization::ReadStreamException;
using KSerialization::WriteBlockStream;
using KSerialization::WriteStreamException;

constexpr GUID kGuid = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 0xFF}};

bool hSameGuid(const GUID& irA, const GUID& irB) { return std::memcmp(&irA, &irB, sizeof(GUID)) == 0; }

// One item kind: how to write a value and how to check that it reads back.
struct ItemCase {
  const char* mName;
  uint8_t mTag;
  std::function<void(WriteBlockStream&)> mWrite;
  std::function<void(ReadBlockStream&)> mCheck;
};

template <class T>
ItemCase hCase(const char* ipName, uint8_t iTag, T iValue) {
  return {ipName, iTag, [iValue](WriteBlockStream& s) { s << iValue; },
          [iValue](ReadBlockStream& s) {
            T lValue{};
            s >> lValue;
            EXPECT_EQ(lValue, iValue);
          }};
}

std::vector<ItemCase> hItemCases() {
  return {
      hCase("bool true", KSerialization::kTagBool, true),
      hCase("bool false", KSerialization::kTagBool, false),
      hCase("short", KSerialization::kTagShort, static_cast<short>(-32768)),
      hCase("unsigned short", KSerialization::kTagUShort, static_cast<unsigned short>(65535)),
      hCase("int", KSerialization::kTagInt, std::numeric_limits<int>::min()),
      hCase("unsigned int", KSerialization::kTagUInt, 0xFFFFFFFFu),
      hCase("long long", KSerialization::kTagLongLong, std::numeric_limits<long long>::min()),
      hCase("float", KSerialization::kTagFloat, -1.5e30f),
      hCase("double", KSerialization::kTagDouble, 6.02214076e23),
      hCase("double infinity", KSerialization::kTagDouble, -std::numeric_limits<double>::infinity()),
      {"byte", KSerialization::kTagByte, [](WriteBlockStream& s) { s.WriteByte(-2); }, [](ReadBlockStream& s) { EXPECT_EQ(s.ReadByte(), -2); }},
      {"GUID", KSerialization::kTagGuid, [](WriteBlockStream& s) { s << kGuid; },
       [](ReadBlockStream& s) {
         GUID lValue{};
         s >> lValue;
         EXPECT_TRUE(hSameGuid(lValue, kGuid));
       }},
      {"wide text", KSerialization::kTagWString, [](WriteBlockStream& s) { s << L"Gr\u00FC\u00DFe \U0001F600"; },
       [](ReadBlockStream& s) { EXPECT_EQ(s.ReadWString(), L"Gr\u00FC\u00DFe \U0001F600"); }},
      {"null wide text", KSerialization::kTagWString, [](WriteBlockStream& s) { s << static_cast<const wchar_t*>(nullptr); },
       [](ReadBlockStream& s) { EXPECT_EQ(s.ReadWString(), L""); }},
      {"narrow text", KSerialization::kTagString, [](WriteBlockStream& s) { s << "NamePatterns"; },
       [](ReadBlockStream& s) { EXPECT_EQ(s.ReadString(), "NamePatterns"); }},
      {"empty narrow text", KSerialization::kTagString, [](WriteBlockStream& s) { s << ""; }, [](ReadBlockStream& s) { EXPECT_EQ(s.ReadString(), ""); }},
  };
}

TEST(BlockStream, EveryItemTypeReadsBackInOrder) {
  const auto lCases = hItemCases();
  WriteBlockStream lWriter;
  for (const auto& c : lCases) c.mWrite(lWriter);
  ReadBlockStream lReader(lWriter.TakeBytes());
  for (const auto& c : lCases) {
    SCOPED_TRACE(c.mName);
    c.mCheck(lReader);
  }
  EXPECT_TRUE(lReader.IsEnd());
  EXPECT_FALSE(lReader.MoreDataInBlock());
}

TEST(BlockStream, ReadingAnotherTypeThrows) {
  // Each item read as every other kind.
  const auto lCases = hItemCases();
  for (std::size_t i = 0; i < lCases.size(); ++i) {
    WriteBlockStream lWriter;
    lCases[i].mWrite(lWriter);
    for (std::size_t j = 0; j < lCases.size(); ++j) {
      if (lCases[i].mTag == lCases[j].mTag) continue;
      ReadBlockStream lReader(lWriter.GetData(), lWriter.GetSize());
      SCOPED_TRACE(std::string(lCases[i].mName) + " read as " + lCases[j].mName);
      EXPECT_THROW(lCases[j].mCheck(lReader), ReadStreamException);
      EXPECT_EQ(lReader.GetPosition(), 0u);
    }
  }
}

TEST(BlockStream, EveryHeaderValueComesBack) {
  WriteBlockStream lWriter;
  for (uint32_t h = 1; h <= 0xFFFF; ++h) {
    lWriter.WriteBlockHeader(static_cast<uint16_t>(h));
    lWriter.FinishWriteBlock(static_cast<uint16_t>(h));
  }
  ReadBlockStream lReader(lWriter.TakeBytes());
  for (uint32_t h = 1; h <= 0xFFFF; ++h) {
    ASSERT_EQ(lReader.PeekBlockHeader(), h);
    ASSERT_EQ(lReader.ReadBlockHeader(), h);
    EXPECT_FALSE(lReader.MoreDataInBlock());
    lReader.FinishReadBlock();
  }
  EXPECT_EQ(lReader.ReadBlockHeader(), 0);
  EXPECT_TRUE(lReader.IsEnd());
}

TEST(BlockStream, BlockLeftEarlyResumesAfterIt) {
  WriteBlockStream lWriter;
  lWriter << 1;
  lWriter.WriteBlockHeader(0x8041);
  lWriter << 2 << L"skipped";
  lWriter.WriteBlockHeader(1);
  lWriter << "Name" << 3.5;
  lWriter.FinishWriteBlock(1);
  lWriter << kGuid;
  lWriter.FinishWriteBlock(0x8041);
  lWriter << 4;
  lWriter.WriteBlockHeader(7);
  lWriter.FinishWriteBlock();
  lWriter << L"last";
  ReadBlockStream lReader(lWriter.TakeBytes());

  int lValue = 0;
  lReader >> lValue;
  EXPECT_EQ(lValue, 1);
  EXPECT_EQ(lReader.ReadBlockHeader(), 0x8041);
  EXPECT_EQ(lReader.ReadBlockHeader(), 0);  // an item comes first: nothing entered
  lReader >> lValue;
  EXPECT_EQ(lValue, 2);
  lReader.FinishReadBlock();  // leaves the text, the nested block and the GUID unread
  lReader >> lValue;
  EXPECT_EQ(lValue, 4);
  EXPECT_EQ(lReader.ReadBlockHeader(), 7);
  EXPECT_FALSE(lReader.MoreDataInBlock());
  EXPECT_EQ(lReader.ReadBlockHeader(), 0);  // an empty block has no nested block
  EXPECT_THROW(lReader >> lValue, ReadStreamException);
  lReader.FinishReadBlock();
  EXPECT_TRUE(lReader.MoreDataInBlock());
  EXPECT_EQ(lReader.ReadWString(), L"last");
  EXPECT_THROW(lReader.FinishReadBlock(), ReadStreamException);
}

TEST(BlockStream, NestedBlocksReadWhole) {
  WriteBlockStream lWriter;
  lWriter.WriteBlockHeader(12161);
  lWriter.WriteBlockHeader(1);
  lWriter << "Fences" << 5;
  lWriter.FinishWriteBlock(1);
  lWriter.WriteBlockHeader(2);
  lWriter.FinishWriteBlock(2);
  lWriter.FinishWriteBlock(12161);
  ReadBlockStream lReader(lWriter.TakeBytes());
  EXPECT_EQ(lReader.ReadBlockHeader(), 12161);
  std::vector<uint16_t> lSeen;
  while (lReader.MoreDataInBlock()) {
    const uint16_t lHeader = lReader.ReadBlockHeader();
    ASSERT_NE(lHeader, 0);
    lSeen.push_back(lHeader);
    if (lHeader == 1) {
      EXPECT_EQ(lReader.ReadString(), "Fences");
      int lValue = 0;
      lReader >> lValue;
      EXPECT_EQ(lValue, 5);
      EXPECT_FALSE(lReader.MoreDataInBlock());
    }
    lReader.FinishReadBlock();
  }
  EXPECT_EQ(lSeen, (std::vector<uint16_t>{1, 2}));
  lReader.FinishReadBlock();
  EXPECT_TRUE(lReader.IsEnd());
  EXPECT_EQ(lReader.GetDepth(), 0u);
}

TEST(BlockStream, WriterRefusesMisuse) {
  WriteBlockStream lWriter;
  EXPECT_THROW(lWriter.WriteBlockHeader(0), WriteStreamException);
  EXPECT_THROW(lWriter.FinishWriteBlock(), WriteStreamException);
  lWriter.WriteBlockHeader(5);
  EXPECT_THROW(lWriter.FinishWriteBlock(6), WriteStreamException);
  EXPECT_THROW(lWriter.TakeBytes(), WriteStreamException);
  EXPECT_THROW(lWriter << std::wstring(L"a\0b", 3), WriteStreamException);
  EXPECT_THROW(lWriter << std::wstring(1, static_cast<wchar_t>(0xD800)), WriteStreamException);
  EXPECT_THROW(lWriter.WriteString(std::string_view("a\0b", 3)), WriteStreamException);
  lWriter.FinishWriteBlock(5);
  EXPECT_EQ(lWriter.TakeBytes().size(), 7u);
}

TEST(BlockStream, DepthIsLimited) {
  WriteBlockStream lWriter;
  for (std::size_t i = 0; i < KSerialization::kMaxDepth; ++i) lWriter.WriteBlockHeader(1);
  EXPECT_THROW(lWriter.WriteBlockHeader(1), WriteStreamException);
  for (std::size_t i = 0; i < KSerialization::kMaxDepth; ++i) lWriter.FinishWriteBlock(1);
  ReadBlockStream lReader(lWriter.TakeBytes());
  for (std::size_t i = 0; i < KSerialization::kMaxDepth; ++i) ASSERT_EQ(lReader.ReadBlockHeader(), 1);

  // One level deeper, built by hand: empty blocks whose lengths nest.
  const std::size_t lDepth = KSerialization::kMaxDepth + 1;
  std::vector<uint8_t> lBytes;
  for (std::size_t i = 0; i < lDepth; ++i) {
    const uint32_t lLength = static_cast<uint32_t>((lDepth - i - 1) * 7);
    lBytes.insert(lBytes.end(), {KSerialization::kTagBlock, 1, 0});
    lBytes.insert(lBytes.end(), reinterpret_cast<const uint8_t*>(&lLength), reinterpret_cast<const uint8_t*>(&lLength) + 4);
  }
  ReadBlockStream lDeep(std::move(lBytes));
  for (std::size_t i = 0; i < KSerialization::kMaxDepth; ++i) ASSERT_EQ(lDeep.ReadBlockHeader(), 1);
  EXPECT_THROW(lDeep.ReadBlockHeader(), ReadStreamException);
}

// Bytes made by hand that a writer never makes.
TEST(BlockStream, CorruptBytesAreRefused) {
  struct Case {
    const char* mName;
    std::vector<uint8_t> mBytes;
    std::function<void(ReadBlockStream&)> mRead;
  };
  const auto lInt = [](ReadBlockStream& s) {
    int lValue;
    s >> lValue;
  };
  const std::vector<Case> lCases = {
      {"block longer than the stream", {0x10, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF}, [](ReadBlockStream& s) { s.ReadBlockHeader(); }},
      {"block longer than its enclosing block",
       {0x10, 1, 0, 8, 0, 0, 0, 0x10, 2, 0, 9, 0, 0, 0, 0},
       [](ReadBlockStream& s) {
         s.ReadBlockHeader();
         s.ReadBlockHeader();
       }},
      {"header value 0", {0x10, 0, 0, 0, 0, 0, 0}, [](ReadBlockStream& s) { s.ReadBlockHeader(); }},
      {"cut block prefix", {0x10, 1, 0, 0}, [](ReadBlockStream& s) { s.ReadBlockHeader(); }},
      {"item past the end of its block",
       {0x10, 1, 0, 3, 0, 0, 0, 0x05, 1, 0, 0, 0},
       [&](ReadBlockStream& s) {
         s.ReadBlockHeader();
         lInt(s);
       }},
      {"huge wide text count", {0x0B, 0xFF, 0xFF, 0xFF, 0x3F, 0x41, 0, 0, 0}, [](ReadBlockStream& s) { s.ReadWString(); }},
      {"huge narrow text count", {0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 0x41}, [](ReadBlockStream& s) { s.ReadString(); }},
      {"wide character above the range", {0x0B, 1, 0, 0, 0, 0, 0, 0x11, 0}, [](ReadBlockStream& s) { s.ReadWString(); }},
      {"zero in a narrow text", {0x0C, 2, 0, 0, 0, 0x41, 0}, [](ReadBlockStream& s) { s.ReadString(); }},
      {"boolean 2", {0x02, 2}, [](ReadBlockStream& s) {
         bool lValue;
         s >> lValue;
       }},
      {"unknown tag", {0x7F, 0, 0, 0, 0}, lInt},
      {"empty stream", {}, lInt},
  };
  for (const auto& c : lCases) {
    SCOPED_TRACE(c.mName);
    ReadBlockStream lReader(c.mBytes.data(), c.mBytes.size());
    EXPECT_THROW(c.mRead(lReader), ReadStreamException);
  }
}

// Reads an object-shaped stream as its writer wrote it; a missing block is
// the reader's failure, as an object reader would report it.
void hWriteSample(WriteBlockStream& orWriter) {
  orWriter.WriteBlockHeader(0x8041);
  orWriter << kGuid << 7 << 2.5 << L"name" << true;
  orWriter.WriteBlockHeader(1);
  orWriter << "Extra" << static_cast<long long>(-9) << static_cast<unsigned short>(3);
  orWriter.FinishWriteBlock(1);
  orWriter.WriteByte(-1);
  orWriter << 1.5f << static_cast<short>(-4) << 5u;
  orWriter.FinishWriteBlock(0x8041);
}

void hReadSample(ReadBlockStream& irReader) {
  GUID lGuid;
  int lInt;
  double lDouble;
  bool lBool;
  long long lLong;
  unsigned short lUShort;
  float lFloat;
  short lShort;
  unsigned int lUInt;
  if (irReader.ReadBlockHeader() != 0x8041) throw ReadStreamException(L"missing block");
  irReader >> lGuid >> lInt >> lDouble;
  irReader.ReadWString();
  irReader >> lBool;
  if (irReader.ReadBlockHeader() != 1) throw ReadStreamException(L"missing nested block");
  irReader.ReadString();
  irReader >> lLong >> lUShort;
  irReader.FinishReadBlock();
  irReader.ReadByte();
  irReader >> lFloat >> lShort >> lUInt;
  irReader.FinishReadBlock();
}

TEST(BlockStream, EveryCutPointThrows) {
  WriteBlockStream lWriter;
  hWriteSample(lWriter);
  const std::vector<uint8_t> lBytes = lWriter.TakeBytes();
  {
    ReadBlockStream lWhole(lBytes.data(), lBytes.size());
    ASSERT_NO_THROW(hReadSample(lWhole));
    EXPECT_TRUE(lWhole.IsEnd());
  }
  for (std::size_t lCut = 0; lCut < lBytes.size(); ++lCut) {
    // A copy of exactly the cut length, so that the sanitizer sees any read past it.
    std::vector<uint8_t> lPart(lBytes.begin(), lBytes.begin() + static_cast<std::ptrdiff_t>(lCut));
    ReadBlockStream lReader(std::move(lPart));
    EXPECT_THROW(hReadSample(lReader), ReadStreamException) << "cut at " << lCut;
  }
}

TEST(BlockStream, FlippedBytesNeverCrash) {
  WriteBlockStream lWriter;
  hWriteSample(lWriter);
  const std::vector<uint8_t> lBytes = lWriter.TakeBytes();
  for (std::size_t lAt = 0; lAt < lBytes.size(); ++lAt) {
    for (uint8_t lValue : {0x00, 0x01, 0x10, 0x7F, 0xFF}) {
      std::vector<uint8_t> lCopy = lBytes;
      lCopy[lAt] = lValue;
      ReadBlockStream lReader(std::move(lCopy));
      try {
        hReadSample(lReader);
      } catch (const ReadStreamException&) {
      }
    }
  }
}

TEST(BlockStream, RawBytesAndPositions) {
  WriteBlockStream lWriter;
  lWriter.WriteRaw("abc", 3);
  lWriter << 1;
  lWriter.SetVersion(590368);
  ReadBlockStream lReader(lWriter.GetData(), lWriter.GetSize());
  char lRaw[4] = {};
  EXPECT_EQ(lReader.ReadRaw(lRaw, 3), 3u);
  EXPECT_STREQ(lRaw, "abc");
  EXPECT_EQ(lReader.GetPosition(), 3u);
  int lValue = 0;
  lReader >> lValue;
  EXPECT_EQ(lValue, 1);
  EXPECT_EQ(lReader.ReadRaw(lRaw, 3), 0u);
  lReader.Rewind();
  EXPECT_EQ(lReader.GetPosition(), 0u);
  EXPECT_EQ(lWriter.GetVersion(), 590368);
}

TEST(BlockStream, EncodedSizeMatchesWhatIsWritten) {
  WriteBlockStream lWriter;
  lWriter.WriteBlockHeader(1);
  lWriter << 1 << 2.0 << kGuid << true << L"four";
  lWriter.WriteByte(1);
  lWriter.FinishWriteBlock();
  EXPECT_EQ(KSerialization::EncodedSize(1, 1, 1, 1, 1, 1, 4, 1), lWriter.GetSize());
}

}  // namespace

TEST(BlockStream, StoredCountsAreBoundedByTheBytesLeft) {
  // A count followed by 12 bytes of payload (three ints of 5 bytes would be 15).
  struct Case {
    const char* mName;
    int mCount;
    std::size_t mEntryBytes;
    bool mAccepted;
  } kCases[] = {
      {"zero", 0, 5, true},
      {"fits", 2, 5, true},
      {"exactly fills", 4, 3, true},
      {"one beyond", 5, 3, false},
      {"negative", -1, 1, false},
      {"huge", 0x7FFFFFFF, 1, false},
      {"entry size 0 counts as 1", 12, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    WriteBlockStream lWriter;
    lWriter << c.mCount;
    lWriter.WriteRaw("0123456789ab", 12);
    ReadBlockStream lReader(lWriter.TakeBytes());
    if (c.mAccepted) {
      EXPECT_EQ(lReader.ReadCount(c.mEntryBytes), c.mCount);
    } else {
      EXPECT_THROW(lReader.ReadCount(c.mEntryBytes), ReadStreamException);
    }
  }
}
