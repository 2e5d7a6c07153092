// The fast paths of the block stream against the item-by-item reading they
// stand for: texts read into the caller's strings, the zero-byte and
// wide-character checks, runs of fixed-size items, and stored counts. A
// failure must be the same failure (text and position) as before.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "COM/ComBase.h"
#include "KSerialization/BlockStream.h"

namespace {

using KSerialization::ReadBlockStream;
using KSerialization::ReadStreamException;
using KSerialization::WriteBlockStream;
using KSerialization::WriteStreamException;

// What a read did: the failure's text (empty when none) and where the
// cursor stood afterwards.
struct Outcome {
  std::wstring mError;
  std::size_t mPosition = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome hRun(ReadBlockStream& irReader, const std::function<void(ReadBlockStream&)>& irRead) {
  Outcome lOutcome;
  try {
    irRead(irReader);
  } catch (const ReadStreamException& irError) {
    lOutcome.mError = irError.GetMessage();
  }
  lOutcome.mPosition = irReader.GetPosition();
  return lOutcome;
}

// Reads of exactly these bytes (a copy of their size, so that the sanitizer
// sees any read past them).
Outcome hRunOn(const std::vector<uint8_t>& irBytes, const std::function<void(ReadBlockStream&)>& irRead) {
  ReadBlockStream lReader{std::vector<uint8_t>(irBytes)};
  return hRun(lReader, irRead);
}

std::vector<uint8_t> hTextBytes(uint8_t iTag, uint32_t iCount, const void* ipChars, std::size_t iBytes) {
  std::vector<uint8_t> lBytes{iTag};
  lBytes.insert(lBytes.end(), reinterpret_cast<const uint8_t*>(&iCount), reinterpret_cast<const uint8_t*>(&iCount) + 4);
  lBytes.insert(lBytes.end(), static_cast<const uint8_t*>(ipChars), static_cast<const uint8_t*>(ipChars) + iBytes);
  return lBytes;
}

const std::wstring kNoMoreItems = L"The block stream has no more items here.";
const std::wstring kOtherType = L"The block stream holds another type of item here.";
const std::wstring kPastBlock = L"The item runs past the end of its block.";
const std::wstring kTextPastBlock = L"A text runs past the end of its block.";
const std::wstring kBadWide = L"A wide text holds an invalid character.";
const std::wstring kZero = L"A text holds a zero character.";
const std::wstring kBadBool = L"A boolean item holds a value other than 0 and 1.";

// ---------------------------------------------------------------- texts

TEST(BlockStreamTexts, EveryLengthReadsBackThroughEveryForm) {
  std::vector<std::size_t> lLengths;
  for (std::size_t n = 0; n <= 20; ++n) lLengths.push_back(n);
  lLengths.insert(lLengths.end(), {31, 32, 33, 100, 1000});
  for (std::size_t n : lLengths) {
    SCOPED_TRACE(n);
    std::string lNarrow(n, ' ');
    std::wstring lWide(n, L' ');
    for (std::size_t i = 0; i < n; ++i) {
      lNarrow[i] = static_cast<char>(1 + (i * 37) % 255);
      lWide[i] = static_cast<wchar_t>(i % 3 == 0 ? 0x10FFFF - i : 0xD7FF - i);
    }
    WriteBlockStream lWriter;
    // Each text is followed by an item whose bytes hold zeros, which the
    // checks of the text must not look at.
    for (int lForm = 0; lForm < 3; ++lForm) lWriter << lWide << 0 << lNarrow.c_str() << 0;
    const std::vector<uint8_t> lBytes = lWriter.TakeBytes();
    ReadBlockStream lReader{std::vector<uint8_t>(lBytes)};
    int lInt = 0;
    EXPECT_EQ(lReader.ReadWString(), lWide);
    lReader >> lInt;
    EXPECT_EQ(lReader.ReadString(), lNarrow);
    lReader >> lInt;
    // Into strings that held something longer, and something shorter.
    std::wstring lWideInto(2000, L'w');
    std::string lNarrowInto(1, 'n');
    lReader.ReadWString(lWideInto);
    lReader >> lInt;
    lReader.ReadString(lNarrowInto);
    lReader >> lInt;
    EXPECT_EQ(lWideInto, lWide);
    EXPECT_EQ(lNarrowInto, lNarrow);
    std::wstring lByOperator(L"old");
    lReader >> lByOperator;
    lReader >> lInt;
    EXPECT_EQ(lByOperator, lWide);
    EXPECT_EQ(lReader.ReadString(), lNarrow);
    lReader >> lInt;
    EXPECT_TRUE(lReader.IsEnd());
  }
}

TEST(BlockStreamTexts, ZeroAtAnyPlaceOfANarrowTextIsRefused) {
  for (std::size_t n = 1; n <= 40; ++n) {
    for (std::size_t lAt = 0; lAt < n; ++lAt) {
      SCOPED_TRACE(testing::Message() << "length " << n << ", zero at " << lAt);
      std::string lText(n, 'a');
      lText[lAt] = '\0';
      WriteBlockStream lWriter;
      EXPECT_THROW(lWriter.WriteString(lText), WriteStreamException);
      EXPECT_EQ(lWriter.GetSize(), 0u);
      const std::vector<uint8_t> lBytes = hTextBytes(KSerialization::kTagString, static_cast<uint32_t>(n), lText.data(), n);
      EXPECT_EQ(hRunOn(lBytes, [](ReadBlockStream& s) { s.ReadString(); }), (Outcome{kZero, 0}));
      std::string lInto("kept");
      EXPECT_EQ(hRunOn(lBytes, [&](ReadBlockStream& s) { s.ReadString(lInto); }), (Outcome{kZero, 0}));
      EXPECT_EQ(lInto, "kept");
    }
  }
}

TEST(BlockStreamTexts, InvalidWideCharacterAtAnyPlaceIsRefused) {
  const uint32_t kBad[] = {0, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0x110000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
  for (std::size_t n = 1; n <= 13; ++n) {
    for (std::size_t lAt = 0; lAt < n; ++lAt) {
      for (uint32_t lBad : kBad) {
        SCOPED_TRACE(testing::Message() << "length " << n << ", character " << lBad << " at " << lAt);
        // Around the bad one, the valid characters nearest to the bad ranges.
        const uint32_t kGood[] = {1, 0xD7FF, 0xE000, 0x10FFFF};
        std::vector<uint32_t> lChars(n);
        for (std::size_t i = 0; i < n; ++i) lChars[i] = kGood[i % 4];
        lChars[lAt] = lBad;
        std::wstring lText(lChars.begin(), lChars.end());
        WriteBlockStream lWriter;
        EXPECT_THROW(lWriter << lText, WriteStreamException);
        EXPECT_EQ(lWriter.GetSize(), 0u);
        const std::vector<uint8_t> lBytes =
            hTextBytes(KSerialization::kTagWString, static_cast<uint32_t>(n), lChars.data(), n * 4);
        EXPECT_EQ(hRunOn(lBytes, [](ReadBlockStream& s) { s.ReadWString(); }), (Outcome{kBadWide, 0}));
        std::wstring lInto(L"kept");
        EXPECT_EQ(hRunOn(lBytes, [&](ReadBlockStream& s) { s >> lInto; }), (Outcome{kBadWide, 0}));
        EXPECT_EQ(lInto, L"kept");
      }
    }
  }
}

TEST(BlockStreamTexts, LongTextsWithAnEmbeddedZero) {
  for (std::size_t n : {17u, 64u, 4096u}) {
    for (std::size_t lAt : {std::size_t{0}, n / 2, n - 1}) {
      SCOPED_TRACE(testing::Message() << "length " << n << ", zero at " << lAt);
      std::string lNarrow(n, 'z');
      lNarrow[lAt] = '\0';
      std::wstring lWide(n, L'z');
      lWide[lAt] = L'\0';
      WriteBlockStream lWriter;
      EXPECT_THROW(lWriter.WriteString(lNarrow), WriteStreamException);
      EXPECT_THROW(lWriter.WriteWString(lWide), WriteStreamException);
      EXPECT_EQ(hRunOn(hTextBytes(KSerialization::kTagString, static_cast<uint32_t>(n), lNarrow.data(), n),
                       [](ReadBlockStream& s) { s.ReadString(); }),
                (Outcome{kZero, 0}));
      EXPECT_EQ(hRunOn(hTextBytes(KSerialization::kTagWString, static_cast<uint32_t>(n), lWide.data(), n * 4),
                       [](ReadBlockStream& s) { s.ReadWString(); }),
                (Outcome{kBadWide, 0}));
    }
  }
}

// Each failure of a text read, by every form, with the text the failure had
// before the reads were inlined.
TEST(BlockStreamTexts, CorruptTextsFailAsBefore) {
  struct Case {
    const char* mName;
    std::vector<uint8_t> mBytes;
    bool mWide;
    std::wstring mError;
  };
  const std::vector<Case> lCases = {
      {"empty stream, narrow", {}, false, kNoMoreItems},
      {"empty stream, wide", {}, true, kNoMoreItems},
      {"another item", {0x05, 1, 0, 0, 0}, true, kOtherType},
      {"narrow read as wide", {0x0C, 0, 0, 0, 0}, true, kOtherType},
      {"wide read as narrow", {0x0B, 0, 0, 0, 0}, false, kOtherType},
      {"count cut short", {0x0C, 1, 0, 0}, false, kPastBlock},
      {"tag alone", {0x0B}, true, kPastBlock},
      {"narrow count one beyond", {0x0C, 3, 0, 0, 0, 'a', 'b'}, false, kTextPastBlock},
      {"wide count one beyond", {0x0B, 2, 0, 0, 0, 'a', 0, 0, 0}, true, kTextPastBlock},
      {"wide count past a partial character", {0x0B, 2, 0, 0, 0, 'a', 0, 0, 0, 'b', 0}, true, kTextPastBlock},
      {"count beyond, with a zero in the bytes", {0x0C, 9, 0, 0, 0, 0, 0}, false, kTextPastBlock},
      {"huge count", {0x0B, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 0, 0, 0}, true, kTextPastBlock},
      {"zero in a narrow text", {0x0C, 2, 0, 0, 0, 'a', 0}, false, kZero},
      {"surrogate in a wide text", {0x0B, 1, 0, 0, 0, 0x00, 0xD8, 0, 0}, true, kBadWide},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    const Outcome lExpected{c.mError, 0};
    if (c.mWide) {
      EXPECT_EQ(hRunOn(c.mBytes, [](ReadBlockStream& s) { s.ReadWString(); }), lExpected);
      std::wstring lText;
      EXPECT_EQ(hRunOn(c.mBytes, [&](ReadBlockStream& s) { s.ReadWString(lText); }), lExpected);
    } else {
      EXPECT_EQ(hRunOn(c.mBytes, [](ReadBlockStream& s) { s.ReadString(); }), lExpected);
      std::string lText;
      EXPECT_EQ(hRunOn(c.mBytes, [&](ReadBlockStream& s) { s.ReadString(lText); }), lExpected);
    }
  }
}

TEST(BlockStreamTexts, TextEndingItsBlockReadsAndOnePastFails) {
  WriteBlockStream lWriter;
  lWriter.WriteBlockHeader(3);
  lWriter << "abcdefgh" << L"wxyz";
  lWriter.FinishWriteBlock(3);
  lWriter << 7;
  std::vector<uint8_t> lBytes = lWriter.TakeBytes();
  const auto hRead = [](ReadBlockStream& s) {
    s.ReadBlockHeader();
    EXPECT_EQ(s.ReadString(), "abcdefgh");
    EXPECT_EQ(s.ReadWString(), L"wxyz");
  };
  EXPECT_EQ(hRunOn(lBytes, hRead).mError, L"");
  // The block one byte shorter: the wide text now runs past it, although
  // the stream goes on.
  lBytes[3] -= 1;
  EXPECT_EQ(hRunOn(lBytes, hRead), (Outcome{kTextPastBlock, 7 + 13}));
}

// ---------------------------------------------------------------- runs

constexpr GUID kGuid = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 0xFF}};

// The items of a run, with values that differ from the ones read into.
struct RunValues {
  int mInt = 0;
  GUID mGuid = {};
  bool mBool = false;
  double mDouble = 0;
  short mShort = 0;
  unsigned short mUShort = 0;
  unsigned int mUInt = 0;
  long long mLong = 0;
  float mFloat = 0;
  bool operator==(const RunValues& irOther) const {
    return mInt == irOther.mInt && std::memcmp(&mGuid, &irOther.mGuid, sizeof(GUID)) == 0 && mBool == irOther.mBool &&
           mDouble == irOther.mDouble && mShort == irOther.mShort && mUShort == irOther.mUShort &&
           mUInt == irOther.mUInt && mLong == irOther.mLong && mFloat == irOther.mFloat;
  }
};

const RunValues kWritten = {-7, kGuid, true, 2.5, -3, 65535, 0xFFFFFFFFu, -(1ll << 40), 1.5f};

void hWriteOneByOne(WriteBlockStream& orWriter, const RunValues& irValues) {
  orWriter << irValues.mInt << irValues.mGuid << irValues.mBool << irValues.mDouble << irValues.mShort
           << irValues.mUShort << irValues.mUInt << irValues.mLong << irValues.mFloat;
}

void hWriteAsRun(WriteBlockStream& orWriter, const RunValues& irValues) {
  orWriter.WriteItems(irValues.mInt, irValues.mGuid, irValues.mBool, irValues.mDouble, irValues.mShort,
                      irValues.mUShort, irValues.mUInt, irValues.mLong, irValues.mFloat);
}

void hReadOneByOne(ReadBlockStream& irReader, RunValues& orValues) {
  irReader >> orValues.mInt >> orValues.mGuid >> orValues.mBool >> orValues.mDouble >> orValues.mShort >>
      orValues.mUShort >> orValues.mUInt >> orValues.mLong >> orValues.mFloat;
}

void hReadAsRun(ReadBlockStream& irReader, RunValues& orValues) {
  irReader.ReadItems(orValues.mInt, orValues.mGuid, orValues.mBool, orValues.mDouble, orValues.mShort,
                     orValues.mUShort, orValues.mUInt, orValues.mLong, orValues.mFloat);
}

TEST(BlockStreamRuns, RunWritesTheBytesOfItsItemsAtEveryFillOfTheBuffer) {
  // Raw bytes first, so that the run meets the end of the room at every
  // offset and the buffer grows in the middle of it.
  for (std::size_t lBefore = 0; lBefore < 600; ++lBefore) {
    SCOPED_TRACE(lBefore);
    const std::vector<uint8_t> lPad(lBefore, 0xEE);
    WriteBlockStream lOneByOne, lRun;
    lOneByOne.WriteRaw(lPad.data(), lPad.size());
    lRun.WriteRaw(lPad.data(), lPad.size());
    for (int i = 0; i < 3; ++i) {
      hWriteOneByOne(lOneByOne, kWritten);
      hWriteAsRun(lRun, kWritten);
      lOneByOne << 5 << false;
      lRun.WriteItems(5, false);
    }
    ASSERT_EQ(lRun.TakeBytes(), lOneByOne.TakeBytes());
  }
}

TEST(BlockStreamRuns, RunReadsWhatWasWritten) {
  WriteBlockStream lWriter;
  hWriteAsRun(lWriter, kWritten);
  lWriter.WriteItems(false, 9);
  ReadBlockStream lReader(lWriter.TakeBytes());
  RunValues lRead;
  hReadAsRun(lReader, lRead);
  EXPECT_TRUE(lRead == kWritten);
  bool lBool = true;
  int lInt = 0;
  lReader.ReadItems(lBool, lInt);
  EXPECT_FALSE(lBool);
  EXPECT_EQ(lInt, 9);
  EXPECT_TRUE(lReader.IsEnd());
}

// A run and the same items read one by one fail alike: same text, same
// position, same values read before the failure.
TEST(BlockStreamRuns, DamagedRunsFailAsItemByItemReading) {
  WriteBlockStream lWriter;
  lWriter.WriteBlockHeader(9);
  hWriteOneByOne(lWriter, kWritten);
  lWriter.FinishWriteBlock(9);
  lWriter << 1 << 2 << 3 << 4 << 5 << 6;  // bytes after the block
  const std::vector<uint8_t> lGood = lWriter.TakeBytes();
  constexpr std::size_t kPrefix = 7;
  const std::size_t kRunBytes = 5 + 17 + 2 + 9 + 3 + 3 + 5 + 9 + 5;
  const std::size_t kItemStarts[] = {0, 5, 22, 24, 33, 36, 39, 44, 53};

  struct Damage {
    std::string mName;
    std::vector<uint8_t> mBytes;
  };
  std::vector<Damage> lDamages;
  lDamages.push_back({"intact", lGood});
  for (std::size_t lStart : kItemStarts) {
    for (uint8_t lTag : {uint8_t{0x00}, uint8_t{0x05}, uint8_t{0x09}, uint8_t{0x10}, uint8_t{0x7F}}) {
      if (lGood[kPrefix + lStart] == lTag) continue;
      std::vector<uint8_t> lBytes = lGood;
      lBytes[kPrefix + lStart] = lTag;
      lDamages.push_back({"tag " + std::to_string(lTag) + " at item offset " + std::to_string(lStart), lBytes});
    }
  }
  {
    std::vector<uint8_t> lBytes = lGood;
    lBytes[kPrefix + 23] = 2;  // the boolean's value
    lDamages.push_back({"boolean 2", lBytes});
  }
  for (std::size_t lShorter = 1; lShorter <= kRunBytes; ++lShorter) {
    // The block ends early, inside the run.
    std::vector<uint8_t> lBytes = lGood;
    const uint32_t lLength = static_cast<uint32_t>(kRunBytes - lShorter);
    std::memcpy(lBytes.data() + 3, &lLength, 4);
    lDamages.push_back({"block shorter by " + std::to_string(lShorter), lBytes});
    // The stream ends early, with the block.
    lBytes.resize(kPrefix + kRunBytes - lShorter);
    lDamages.push_back({"stream cut " + std::to_string(lShorter) + " into the run", lBytes});
  }

  for (const Damage& d : lDamages) {
    SCOPED_TRACE(d.mName);
    RunValues lOneByOne, lRun;
    const auto hEnter = [](ReadBlockStream& s) {
      if (s.ReadBlockHeader() != 9) throw ReadStreamException(L"no block");
    };
    const Outcome lExpected = hRunOn(d.mBytes, [&](ReadBlockStream& s) {
      hEnter(s);
      hReadOneByOne(s, lOneByOne);
    });
    const Outcome lActual = hRunOn(d.mBytes, [&](ReadBlockStream& s) {
      hEnter(s);
      hReadAsRun(s, lRun);
    });
    EXPECT_EQ(lActual, lExpected);
    EXPECT_TRUE(lRun == lOneByOne);
    if (d.mName != "intact") {
      EXPECT_FALSE(lExpected.mError.empty());
    }
  }
}

TEST(BlockStreamRuns, ErrorsOfARunAreTheItemErrors) {
  struct Case {
    const char* mName;
    std::vector<uint8_t> mBytes;
    Outcome mExpected;
  };
  const std::vector<Case> lCases = {
      {"nothing", {}, {kNoMoreItems, 0}},
      {"second item has another tag", {0x05, 1, 0, 0, 0, 0x06, 2, 0, 0, 0}, {kOtherType, 5}},
      {"second item cut", {0x05, 1, 0, 0, 0, 0x05, 2, 0}, {kPastBlock, 5}},
      {"only the first item", {0x05, 1, 0, 0, 0}, {kNoMoreItems, 5}},
      // (The boolean is consumed before its value is refused.)
      {"boolean 2", {0x05, 1, 0, 0, 0, 0x02, 2}, {kBadBool, 7}},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    int lFirst = 0;
    int lSecond = 0;
    bool lBool = false;
    const bool lBoolCase = std::string(c.mName) == "boolean 2";
    const Outcome lOutcome = hRunOn(c.mBytes, [&](ReadBlockStream& s) {
      if (lBoolCase)
        s.ReadItems(lFirst, lBool);
      else
        s.ReadItems(lFirst, lSecond);
    });
    EXPECT_EQ(lOutcome, c.mExpected);
    if (c.mExpected.mPosition > 0) {
      EXPECT_EQ(lFirst, 1);
    }
  }
}

// ---------------------------------------------------------------- counts

TEST(BlockStreamCounts, CountFailuresKeepTheirTexts) {
  struct Case {
    const char* mName;
    int mCount;
    std::size_t mEntryBytes;
    std::wstring mError;
  };
  const Case lCases[] = {
      {"negative", -5, 4, L"negative count"},
      {"beyond the bytes left", 3, 5, L"count beyond its stream"},
      {"entry size beyond any stream", 1, SIZE_MAX / 2, L"count beyond its stream"},
      {"count times entry size overflows", 0x7FFFFFFF, SIZE_MAX / 4, L"count beyond its stream"},
      {"exactly fits", 2, 5, L""},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    WriteBlockStream lWriter;
    lWriter << c.mCount;
    lWriter.WriteRaw("0123456789", 10);
    const std::vector<uint8_t> lBytes = lWriter.TakeBytes();
    int lCount = -1;
    const Outcome lOutcome = hRunOn(lBytes, [&](ReadBlockStream& s) { lCount = s.ReadCount(c.mEntryBytes); });
    EXPECT_EQ(lOutcome.mError, c.mError);
    if (c.mError.empty()) {
      EXPECT_EQ(lCount, c.mCount);
    }
  }
  // The count item itself missing or of another type.
  EXPECT_EQ(hRunOn({}, [](ReadBlockStream& s) { s.ReadCount(1); }), (Outcome{kNoMoreItems, 0}));
  EXPECT_EQ(hRunOn({0x06, 1, 0, 0, 0}, [](ReadBlockStream& s) { s.ReadCount(1); }), (Outcome{kOtherType, 0}));
}

}  // namespace
