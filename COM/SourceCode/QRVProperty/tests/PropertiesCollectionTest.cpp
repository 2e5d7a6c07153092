#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "COM/AtlBase.h"
#include "COM/OleAuto.h"
#include "COM/Stream.h"
#include "COM/Unknwn.h"
#include "KBase/Buffer.h"
#include "KSerialization/BlockStreamFaces.h"
#include "QRVProperty/PropertiesCollection.h"
#include "QRVSerialize/QRVBinaryStream.h"
#include "QRVSerialize/QRVBlockArchive.h"

namespace {

GUID Id(uint32_t iData1, uint16_t iData2 = 0, uint16_t iData3 = 0, std::vector<uint8_t> iData4 = {}) {
  GUID lID{iData1, iData2, iData3, {0, 0, 0, 0, 0, 0, 0, 0}};
  for (size_t i = 0; i < iData4.size() && i < 8; ++i) lID.Data4[i] = iData4[i];
  return lID;
}

CComVariant Text(const wchar_t* ipText) { return CComVariant(ipText); }

// A collection in a buffer of its own, as an object's property values live.
class PropertiesTest : public ::testing::Test {
 protected:
  PropertiesTest() : mpBuffer(KBase::CreateBuffer(1, 1, 0, false)), mProperties(mpBuffer) {}
  ~PropertiesTest() override {
    // The owner releases the values; the maps go with the buffer.
    mProperties.LeanDestruct();
    mpBuffer->Delete();
  }

  HRESULT Insert(const GUID& irSet, int iProperty, const CComVariant& irValue, bool iOverwrite = true) {
    return mProperties.insert(irSet, iProperty, iOverwrite, irValue, mpBuffer);
  }
  // Every assigned value in walk order, as (set Data1, property).
  std::vector<std::pair<uint32_t, int>> Walk() const {
    std::vector<std::pair<uint32_t, int>> lResult;
    GUID lSet = GUID_NULL;
    int lProperty = 0;
    GUID lNext;
    int lNextProperty = 0;
    while (mProperties.GetNextAssignedItem(&lSet, lProperty, &lNext, &lNextProperty, nullptr) == S_OK) {
      lResult.emplace_back(lNext.Data1, lNextProperty);
      lSet = lNext;
      lProperty = lNextProperty;
    }
    return lResult;
  }

  KBase::Buffer* mpBuffer;
  CPropertiesCollection mProperties;
};

// ---------------------------------------------------------------------------
// Order of property sets

TEST(PropertySetOrderTest, ComparesFourUnsignedWordsNotBytesNorFields) {
  struct Case {
    const char* mName;
    GUID mLeft;
    GUID mRight;
    bool mLess;  // left before right
  };
  const Case lCases[] = {
      // Data1 0x100 lies as 00 01 00 00: bytewise it is below 1.
      {"first word by value", Id(0x100), Id(1), false},
      {"first word above the sign bit", Id(0x80000000u), Id(1), false},
      // Data2 2, Data3 0 is the word 0x00000002; Data2 1, Data3 1 is 0x00010001.
      {"second word with Data3 high", Id(0, 2, 0), Id(0, 1, 1), true},
      // Data4 01 00 00 00 is the word 1; 00 01 00 00 is 0x100.
      {"third word little-endian", Id(0, 0, 0, {1, 0, 0, 0}), Id(0, 0, 0, {0, 1, 0, 0}), true},
      {"fourth word little-endian", Id(0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}), Id(0, 0, 0, {0, 0, 0, 0, 1, 0, 0, 0}),
       false},
      {"earlier word decides", Id(1, 0, 0, {0xFF}), Id(2), true},
      {"equal", Id(7, 7, 7, {7}), Id(7, 7, 7, {7}), false},
  };
  PropertySetIDLess lLess;
  for (const Case& c : lCases) {
    EXPECT_EQ(lLess(c.mLeft, c.mRight), c.mLess) << c.mName;
    if (std::memcmp(&c.mLeft, &c.mRight, sizeof(GUID)) != 0) {
      EXPECT_EQ(lLess(c.mRight, c.mLeft), !c.mLess) << c.mName;
    }
  }
}

TEST_F(PropertiesTest, SetsAndPropertiesAreWalkedInOrder) {
  // Inserted out of order; Data1 0x100 comes after 2 although its bytes sort first.
  Insert(Id(0x100), 5, CComVariant(1));
  Insert(Id(2), 7, CComVariant(2));
  Insert(Id(2), -3, CComVariant(3));
  Insert(Id(0x100), 1, CComVariant(4));
  const std::vector<std::pair<uint32_t, int>> lExpected = {{2, -3}, {2, 7}, {0x100, 1}, {0x100, 5}};
  EXPECT_EQ(Walk(), lExpected);
}

// ---------------------------------------------------------------------------
// Insert, find and erase

TEST_F(PropertiesTest, InsertAndEraseKeepTheCounters) {
  const GUID lA = Id(1), lB = Id(2);
  EXPECT_EQ(Insert(lA, 1, Text(L"first"), false), S_OK);
  EXPECT_EQ(Insert(lA, 1, Text(L"second"), false), S_FALSE);
  CComVariant* lpValue = nullptr;
  ASSERT_EQ(mProperties.find(lA, 1, &lpValue), 1);
  EXPECT_STREQ(lpValue->bstrVal, L"first");
  EXPECT_EQ(Insert(lA, 1, Text(L"third"), true), S_OK);
  ASSERT_EQ(mProperties.find(lA, 1, &lpValue), 1);
  EXPECT_STREQ(lpValue->bstrVal, L"third");

  EXPECT_EQ(Insert(lA, 2, CComVariant(2.5)), S_OK);
  EXPECT_EQ(Insert(lB, 1, Text(L"b")), S_OK);
  EXPECT_EQ(mProperties.size(), 3);
  EXPECT_EQ(mProperties.PropertySetCount(), 2);

  EXPECT_EQ(mProperties.find(lB, 2, &lpValue), 0);
  EXPECT_EQ(lpValue, nullptr);
  EXPECT_EQ(mProperties.find(Id(9), 1, &lpValue), 0);

  // Erasing what is not there changes nothing.
  EXPECT_EQ(mProperties.erase(lB, 2), S_OK);
  mProperties.erase(Id(9));
  EXPECT_EQ(mProperties.size(), 3);

  // The last value of a set takes the set with it.
  EXPECT_EQ(mProperties.erase(lB, 1), S_OK);
  EXPECT_EQ(mProperties.size(), 2);
  EXPECT_EQ(mProperties.PropertySetCount(), 1);
  EXPECT_EQ(mProperties.find(lB, 1, nullptr), 0);

  mProperties.erase(lA);
  EXPECT_EQ(mProperties.size(), 0);
  EXPECT_EQ(mProperties.PropertySetCount(), 0);

  // A set can come back after it went.
  EXPECT_EQ(Insert(lA, 4, Text(L"again")), S_OK);
  mProperties.clear();
  EXPECT_EQ(mProperties.size(), 0);
  EXPECT_EQ(mProperties.PropertySetCount(), 0);
  EXPECT_TRUE(mProperties.GetPropertySets().empty());
}

TEST(PropertiesHeapTest, WithoutABufferTheMapsLiveOnTheHeap) {
  CPropertiesCollection lProperties(nullptr);
  EXPECT_EQ(lProperties.insert(Id(1), 1, false, Text(L"heap"), nullptr), S_OK);
  EXPECT_EQ(lProperties.insert(Id(2), 1, false, Text(L"heap"), nullptr), S_OK);
  EXPECT_EQ(lProperties.erase(Id(1), 1), S_OK);
  lProperties.LeanDestruct();
}

// ---------------------------------------------------------------------------
// Walk

TEST_F(PropertiesTest, NextAssignedItemFromEveryKindOfPosition) {
  Insert(Id(2), -1, CComVariant(1));
  Insert(Id(2), 0, CComVariant(2));
  Insert(Id(2), 4, CComVariant());  // empty: skipped
  Insert(Id(2), 6, CComVariant(3));
  Insert(Id(5), 1, CComVariant(4));
  struct Case {
    const char* mName;
    std::unique_ptr<GUID> mBase;
    int mProperty;
    HRESULT mAnswer;
    uint32_t mSet;
    int mNext;
  };
  std::vector<Case> lCases;
  lCases.push_back({"no base set", nullptr, 99, S_OK, 2, -1});
  lCases.push_back({"null base set", std::make_unique<GUID>(GUID_NULL), 99, S_OK, 2, -1});
  lCases.push_back({"first non-negative id", std::make_unique<GUID>(Id(2)), -1, S_OK, 2, 0});
  lCases.push_back({"skips an empty value", std::make_unique<GUID>(Id(2)), 0, S_OK, 2, 6});
  lCases.push_back({"into the next set", std::make_unique<GUID>(Id(2)), 6, S_OK, 5, 1});
  lCases.push_back({"missing set: next greater set", std::make_unique<GUID>(Id(3)), 50, S_OK, 5, 1});
  lCases.push_back({"missing set below all", std::make_unique<GUID>(Id(1)), 50, S_OK, 2, -1});
  lCases.push_back({"after the last value", std::make_unique<GUID>(Id(5)), 1, S_FALSE, 0, 0});
  lCases.push_back({"missing set after all", std::make_unique<GUID>(Id(6)), 0, S_FALSE, 0, 0});
  for (const Case& c : lCases) {
    GUID lNext = GUID_NULL;
    int lNextProperty = 0;
    CComVariant lValue;
    EXPECT_EQ(mProperties.GetNextAssignedItem(c.mBase.get(), c.mProperty, &lNext, &lNextProperty, &lValue), c.mAnswer)
        << c.mName;
    if (c.mAnswer != S_OK) continue;
    EXPECT_EQ(lNext.Data1, c.mSet) << c.mName;
    EXPECT_EQ(lNextProperty, c.mNext) << c.mName;
    EXPECT_EQ(lValue.vt, VT_I4) << c.mName;
  }
  GUID lNext;
  EXPECT_EQ(mProperties.GetNextAssignedItem(nullptr, 0, nullptr, nullptr, nullptr), E_POINTER);
  // The property and value outputs are optional.
  EXPECT_EQ(mProperties.GetNextAssignedItem(nullptr, 0, &lNext, nullptr, nullptr), S_OK);
}

TEST(PropertiesHeapTest, EmptyCollectionHasNoNextItem) {
  CPropertiesCollection lProperties(nullptr);
  GUID lNext;
  EXPECT_EQ(lProperties.GetNextAssignedItem(nullptr, 0, &lNext, nullptr, nullptr), S_FALSE);
}

// ---------------------------------------------------------------------------
// Comparison, cache key and copy

TEST_F(PropertiesTest, EqualityComparesTypesAndValues) {
  struct Case {
    const char* mName;
    CComVariant mLeft;
    CComVariant mRight;
    bool mEqual;
  };
  CComVariant lDate(1.0, VT_DATE);
  CComVariant lOtherDate(2.0, VT_DATE);
  const Case lCases[] = {
      {"same text", Text(L"abc"), Text(L"abc"), true},
      {"other text", Text(L"abc"), Text(L"abd"), false},
      {"longer text", Text(L"abc"), Text(L"abcd"), false},
      {"same integer", CComVariant(3), CComVariant(3), true},
      {"integer and short", CComVariant(3), CComVariant(static_cast<short>(3)), false},
      {"same double", CComVariant(0.5), CComVariant(0.5), true},
      {"other bool", CComVariant(true), CComVariant(false), false},
      {"same byte", CComVariant(static_cast<BYTE>(9)), CComVariant(static_cast<BYTE>(9)), true},
      {"same 64-bit", CComVariant(1LL << 40), CComVariant(1LL << 40), true},
      // A type outside the compared ones is never equal, even to itself.
      {"dates", lDate, lDate, false},
      {"different dates", lDate, lOtherDate, false},
  };
  for (const Case& c : lCases) {
    CPropertiesCollection lLeft(mpBuffer), lRight(mpBuffer);
    lLeft.insert(Id(1), 1, true, c.mLeft, mpBuffer);
    lRight.insert(Id(1), 1, true, c.mRight, mpBuffer);
    EXPECT_EQ(lLeft == lRight, c.mEqual) << c.mName;
    EXPECT_TRUE(lLeft == lLeft) << c.mName;
    lLeft.LeanDestruct();
    lRight.LeanDestruct();
  }
  // Same values under other ids, or one more set, are not equal.
  CPropertiesCollection lLeft(mpBuffer), lRight(mpBuffer);
  lLeft.insert(Id(1), 1, true, CComVariant(1), mpBuffer);
  lRight.insert(Id(2), 1, true, CComVariant(1), mpBuffer);
  EXPECT_FALSE(lLeft == lRight);
  lRight.erase(Id(2));
  lRight.insert(Id(1), 2, true, CComVariant(1), mpBuffer);
  EXPECT_FALSE(lLeft == lRight);
  EXPECT_TRUE(CPropertiesCollection(mpBuffer) == CPropertiesCollection(mpBuffer));
  lLeft.LeanDestruct();
  lRight.LeanDestruct();
}

TEST_F(PropertiesTest, GenerateKeyCombinesIdsAndValues) {
  struct Case {
    const char* mName;
    std::vector<std::pair<int, CComVariant>> mValues;
    int mKey;
  };
  const Case lCases[] = {
      {"empty", {}, 0},
      {"one integer", {{1, CComVariant(3)}}, 1 ^ (3 ^ 3)},
      {"double truncated", {{2, CComVariant(7.9)}}, 2 ^ (5 ^ 7)},
      {"text by length", {{4, Text(L"abcde")}}, 4 ^ (8 ^ 5)},
      {"other types add the id only", {{6, CComVariant(true)}}, 6},
      {"negative becomes positive", {{-16, CComVariant(0)}}, 13},  // -16 ^ 3 is -13
      {"out of range double", {{0, CComVariant(1e300)}}, 5 ^ 0x7FFFFFFF},
  };
  for (const Case& c : lCases) {
    CPropertiesCollection lProperties(mpBuffer);
    for (const auto& lValue : c.mValues) lProperties.insert(Id(1), lValue.first, true, lValue.second, mpBuffer);
    int lKey = -1;
    EXPECT_EQ(lProperties.GenerateKey(&lKey), S_OK) << c.mName;
    EXPECT_EQ(lKey, c.mKey) << c.mName;
    lProperties.LeanDestruct();
  }
  EXPECT_EQ(mProperties.GenerateKey(nullptr), E_POINTER);
}

TEST_F(PropertiesTest, PopulateMakesAnIndependentDeepCopy) {
  Insert(Id(1), 1, Text(L"shared?"));
  Insert(Id(2), 3, CComVariant(4));
  CPropertiesCollection lCopy(mpBuffer);
  lCopy.insert(Id(9), 9, true, Text(L"replaced"), mpBuffer);
  EXPECT_EQ(lCopy.Populate(mProperties, mpBuffer), S_OK);
  EXPECT_TRUE(lCopy == mProperties);
  EXPECT_EQ(lCopy.find(Id(9), 9, nullptr), 0);
  CComVariant* lpMine = nullptr;
  CComVariant* lpCopied = nullptr;
  mProperties.find(Id(1), 1, &lpMine);
  lCopy.find(Id(1), 1, &lpCopied);
  EXPECT_NE(lpMine->bstrVal, lpCopied->bstrVal);
  mProperties.erase(Id(1));
  EXPECT_EQ(lCopy.size(), 2);
  EXPECT_EQ(lCopy.Populate(lCopy, mpBuffer), S_OK);
  EXPECT_EQ(lCopy.size(), 2);
  lCopy.LeanDestruct();
}

// ---------------------------------------------------------------------------
// Archive form

// Writes with a block archive and reads back what was written.
class BlockArchivePair {
 public:
  BlockArchivePair() {
    EXPECT_EQ(KSerialization::CreateWriteBlockStream(&mpWrite), S_OK);
    mWriter.SetStream(mpWrite);
  }
  ~BlockArchivePair() {
    mpWrite->Release();
    if (mpRead != nullptr) mpRead->Release();
  }
  CQRVWriteArchive& Writer() { return mWriter; }
  CQRVReadArchive& Reader() {
    if (mpRead == nullptr) {
      EXPECT_EQ(mpWrite->ToReadStream(&mpRead), S_OK);
      mReader.SetStream(mpRead);
    }
    return mReader;
  }

 private:
  ICQRVWriteBlockStream* mpWrite = nullptr;
  ICQRVReadBlockStream* mpRead = nullptr;
  CQRVWriteBlockArchive mWriter;
  CQRVReadBlockArchive mReader;
};

// Reads the count and the values as the object header reader does, then
// checks that the reader is back in the enclosing block: the marker written
// after the values must be the next item.
HRESULT ReadBack(CQRVReadArchive& irReader, CPropertiesCollection& irTarget, KBase::Buffer* ipBuffer) {
  short lFound = 0;
  EXPECT_EQ(irReader.ReadStartBlock(58, &lFound), S_OK);
  int lCount = 0;
  EXPECT_EQ(irReader.ReadLong(lCount), S_OK);
  const HRESULT hr = irTarget.ReadDefnFromArchive(&irReader, lCount, ipBuffer);
  if (FAILED(hr)) return hr;
  int lMarker = 0;
  EXPECT_EQ(irReader.ReadLong(lMarker), S_OK);
  EXPECT_EQ(lMarker, 12345);
  EXPECT_EQ(irReader.ReadEndBlock(), S_OK);
  return hr;
}

TEST_F(PropertiesTest, ArchiveRoundTripKeepsEveryValue) {
  Insert(Id(0x100), 2, Text(L"text"));
  Insert(Id(0x100), -7, CComVariant(2.25));
  Insert(Id(1), 1, CComVariant(true));
  Insert(Id(1, 2, 3, {4, 5}), 9, CComVariant(-5));
  BlockArchivePair lPair;
  ASSERT_EQ(lPair.Writer().WriteStartBlock(58), S_OK);
  ASSERT_EQ(mProperties.WriteDefnToArchive(&lPair.Writer()), S_OK);
  ASSERT_EQ(lPair.Writer().WriteLong(12345), S_OK);
  ASSERT_EQ(lPair.Writer().WriteEndBlock(), S_OK);

  CPropertiesCollection lRead(mpBuffer);
  EXPECT_EQ(ReadBack(lPair.Reader(), lRead, mpBuffer), S_OK);
  EXPECT_TRUE(lRead == mProperties);
  lRead.LeanDestruct();
}

TEST_F(PropertiesTest, ArchiveSizeMatchesTheBinaryForm) {
  Insert(Id(3), 2, Text(L"sized text"));
  Insert(Id(3), 4, CComVariant(1.5));
  Insert(Id(4), 1, CComVariant(7));
  IStream* lpStream = nullptr;
  ASSERT_EQ(CreateStreamOnMemory(&lpStream), S_OK);
  CQRVWriteBinaryStream lWriter;
  lWriter.NewStream(lpStream);
  ASSERT_EQ(mProperties.WriteDefnToArchive(&lWriter), S_OK);
  lWriter.NewStream(nullptr);
  LARGE_INTEGER lZero;
  lZero.QuadPart = 0;
  ULARGE_INTEGER lEnd;
  ASSERT_EQ(lpStream->Seek(lZero, STREAM_SEEK_END, &lEnd), S_OK);
  lpStream->Release();
  CQRVSizeBinaryStream lSize;
  EXPECT_EQ(mProperties.SizeDefnArchive(&lSize), S_OK);
  EXPECT_EQ(lSize.GetSize(), lEnd.QuadPart);
  EXPECT_EQ(mProperties.SizeDefnArchive(nullptr), E_INVALIDARG);
}

// Hand-written archive contents: the older layouts and damaged ones.
struct ArchiveCase {
  const char* mName;
  std::function<void(CQRVWriteArchive&)> mWrite;  // inside block 58, after the count
  int mCount;
  HRESULT mAnswer;
  int mSize;  // values read
};

void WriteValue3(CQRVWriteArchive& irWriter, const GUID& irSet, const GUID& irReserved, int iProperty, int iValue) {
  irWriter.WriteID(irSet);
  irWriter.WriteID(irReserved);
  irWriter.WriteLong(iProperty);
  irWriter.WriteVariant(CComVariant(iValue));
}

TEST_F(PropertiesTest, ArchiveReaderTakesEveryLayoutAndRefusesDamage) {
  const GUID lSet = Id(8);
  const std::vector<ArchiveCase> lCases = {
      {"current layout, reserved id skipped whatever it holds",
       [&](CQRVWriteArchive& w) {
         w.WriteStartBlock(241);
         WriteValue3(w, lSet, Id(0xDEAD, 1, 2, {3}), 1, 10);
         WriteValue3(w, lSet, GUID_NULL, 2, 20);
         w.WriteEndBlock();
       },
       2, S_OK, 2},
      {"count 0 reads nothing and closes the block",
       [&](CQRVWriteArchive& w) {
         w.WriteStartBlock(241);
         WriteValue3(w, lSet, GUID_NULL, 1, 10);
         w.WriteEndBlock();
       },
       0, S_OK, 0},
      {"older layout without the reserved id",
       [&](CQRVWriteArchive& w) {
         w.WriteStartBlock(231);
         w.WriteID(lSet);
         w.WriteLong(3);
         w.WriteVariant(CComVariant(30));
         w.WriteEndBlock();
       },
       1, S_OK, 1},
      {"one block per set",
       [&](CQRVWriteArchive& w) {
         for (uint32_t s = 1; s <= 2; ++s) {
           w.WriteStartBlock(59);
           w.WriteID(Id(s));
           w.WriteLong(2);
           for (int p = 1; p <= 2; ++p) {
             w.WriteStartBlock(60);
             w.WriteLong(p);
             w.WriteVariant(CComVariant(p));
             w.WriteEndBlock();
           }
           w.WriteEndBlock();
         }
       },
       2, S_OK, 4},
      {"set blocks with count 0 are left unread",
       [&](CQRVWriteArchive& w) {
         w.WriteStartBlock(59);
         w.WriteID(lSet);
         w.WriteEndBlock();
       },
       0, S_OK, 0},
      {"unknown block is left unread", [&](CQRVWriteArchive& w) {
         w.WriteStartBlock(77);
         w.WriteLong(1);
         w.WriteEndBlock();
       },
       1, S_OK, 0},
      {"no block at all", [&](CQRVWriteArchive&) {}, 3, S_OK, 0},
      {"count beyond the values", [&](CQRVWriteArchive& w) {
         w.WriteStartBlock(241);
         WriteValue3(w, lSet, GUID_NULL, 1, 10);
         w.WriteEndBlock();
       },
       3, E_FAIL, 1},
      {"value cut short", [&](CQRVWriteArchive& w) {
         w.WriteStartBlock(241);
         w.WriteID(lSet);
         w.WriteID(GUID_NULL);
         w.WriteLong(1);
         w.WriteEndBlock();
       },
       1, E_FAIL, 0},
      {"second set block missing", [&](CQRVWriteArchive& w) {
         w.WriteStartBlock(59);
         w.WriteID(lSet);
         w.WriteLong(0);
         w.WriteEndBlock();
       },
       2, E_FAIL, 0},
  };
  for (const ArchiveCase& c : lCases) {
    BlockArchivePair lPair;
    CQRVWriteArchive& w = lPair.Writer();
    w.WriteStartBlock(58);
    w.WriteLong(c.mCount);
    c.mWrite(w);
    w.WriteLong(12345);
    w.WriteEndBlock();
    CPropertiesCollection lRead(mpBuffer);
    const HRESULT hr = ReadBack(lPair.Reader(), lRead, mpBuffer);
    if (c.mAnswer == S_OK) {
      EXPECT_EQ(hr, S_OK) << c.mName;
    } else {
      EXPECT_TRUE(FAILED(hr)) << c.mName;
    }
    EXPECT_EQ(lRead.size(), c.mSize) << c.mName;
    lRead.LeanDestruct();
  }
}

TEST_F(PropertiesTest, ArchiveCallsWithoutAnArchiveAreRefused) {
  EXPECT_EQ(mProperties.WriteDefnToArchive(nullptr), E_INVALIDARG);
  EXPECT_EQ(mProperties.ReadDefnFromArchive(nullptr, 1, mpBuffer), E_INVALIDARG);
}

}  // namespace
