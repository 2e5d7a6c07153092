#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COM/OleAuto.h"
#include "KSerialization/BlockStream.h"
#include "QRVObject/BufferParts.h"
#include "QRVObject/QRVCommentsEnum.h"
#include "QRVObject/QRVDependents.h"
#include "QRVSerialize/QRVArchive.h"
#include "QRVSerialize/StreamSize.h"
#include "ReferenceObjectDouble.h"

using namespace QRVObjectTesting;

namespace {

constexpr HRESULT kIndexOutOfRange = static_cast<HRESULT>(0x80041018);

GUID MakeGuid(uint32_t iData1, uint16_t iData2) { return GUID{iData1, iData2, 0, {0, 0, 0, 0, 0, 0, 0, 1}}; }

class DependentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mServer.mConfigurationID = MakeGuid(0xC0, 0);
    mServer.mProjectID = MakeGuid(0xB0, 0);
    mServer.mIsProjectSource = true;
    // A project governs: its own id is the project of its entries.
    mObject = MakeStandAlone(&mServer, QrvTypeProject);
    mpDependents = QRVObjectParts::hMakePart<CQRVDependents>(mObject.mpBuffer, mObject.mpObject);
  }
  void TearDown() override {
    QRVObjectParts::hDropPart(mObject.mpBuffer, mpDependents);
    static_cast<ICQRVObjectInfo*>(mObject.mpObject)->Release();
  }

  std::vector<uint8_t> Written() {
    KSerialization::WriteBlockStream lStream;
    mpDependents->Write(lStream, QrvSourceDefn);
    return std::vector<uint8_t>(lStream.GetData(), lStream.GetData() + lStream.GetSize());
  }

  ModuleScope mModule;
  LocalObjectServer mServer;
  StandAloneObject mObject;
  CQRVDependents* mpDependents = nullptr;
};

TEST_F(DependentsTest, AddKeepsEachIdOnceWithItsFirstType) {
  GUID lFirst = MakeGuid(7, 1);
  GUID lSameData1 = MakeGuid(7, 2);
  GUID lNull = GUID_NULL;
  EXPECT_EQ(mpDependents->AddDependent(&lFirst, QrvTypeMetric), S_OK);
  EXPECT_EQ(mpDependents->AddDependent(&lFirst, QrvTypeFilter), S_OK);
  EXPECT_EQ(mpDependents->AddDependent(&lSameData1, QrvTypeFilter), S_OK);
  EXPECT_EQ(mpDependents->AddDependent(&lNull, QrvTypeFilter), S_OK);
  EXPECT_EQ(mpDependents->AddDependent(nullptr, QrvTypeFilter), E_INVALIDARG);

  int lCount = 0;
  ASSERT_EQ(mpDependents->Count(&lCount), S_OK);
  EXPECT_EQ(lCount, 2);
  EXPECT_EQ(mpDependents->hFindIndex(lFirst), 0);
  EXPECT_EQ(mpDependents->hFindIndex(lSameData1), 1);
  GUID lID;
  EnumQRVObjectType lType;
  ASSERT_EQ(mpDependents->GetDependent(1, &lID, &lType), S_OK);
  EXPECT_EQ(lID, lFirst);
  EXPECT_EQ(lType, QrvTypeMetric);
}

TEST_F(DependentsTest, ConfigurationEntriesCarryTheConfigurationId) {
  GUID lUser = MakeGuid(1, 0);
  GUID lMetric = MakeGuid(2, 0);
  GUID lInConfiguration = MakeGuid(3, 0);
  mpDependents->AddDependent(&lUser, QrvTypeUser);
  mpDependents->AddDependent(&lMetric, QrvTypeMetric);
  mpDependents->AddDependentEx(&lInConfiguration, QrvTypeFilter, &mServer.mConfigurationID);
  struct Case {
    int mIndex;
    bool mInConfiguration;
  };
  for (const Case& lCase : {Case{1, true}, Case{2, false}, Case{3, true}}) {
    GUID lID, lProject;
    EnumQRVObjectType lType;
    ASSERT_EQ(mpDependents->GetDependentEx(lCase.mIndex, &lID, &lType, &lProject), S_OK);
    EXPECT_EQ(lProject, lCase.mInConfiguration ? mServer.mConfigurationID : mObject.mpObject->getID()) << lCase.mIndex;
  }
}

TEST_F(DependentsTest, IndexOutOfRangeIsReported) {
  GUID lID = MakeGuid(1, 0);
  mpDependents->AddDependent(&lID, QrvTypeMetric);
  for (int lIndex : {0, 2, -1}) {
    GUID lOut;
    EnumQRVObjectType lType;
    EXPECT_EQ(mpDependents->GetDependent(lIndex, &lOut, &lType), kIndexOutOfRange);
    ICQRVObjectInfo* lpObject = nullptr;
    EXPECT_EQ(mpDependents->Item(lIndex, &lpObject), kIndexOutOfRange);
    EXPECT_EQ(lpObject, nullptr);
  }
  EXPECT_EQ(mpDependents->GetDependent(1, nullptr, nullptr), E_POINTER);
}

TEST_F(DependentsTest, EnumeratorOfAnEmptyListEndsAtOnce) {
  IUnknown* lpUnknown = nullptr;
  ASSERT_EQ(mpDependents->get__NewEnum(&lpUnknown), S_OK);
  IEnumVARIANT* lpEnum = nullptr;
  ASSERT_EQ(lpUnknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&lpEnum)), S_OK);
  lpUnknown->Release();
  VARIANT lItem;
  ULONG lFetched = 9;
  EXPECT_EQ(lpEnum->Next(1, &lItem, &lFetched), S_FALSE);
  EXPECT_EQ(lFetched, 0u);
  lpEnum->Release();
  EXPECT_EQ(mpDependents->get__NewEnum(nullptr), E_POINTER);
  EXPECT_EQ(mpDependents->InterfaceSupportsErrorInfo(IID_ICQRVDependents), S_OK);
  EXPECT_EQ(mpDependents->InterfaceSupportsErrorInfo(IID_IQRVComments), S_FALSE);
}

TEST_F(DependentsTest, BlockStreamRoundTrip) {
  // The empty list is the count alone.
  const std::vector<uint8_t> lEmpty = Written();
  {
    KSerialization::ReadBlockStream lIn(lEmpty.data(), lEmpty.size());
    int lCount = -1;
    lIn >> lCount;
    EXPECT_EQ(lCount, 0);
    EXPECT_EQ(lIn.GetPosition(), lEmpty.size());
  }
  GUID lA = MakeGuid(1, 0), lB = MakeGuid(2, 0);
  mpDependents->AddDependent(&lA, QrvTypeUser);
  mpDependents->AddDependent(&lB, QrvTypeMetric);
  StreamSize lSize;
  mpDependents->Size(lSize, QrvSourceDefn);
  EXPECT_EQ(lSize.mIntegerCount, 3);
  EXPECT_EQ(lSize.mGUIDCount, 2);
  EXPECT_EQ(lSize.mBooleanCount, 2);
  const std::vector<uint8_t> lBytes = Written();

  mpDependents->LeanReset();
  KSerialization::ReadBlockStream lIn(lBytes.data(), lBytes.size());
  mpDependents->Read(lIn, QrvSourceDefn);
  ASSERT_EQ(mpDependents->GetEntries().size(), 2u);
  EXPECT_EQ(mpDependents->GetEntries()[0].mID, lA);
  EXPECT_TRUE(mpDependents->GetEntries()[0].mInConfiguration);
  EXPECT_EQ(mpDependents->GetEntries()[1].mType, QrvTypeMetric);
  EXPECT_EQ(mpDependents->hFindIndex(lB), 1);
}

TEST_F(DependentsTest, CorruptCountsAreRefused) {
  struct Case {
    const char* mName;
    int mCount;
    int mEntries;  // entries really written after the count
  };
  const Case lCases[] = {
      {"negative", -1, 0},
      {"most negative", INT32_MIN, 1},
      {"far beyond the bytes", 0x7FFFFFFF, 1},
      {"one more than written", 3, 2},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    KSerialization::WriteBlockStream lOut;
    lOut << lCase.mCount;
    for (int i = 0; i < lCase.mEntries; ++i) lOut << MakeGuid(10 + i, 0) << static_cast<int>(QrvTypeMetric) << false;
    KSerialization::ReadBlockStream lIn(lOut.GetData(), lOut.GetSize());
    EXPECT_THROW(mpDependents->Read(lIn, QrvSourceDefn), KSerialization::ReadStreamException);
    EXPECT_TRUE(mpDependents->GetEntries().empty());
  }
}

// An archive in memory: each value one record, so that reading past the end
// fails the way a short archive does.
class MemoryArchive final : public CQRVReadArchive, public CQRVWriteArchive {
 public:
  struct Record {
    bool mIsID;
    GUID mID;
    int mLong;
  };
  HRESULT ReadChar(wchar_t&) override { return E_NOTIMPL; }
  HRESULT ReadDouble(double&) override { return E_NOTIMPL; }
  HRESULT ReadID(QRV_ID& orValue) override {
    if (mNext >= mRecords.size() || !mRecords[mNext].mIsID) return SER_E_UNEXPECTED_END;
    orValue = mRecords[mNext++].mID;
    return S_OK;
  }
  HRESULT ReadLong(int& orValue) override {
    if (mNext >= mRecords.size() || mRecords[mNext].mIsID) return SER_E_UNEXPECTED_END;
    orValue = mRecords[mNext++].mLong;
    return S_OK;
  }
  HRESULT ReadLong64(long long&) override { return E_NOTIMPL; }
  HRESULT ReadString(KBase::String&) override { return E_NOTIMPL; }
  HRESULT ReadVariant(VARIANT&) override { return E_NOTIMPL; }
  HRESULT FindStartBlock(short, short*) override { return E_NOTIMPL; }
  HRESULT ReadStartBlock(short, short*) override { return E_NOTIMPL; }
  HRESULT ReadEndBlock() override { return E_NOTIMPL; }
  HRESULT WriteChar(wchar_t) override { return E_NOTIMPL; }
  HRESULT WriteDouble(double) override { return E_NOTIMPL; }
  HRESULT WriteID(const QRV_ID& irValue) override { return hPut(Record{true, irValue, 0}); }
  HRESULT WriteLong(int iValue) override { return hPut(Record{false, GUID_NULL, iValue}); }
  HRESULT WriteLong64(long long) override { return E_NOTIMPL; }
  using CQRVWriteArchive::WriteString;
  HRESULT WriteString(const wchar_t*) override { return E_NOTIMPL; }
  HRESULT WriteVariant(const VARIANT&) override { return E_NOTIMPL; }
  HRESULT WriteStartBlock(short) override { return E_NOTIMPL; }
  HRESULT WriteEndBlock() override { return E_NOTIMPL; }

  std::vector<Record> mRecords;
  size_t mNext = 0;
  size_t mFailWriteAt = SIZE_MAX;

 private:
  HRESULT hPut(const Record& irRecord) {
    if (mRecords.size() == mFailWriteAt) return E_OUTOFMEMORY;
    mRecords.push_back(irRecord);
    return S_OK;
  }
};

TEST_F(DependentsTest, ArchiveCarriesProjectIdsAndSkipsDuplicates) {
  GUID lUser = MakeGuid(1, 0), lMetric = MakeGuid(2, 0);
  mpDependents->AddDependent(&lUser, QrvTypeUser);
  mpDependents->AddDependent(&lMetric, QrvTypeMetric);
  MemoryArchive lArchive;
  ASSERT_EQ(mpDependents->WriteToArchive(&lArchive), S_OK);
  ASSERT_EQ(lArchive.mRecords.size(), 6u);
  EXPECT_EQ(lArchive.mRecords[2].mID, mServer.mConfigurationID);  // a user lives in the configuration
  EXPECT_EQ(lArchive.mRecords[5].mID, mServer.mProjectID);

  // Read back beside an entry already there: that id is kept once.
  mpDependents->LeanReset();
  mpDependents->AddDependent(&lMetric, QrvTypeMetric);
  ASSERT_EQ(mpDependents->ReadFromArchive(&lArchive, 2), S_OK);
  ASSERT_EQ(mpDependents->GetEntries().size(), 2u);
  EXPECT_EQ(mpDependents->GetEntries()[1].mID, lUser);
  EXPECT_TRUE(mpDependents->GetEntries()[1].mInConfiguration);
  EXPECT_FALSE(mpDependents->GetEntries()[0].mInConfiguration);

  MemoryArchive lFailing;
  lFailing.mFailWriteAt = 4;
  EXPECT_EQ(mpDependents->WriteToArchive(&lFailing), E_OUTOFMEMORY);
}

TEST_F(DependentsTest, ArchiveCountsAreNotTrusted) {
  struct Case {
    const char* mName;
    int mCount;
    HRESULT mExpected;
  };
  // The archive holds one whole entry and the id of a second.
  const Case lCases[] = {
      {"zero", 0, S_OK},
      {"negative", -5, S_OK},
      {"most negative", INT32_MIN, S_OK},
      {"far beyond the archive", 0x7FFFFFFF, SER_E_UNEXPECTED_END},
      {"one entry cut short", 2, SER_E_UNEXPECTED_END},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    MemoryArchive lArchive;
    lArchive.WriteID(MakeGuid(10, 0));
    lArchive.WriteLong(QrvTypeMetric);
    lArchive.WriteID(mServer.mProjectID);
    lArchive.WriteID(MakeGuid(11, 0));
    EXPECT_EQ(mpDependents->ReadFromArchive(&lArchive, lCase.mCount), lCase.mExpected);
    EXPECT_TRUE(mpDependents->GetEntries().empty());
    if (lCase.mCount <= 0) EXPECT_EQ(lArchive.mNext, 0u);
  }
  EXPECT_EQ(mpDependents->ReadFromArchive(nullptr, 1), E_INVALIDARG);
  EXPECT_EQ(mpDependents->WriteToArchive(nullptr), E_INVALIDARG);
}

// ---------------------------------------------------------------------------
// Comments enumerator

class FakeComments final : public IQRVComments {
 public:
  explicit FakeComments(std::vector<std::wstring> iTexts) : mTexts(std::move(iTexts)) {}
  HRESULT QueryInterface(REFIID, void** oppObject) override {
    *oppObject = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++mRefs; }
  ULONG Release() override { return --mRefs; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT Count(int* opCount) override {
    *opCount = static_cast<int>(mTexts.size());
    return S_OK;
  }
  HRESULT Item(int iIndex, BSTR* opText) override {
    if (iIndex < 1 || iIndex > static_cast<int>(mTexts.size())) return E_INVALIDARG;
    *opText = SysAllocString(mTexts[static_cast<size_t>(iIndex - 1)].c_str());
    return S_OK;
  }
  std::vector<std::wstring> mTexts;
  ULONG mRefs = 1;
};

struct Enumerator {
  Enumerator() {
    CComObject<CQRVCommentsEnum>::CreateInstance(&mp);
    mp->AddRef();
  }
  ~Enumerator() { mp->Release(); }
  CComObject<CQRVCommentsEnum>* mp = nullptr;
};

std::wstring Text(const VARIANT& irVariant) { return irVariant.vt == VT_BSTR ? irVariant.bstrVal : L"?"; }

TEST(CommentsEnumTest, NextFetchesUpToTheEnd) {
  FakeComments lComments({L"first", L"second"});
  {
    Enumerator lEnum;
    ASSERT_EQ(lEnum.mp->Init(&lComments), S_OK);
    EXPECT_EQ(lEnum.mp->Init(&lComments), E_FAIL);
    VARIANT lItems[3];
    ULONG lFetched = 99;
    EXPECT_EQ(lEnum.mp->Next(3, lItems, &lFetched), S_FALSE);
    ASSERT_EQ(lFetched, 2u);
    EXPECT_EQ(Text(lItems[0]), L"first");
    EXPECT_EQ(Text(lItems[1]), L"second");
    VariantClear(&lItems[0]);
    VariantClear(&lItems[1]);
    EXPECT_EQ(lEnum.mp->Next(3, lItems, &lFetched), S_FALSE);
    EXPECT_EQ(lFetched, 0u);
    EXPECT_EQ(lEnum.mp->Next(0, lItems, &lFetched), S_OK);
  }
  EXPECT_EQ(lComments.mRefs, 1u);  // the enumerator gave its reference back
}

TEST(CommentsEnumTest, SkipResetAndCloneKeepTheirOwnPositions) {
  FakeComments lComments({L"first", L"second"});
  Enumerator lEnum;
  ASSERT_EQ(lEnum.mp->Init(&lComments), S_OK);
  EXPECT_EQ(lEnum.mp->Skip(5), S_FALSE);
  VARIANT lItem;
  ULONG lFetched = 0;
  EXPECT_EQ(lEnum.mp->Next(1, &lItem, &lFetched), S_FALSE);
  EXPECT_EQ(lEnum.mp->Reset(), S_OK);
  EXPECT_EQ(lEnum.mp->Next(1, &lItem, &lFetched), S_OK);
  EXPECT_EQ(Text(lItem), L"first");
  VariantClear(&lItem);

  IEnumVARIANT* lpClone = nullptr;
  ASSERT_EQ(lEnum.mp->Clone(&lpClone), S_OK);
  EXPECT_EQ(lpClone->Next(1, &lItem, &lFetched), S_OK);
  EXPECT_EQ(Text(lItem), L"second");
  VariantClear(&lItem);
  lpClone->Release();
  // The original did not move with its clone.
  EXPECT_EQ(lEnum.mp->Next(1, &lItem, &lFetched), S_OK);
  EXPECT_EQ(Text(lItem), L"second");
  VariantClear(&lItem);
}

TEST(CommentsEnumTest, UninitialisedEnumeratorFails) {
  Enumerator lEnum;
  VARIANT lItem;
  IEnumVARIANT* lpClone = nullptr;
  EXPECT_EQ(lEnum.mp->Next(1, &lItem, nullptr), E_FAIL);
  EXPECT_EQ(lEnum.mp->Skip(1), E_FAIL);
  EXPECT_EQ(lEnum.mp->Reset(), E_FAIL);
  EXPECT_EQ(lEnum.mp->Clone(&lpClone), E_FAIL);
  EXPECT_EQ(lEnum.mp->Clone(nullptr), E_POINTER);
  EXPECT_EQ(lEnum.mp->Init(nullptr), E_INVALIDARG);
}

}  // namespace
