#include <gtest/gtest.h>

#include <map>
#include <variant>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/FormatServices.h"
#include "LeanHolders/LeanFormatReferences.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/tests/Fakes.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVSerialize/QRVArchive.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLFixture.h"

using Fakes::FakeContext;
using Fakes::FakeObject;
using Fakes::MakeID;

namespace {

// Top-level blocks of integers and ids; what the holders read and write of an
// archive. Reading past a block's items fails as a truncated archive does.
class MemoryArchive : public CQRVReadArchive, public CQRVWriteArchive {
 public:
  typedef std::variant<int, QRV_ID> Item;
  struct Block {
    short mType;
    std::vector<Item> mItems;
  };

  void Add(short iType, std::vector<Item> iItems) { mBlocks.push_back({iType, std::move(iItems)}); }

  HRESULT ReadChar(wchar_t&) override { return E_NOTIMPL; }
  HRESULT ReadDouble(double&) override { return E_NOTIMPL; }
  HRESULT ReadID(QRV_ID& orValue) override { return hNext(orValue); }
  HRESULT ReadLong(int& orValue) override { return hNext(orValue); }
  HRESULT ReadLong64(long long&) override { return E_NOTIMPL; }
  HRESULT ReadString(KBase::String&) override { return E_NOTIMPL; }
  HRESULT ReadVariant(VARIANT&) override { return E_NOTIMPL; }
  HRESULT FindStartBlock(short iWanted, short* opFound) override {
    for (size_t i = 0; i < mBlocks.size(); ++i)
      if (mBlocks[i].mType == iWanted) {
        mCurrent = static_cast<int>(i);
        mCursor = 0;
        if (opFound) *opFound = iWanted;
        return S_OK;
      }
    return S_FALSE;
  }
  HRESULT ReadStartBlock(short iWanted, short* opFound) override {
    return FindStartBlock(iWanted, opFound) == S_OK ? S_OK : SER_E_BLOCK_NOT_FOUND;
  }
  HRESULT ReadEndBlock() override {
    ++mEndBlocks;
    mCurrent = -1;
    return S_OK;
  }

  HRESULT WriteChar(wchar_t) override { return E_NOTIMPL; }
  HRESULT WriteDouble(double) override { return E_NOTIMPL; }
  HRESULT WriteID(const QRV_ID& irValue) override { return hPut(irValue); }
  HRESULT WriteLong(int iValue) override { return hPut(iValue); }
  HRESULT WriteLong64(long long) override { return E_NOTIMPL; }
  HRESULT WriteString(const wchar_t*) override { return E_NOTIMPL; }
  HRESULT WriteVariant(const VARIANT&) override { return E_NOTIMPL; }
  HRESULT WriteStartBlock(short iType) override {
    Add(iType, {});
    mCurrent = static_cast<int>(mBlocks.size()) - 1;
    return S_OK;
  }
  HRESULT WriteEndBlock() override {
    mCurrent = -1;
    return S_OK;
  }

  std::vector<Block> mBlocks;
  int mCurrent = -1;
  size_t mCursor = 0;
  int mEndBlocks = 0;

 private:
  template <class T>
  HRESULT hNext(T& orValue) {
    if (mCurrent < 0) return E_UNEXPECTED;
    std::vector<Item>& lrItems = mBlocks[static_cast<size_t>(mCurrent)].mItems;
    if (mCursor >= lrItems.size() || !std::holds_alternative<T>(lrItems[mCursor])) return SER_E_UNEXPECTED_END;
    orValue = std::get<T>(lrItems[mCursor++]);
    return S_OK;
  }
  HRESULT hPut(Item iItem) {
    if (mCurrent < 0) return E_UNEXPECTED;
    mBlocks[static_cast<size_t>(mCurrent)].mItems.push_back(iItem);
    return S_OK;
  }
};

class FakeFormats : public CQRVFormatCollection {
 public:
  HRESULT get_Format(int iIndex, ICQRVFormat** opp) override {
    *opp = nullptr;
    return mPresent.count(iIndex) ? S_OK : 1;
  }
  HRESULT get_FormatID(int iIndex, QRV_ID* opID) override {
    *opID = mPresent.count(iIndex) ? MakeID(0x500 + static_cast<uint32_t>(iIndex)) : GUID_NULL;
    return S_OK;
  }
  void AddUseCount(int iIndex) override { ++mUses[iIndex]; }
  void ReleaseUseCount(int iIndex) override { --mUses[iIndex]; }
  std::map<int, int> mUses;
  std::map<int, bool> mPresent;
};

// An object that keeps the format-index maps of its holders.
class ObjectWithFormats : public FakeObject {
 public:
  ObjectWithFormats() : FakeObject(MakeID(1), QrvTypeFormat, MakeID(2)) {}
  FormatIndexMaps* GetFormatIndexMap() override { return &mMaps; }
  FormatIndexMaps mMaps;
};

std::vector<int> Slots(const LeanFormatReferences& irReferences) {
  return std::vector<int>(irReferences.mFormatIndex.begin(), irReferences.mFormatIndex.end());
}

TEST(LeanFormatReferences, FreshSlotsHoldNoFormat) {
  LeanFormatReferences lReferences(3, nullptr);
  FakeFormats lFormats;
  lReferences.SetFormats(&lFormats);
  for (int i = 0; i < 3; ++i) {
    ICQRVFormat* lpFormat = reinterpret_cast<ICQRVFormat*>(1);
    EXPECT_EQ(lReferences.get_Format(nullptr, i, &lpFormat), S_OK);
    EXPECT_EQ(lpFormat, nullptr);
  }
  ICQRVFormat* lpFormat = nullptr;
  EXPECT_EQ(lReferences.get_Format(nullptr, 3, &lpFormat), E_INVALIDARG);
  EXPECT_EQ(lReferences.get_Format(nullptr, 0, nullptr), E_POINTER);
  QRV_ID lID = MakeID(7);
  EXPECT_EQ(lReferences.get_FormatID(nullptr, 5, &lID), S_OK);
  EXPECT_EQ(lID, GUID_NULL);
}

TEST(LeanFormatReferences, SlotSetterCountsUsesAndADroppedFormatEmptiesTheSlot) {
  LeanFormatReferences lReferences(2, nullptr);
  FakeFormats lFormats;
  lReferences.SetFormats(&lFormats);
  EXPECT_EQ(lReferences.SetFormatIndex(0, 4), S_OK);
  EXPECT_EQ(lReferences.SetFormatIndex(0, 4), S_OK);
  EXPECT_EQ(lFormats.mUses[4], 1);
  EXPECT_EQ(lReferences.SetFormatIndex(0, 6), S_OK);
  EXPECT_EQ(lFormats.mUses[4], 0);
  EXPECT_EQ(lFormats.mUses[6], 1);
  EXPECT_EQ(lReferences.SetFormatIndex(2, 1), E_INVALIDARG);

  lFormats.mPresent[6] = true;
  QRV_ID lID;
  EXPECT_EQ(lReferences.get_FormatID(nullptr, 0, &lID), S_OK);
  EXPECT_EQ(lID, MakeID(0x506));
  lFormats.mPresent.clear();
  ICQRVFormat* lpFormat = nullptr;
  EXPECT_EQ(lReferences.get_Format(nullptr, 0, &lpFormat), S_OK);
  EXPECT_EQ(lReferences.GetFormatIndex(0), -1);
}

TEST(LeanFormatReferences, ArchiveSlotBlocks) {
  struct Case {
    const char* mName;
    short mBlock;
    std::vector<MemoryArchive::Item> mItems;
    int mSlots;
    std::vector<int> mInitial;
    std::vector<int> mExpected;
  } lCases[] = {
      {"single", QrvBlockCompositeFormat, {5}, 0, {}, {5}},
      {"shorter count", QrvBlockCompositeFormats, {2, 7, 8}, 4, {1, 1, 1, 1}, {7, 8, -1, -1}},
      {"longer count", QrvBlockCompositeFormats, {3, 7, 8, 9}, 1, {1}, {7, 8, 9}},
  };
  for (const Case& c : lCases) {
    LeanFormatReferences lReferences(c.mSlots, nullptr);
    for (size_t i = 0; i < c.mInitial.size(); ++i) lReferences.mFormatIndex[i] = c.mInitial[i];
    MemoryArchive lArchive;
    lArchive.Add(999, {1});
    lArchive.Add(c.mBlock, c.mItems);
    std::vector<int> lIndices;
    EXPECT_EQ(lReferences.ReadDefnFromArchive(nullptr, &lArchive, nullptr, &lIndices, false), S_OK) << c.mName;
    EXPECT_EQ(Slots(lReferences), c.mExpected) << c.mName;
    EXPECT_EQ(lArchive.mEndBlocks, 1) << c.mName;
  }
  LeanFormatReferences lReferences(1, nullptr);
  MemoryArchive lNone;
  EXPECT_EQ(lReferences.ReadDefnFromArchive(nullptr, &lNone, nullptr, nullptr, true), S_OK);
  MemoryArchive lTruncated;
  lTruncated.Add(QrvBlockCompositeFormats, {3, 4});
  EXPECT_EQ(lReferences.ReadDefnFromArchive(nullptr, &lTruncated, nullptr, nullptr, true), SER_E_UNEXPECTED_END);
  EXPECT_EQ(lReferences.GetFormatIndex(0), 4);
  MemoryArchive lNegative;
  lNegative.Add(QrvBlockCompositeFormats, {-5});
  EXPECT_EQ(lReferences.ReadDefnFromArchive(nullptr, &lNegative, nullptr, nullptr, true), E_INVALIDARG);
}

TEST(LeanFormatReferences, FirstBlockInSearchOrderDecidesTheForm) {
  const QRV_ID lA = MakeID(0xA);
  struct Case {
    const char* mName;
    std::vector<short> mPresent;
    std::vector<int> mExpectedSlots;
    // The legacy block whose ids were read; 0 for none.
    short mLegacyBlock;
  } lCases[] = {
      {"single before list", {QrvBlockCompositeFormats, QrvBlockCompositeFormat}, {5, -1}, 0},
      {"list before legacy", {QrvBlockFormats, QrvBlockCompositeFormats}, {5, 5}, 0},
      {"formats before default formats", {QrvBlockDefaultFormats, QrvBlockFormats}, {-1, -1}, QrvBlockFormats},
      {"default formats before report property",
       {QrvBlockReportProperty, QrvBlockDefaultFormats},
       {-1, -1},
       QrvBlockDefaultFormats},
      {"report property alone", {QrvBlockReportProperty}, {-1, -1}, QrvBlockReportProperty},
  };
  for (const Case& c : lCases) {
    LeanFormatReferences lReferences(2, nullptr);
    MemoryArchive lArchive;
    for (short lBlock : c.mPresent) {
      if (lBlock == QrvBlockCompositeFormat)
        lArchive.Add(lBlock, {5});
      else if (lBlock == QrvBlockCompositeFormats)
        lArchive.Add(lBlock, {2, 5, 5});
      else
        lArchive.Add(lBlock, {2, MakeID(static_cast<uint32_t>(lBlock)), lA});
    }
    std::vector<QRV_ID> lIDs;
    EXPECT_EQ(lReferences.ReadDefnFromArchive(nullptr, &lArchive, &lIDs, nullptr, false), S_OK) << c.mName;
    EXPECT_EQ(Slots(lReferences), c.mExpectedSlots) << c.mName;
    const std::vector<QRV_ID> lExpectedIDs =
        c.mLegacyBlock != 0 ? std::vector<QRV_ID>{MakeID(static_cast<uint32_t>(c.mLegacyBlock)), lA}
                            : std::vector<QRV_ID>{};
    EXPECT_EQ(lIDs, lExpectedIDs) << c.mName;
    EXPECT_TRUE(lReferences.mIDs.empty()) << c.mName;
  }
}

TEST(LeanFormatReferences, LegacyReferencesConvertToSharedIndices) {
  ObjectWithFormats lObject;
  FakeContext lContext(&lObject);
  FakeFormats lShared, lOther;
  LeanFormatReferences lFirst(3, nullptr), lSecond(1, nullptr), lThird(1, nullptr);
  lFirst.SetFormats(&lShared);
  lSecond.SetFormats(&lShared);
  lThird.SetFormats(&lOther);
  const QRV_ID lA = MakeID(0xA), lB = MakeID(0xB);

  MemoryArchive lArchive;
  lArchive.Add(QrvBlockDefaultFormats, {3, lA, lB, lA});
  std::vector<QRV_ID> lIDs;
  ASSERT_EQ(lFirst.ReadDefnFromArchive(&lContext, &lArchive, &lIDs, nullptr, true), S_OK);
  EXPECT_EQ(lIDs, (std::vector<QRV_ID>{lA, lB, lA}));
  EXPECT_TRUE(lFirst.mIDs.empty());
  EXPECT_EQ(Slots(lFirst), (std::vector<int>{1, 2, 1}));

  const std::vector<QRV_ID> lOnlyA{lA};
  ASSERT_EQ(lSecond.ConvertFormatObjects(&lContext, &lOnlyA), S_OK);
  ASSERT_EQ(lThird.ConvertFormatObjects(&lContext, &lOnlyA), S_OK);
  EXPECT_EQ(lSecond.GetFormatIndex(0), 1);
  EXPECT_EQ(lThird.GetFormatIndex(0), 1);
  ASSERT_EQ(lObject.mMaps.mByFormat.count(lA), 2u);
  for (auto lIt = lObject.mMaps.mByFormat.lower_bound(lA); lIt != lObject.mMaps.mByFormat.upper_bound(lA); ++lIt) {
    // Uses of A through the shared collection: two slots of the first holder
    // (the second reference found its slot empty) and the second holder's.
    const int lUses = lIt->second.second >> 16;
    EXPECT_EQ(lUses, lIt->second.first == &lShared ? 3 : 1);
  }

  // A slot that already has an index keeps the entry's use count.
  const int lBefore = lObject.mMaps.mByFormat.find(lB)->second.second;
  const std::vector<QRV_ID> lNullThenB{GUID_NULL, lB};
  ASSERT_EQ(lFirst.ConvertFormatObjects(&lContext, &lNullThenB), S_OK);
  EXPECT_EQ(lObject.mMaps.mByFormat.find(lB)->second.second, lBefore);

  const std::vector<QRV_ID> lTooMany{lA, lB};
  EXPECT_EQ(lSecond.ConvertFormatObjects(&lContext, &lTooMany), E_INVALIDARG);
  FakeObject lPlain(MakeID(3), QrvTypeFormat, MakeID(2));
  FakeContext lPlainContext(&lPlain);
  EXPECT_EQ(lSecond.ConvertFormatObjects(&lPlainContext, &lOnlyA), E_UNEXPECTED);
}

// --- LeanImportControl -------------------------------------------------------------

TEST(LeanImportControl, AccessorsStoreAllButNo) {
  FakeObject lObject(MakeID(1), QrvTypeFormat, MakeID(2));
  FakeContext lContext(&lObject);
  LeanImportControl lControl;
  EnumQRVImportControl lValue = QrvImportControlYes;
  EXPECT_EQ(lControl.get_ImportControl(&lContext, QrvImportControlTypeOverwriteName, &lValue), S_OK);
  EXPECT_EQ(lValue, QrvImportControlNo);

  EXPECT_EQ(lControl.put_ImportControlNS(&lContext, QrvImportControlTypeOverwriteName, QrvImportControlNo), S_OK);
  EXPECT_EQ(lContext.mDirtyBits, 0);
  EXPECT_TRUE(lControl.IsEmpty());

  EXPECT_EQ(lControl.put_ImportControl(&lContext, QrvImportControlTypePromptOverwrite, QrvImportControlDefault),
            S_OK);
  EXPECT_EQ(lContext.mDirtyBits, QrvStateDirty);
  EXPECT_EQ(lControl.get_ImportControl(&lContext, QrvImportControlTypePromptOverwrite, &lValue), S_OK);
  EXPECT_EQ(lValue, QrvImportControlDefault);

  lContext.mDirtyBits = 0;
  lContext.mRefusedRights = 4 | 8;
  EXPECT_EQ(lControl.get_ImportControl(&lContext, QrvImportControlTypePromptOverwrite, &lValue), E_ACCESSDENIED);
  EXPECT_EQ(lValue, QrvImportControlNo);
  EXPECT_EQ(lControl.put_ImportControl(&lContext, QrvImportControlTypePromptOverwrite, QrvImportControlNo),
            E_ACCESSDENIED);
  EXPECT_FALSE(lControl.IsEmpty());
  EXPECT_EQ(lContext.mDirtyBits, 0);

  EXPECT_EQ(lControl.put_ImportControlNS(&lContext, QrvImportControlTypePromptOverwrite, QrvImportControlNo), S_OK);
  EXPECT_TRUE(lControl.IsEmpty());
  EXPECT_EQ(lContext.mDirtyBits, QrvStateDirty);
  EXPECT_EQ(lControl.get_ImportControl(&lContext, 1, nullptr), E_POINTER);
}

LeanImportControl* MakeControl(KBase::Buffer* ipBuffer) {
  LeanImportControl* lp = new LeanImportControl(ipBuffer);
  lp->put_ImportControlNS(nullptr, 10, QrvImportControlDefault);
  lp->put_ImportControlNS(nullptr, 1, QrvImportControlYes);
  return lp;
}

TEST(LeanImportControl, BlockStreamArchiveAndPopulate) {
  std::unique_ptr<LeanImportControl> lWritten(MakeControl(nullptr));
  KSerialization::WriteBlockStream lOut;
  lWritten->Write(lOut, 0);
  KSerialization::ReadBlockStream lIn(lOut.TakeBytes());
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  {
    LeanImportControl lRead(lpBuffer);
    lRead.put_ImportControlNS(nullptr, 5, QrvImportControlYes);
    lRead.Read(lIn, 0);
    EXPECT_TRUE(lRead == *lWritten);

    MemoryArchive lArchive;
    ASSERT_EQ(lWritten->WriteDefnToArchive(&lArchive), S_OK);
    ASSERT_EQ(lArchive.mBlocks.size(), 1u);
    EXPECT_EQ(lArchive.mBlocks[0].mType, QrvBlockImportControl);
    LeanImportControl lFromArchive;
    ASSERT_EQ(lArchive.FindStartBlock(QrvBlockImportControl, nullptr), S_OK);
    ASSERT_EQ(lFromArchive.ReadDefnFromArchive(&lArchive), S_OK);
    EXPECT_TRUE(lFromArchive == *lWritten);

    LeanImportControl lCopy;
    lCopy.Populate(lRead);
    EXPECT_TRUE(lCopy == *lWritten);
  }
  lpBuffer->Delete();

  StreamSize lSize;
  lWritten->Size(lSize, 0);
  EXPECT_EQ(lSize.mIntegerCount, 5);

  MemoryArchive lTruncated;
  lTruncated.Add(QrvBlockImportControl, {2, 1, 1, 10});
  lTruncated.FindStartBlock(QrvBlockImportControl, nullptr);
  LeanImportControl lPartial;
  EXPECT_EQ(lPartial.ReadDefnFromArchive(&lTruncated), SER_E_UNEXPECTED_END);
  EnumQRVImportControl lValue;
  lPartial.get_ImportControlNS(nullptr, 1, &lValue);
  EXPECT_EQ(lValue, QrvImportControlYes);
}

TEST(LeanImportControl, JSONForm) {
  std::unique_ptr<LeanImportControl> lControl(MakeControl(nullptr));
  KBase::String lOut;
  lControl->WriteJSON(lOut, L"ipc", true);
  EXPECT_EQ(std::wstring(lOut.c_str()), L"\"ipc\":[{\"k\":1,\"v\":1},{\"k\":10,\"v\":3}]");
  LeanImportControl lEmpty;
  KBase::String lEmptyOut;
  lEmpty.WriteJSON(lEmptyOut, nullptr, false);
  EXPECT_EQ(std::wstring(lEmptyOut.c_str()), L",[]");
}

class LeanImportControlXML : public XMLContextTest {};

TEST_F(LeanImportControlXML, RoundTripAddsToPresentEntries) {
  std::unique_ptr<LeanImportControl> lWritten(MakeControl(nullptr));
  ASSERT_EQ(lWritten->WriteXML(mContext, mNode, L"ipc"), S_OK);
  LeanImportControl lEmpty;
  ASSERT_EQ(lEmpty.WriteXML(mContext, mNode, L"none"), S_OK);
  CComPtr<IDispatch> lNone;
  EXPECT_EQ(mContext->FindChildElement(mNode, L"none", &lNone), S_FALSE);

  LeanImportControl lRead;
  lRead.put_ImportControlNS(nullptr, 4, QrvImportControlYes);
  lRead.put_ImportControlNS(nullptr, 10, QrvImportControlYes);
  ASSERT_EQ(lRead.ReadXML(mContext, mNode, L"ipc"), S_OK);
  EnumQRVImportControl lValue;
  lRead.get_ImportControlNS(nullptr, 4, &lValue);
  EXPECT_EQ(lValue, QrvImportControlYes);
  lRead.get_ImportControlNS(nullptr, 10, &lValue);
  EXPECT_EQ(lValue, QrvImportControlDefault);
  lRead.get_ImportControlNS(nullptr, 1, &lValue);
  EXPECT_EQ(lValue, QrvImportControlYes);
  EXPECT_EQ(lRead.ReadXML(mContext, mNode, L"absent"), S_OK);
  EXPECT_EQ(lRead.ReadXML(mContext, nullptr, L"ipc"), E_NOINTERFACE);
}

TEST_F(LeanImportControlXML, ElementOfAnotherNameIsASyntaxError) {
  CComPtr<IDispatch> lList, lEntry;
  ASSERT_EQ(mContext->CreateChildElement(mNode, L"ipc", &lList), S_OK);
  ASSERT_EQ(mContext->CreateChildElement(lList, L"x", &lEntry), S_OK);
  LeanImportControl lRead;
  EXPECT_EQ(lRead.ReadXML(mContext, mNode, L"ipc"), E_ZKT_XML_SYNTAX_ERROR);
}

}  // namespace
