#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "COM/AtlBase.h"
#include "COM/OleAuto.h"
#include "KSerialization/BlockStream.h"
#include "KSerialization/BlockStreamFaces.h"
#include "LeanHolders/IQRVObjectReference.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVIncludes/ICQRVVisitReference.h"
#include "QRVObject/QRVErrors.h"
#include "QRVObject/ReferenceKeySet.h"
#include "QRVSerialize/StreamSize.h"

namespace {

const HRESULT kOutOfRange = QRV_HR(0x80041005);
const GUID kObjectID = {0x11, 0x22, 0x33, {1, 2, 3, 4, 5, 6, 7, 8}};
const GUID kProjectID = {0x44, 0, 0, {9}};

// A public reference that also answers the internal face, as a client's
// reference does.
class FakeReference final : public IQRVObjectReference {
 public:
  explicit FakeReference(const GUID& irID) {
    EXPECT_EQ(KCOMShared::CreateObjectReference(irID, QrvTypeFilter, GUID_NULL, QrvTypeReserved, kProjectID, 2,
                                                &mpInternal),
              S_OK);
  }
  HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
    *ppvObject = nullptr;
    if (riid == IID_ICQRVObjectReference) {
      mpInternal->AddRef();
      *ppvObject = mpInternal;
      return S_OK;
    }
    if (riid != IID_IUnknown && riid != IID_IQRVObjectReference) return E_NOINTERFACE;
    AddRef();
    *ppvObject = static_cast<IQRVObjectReference*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return ++mRefs; }
  ULONG Release() override {
    const ULONG lRefs = --mRefs;
    if (lRefs == 0) delete this;
    return lRefs;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT get_ID(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_ID(BSTR) override { return E_NOTIMPL; }
  HRESULT get_Type(EnumQRVObjectType*) override { return E_NOTIMPL; }
  HRESULT put_Type(EnumQRVObjectType) override { return E_NOTIMPL; }
  HRESULT get_ProjectID(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_ProjectID(BSTR) override { return E_NOTIMPL; }
  HRESULT get_ContainerID(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_ContainerID(BSTR) override { return E_NOTIMPL; }
  HRESULT get_ContainerType(EnumQRVObjectType*) override { return E_NOTIMPL; }
  HRESULT put_ContainerType(EnumQRVObjectType) override { return E_NOTIMPL; }
  HRESULT get_Qualities(EnumQRVReferenceQualities*) override { return E_NOTIMPL; }
  HRESULT put_Qualities(EnumQRVReferenceQualities) override { return E_NOTIMPL; }
  HRESULT get_Name(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_Name(BSTR) override { return E_NOTIMPL; }
  HRESULT get_SubType(EnumQRVSubTypes*) override { return E_NOTIMPL; }
  HRESULT put_SubType(EnumQRVSubTypes) override { return E_NOTIMPL; }

 private:
  ~FakeReference() { mpInternal->Release(); }
  ICQRVObjectReference* mpInternal = nullptr;
  ULONG mRefs = 1;
};

// Out-of-range indexes are reported through the library's module.
class ErrorsTest : public ::testing::Test {
 protected:
  ErrorsTest() { ObjectServer::gModuleMainPtr.Attach(); }
  ~ErrorsTest() override { ObjectServer::gModuleMainPtr.Detach(); }
};

IQRVErrors* NewErrors() {
  IQRVErrors* lpErrors = nullptr;
  EXPECT_EQ(CQRVErrors::_CreatorClass::CreateInstance(nullptr, IID_IQRVErrors, reinterpret_cast<void**>(&lpErrors)),
            S_OK);
  return lpErrors;
}

CQRVErrors* Impl(IQRVErrors* ipErrors) { return static_cast<CQRVErrors*>(static_cast<IQRVErrors2*>(ipErrors)); }
CQRVErrorInfo* Impl(IQRVErrorInfo* ipInfo) {
  return static_cast<CQRVErrorInfo*>(static_cast<IQRVErrorInfo2*>(ipInfo));
}

// Appends an entry with the code, description and (when given) reference.
void AddEntry(IQRVErrors* ipErrors, int iCode, const wchar_t* ipText, const GUID* ipObject = nullptr) {
  IQRVErrorInfo* lpInfo = nullptr;
  ASSERT_EQ(ipErrors->Add(0, &lpInfo), S_OK);
  lpInfo->put_ErrorCode(iCode);
  CComBSTR lText(ipText);
  lpInfo->put_Description(lText);
  if (ipObject != nullptr) {
    FakeReference* lpReference = new FakeReference(*ipObject);
    EXPECT_EQ(Impl(lpInfo)->put_ObjectReference(lpReference), S_OK);
    lpReference->Release();
  }
  lpInfo->Release();
}

// The codes of the entries in collection order.
std::vector<int> Codes(IQRVErrors* ipErrors) {
  std::vector<int> lCodes;
  int lCount = 0;
  ipErrors->Count(&lCount);
  for (int i = 1; i <= lCount; ++i) {
    IQRVErrorInfo* lpInfo = nullptr;
    EXPECT_EQ(ipErrors->Item(i, &lpInfo), S_OK);
    int lCode = 0;
    lpInfo->get_ErrorCode(&lCode);
    lCodes.push_back(lCode);
    lpInfo->Release();
  }
  return lCodes;
}

std::wstring Description(IQRVErrors* ipErrors, int iIndex) {
  IQRVErrorInfo* lpInfo = nullptr;
  EXPECT_EQ(ipErrors->Item(iIndex, &lpInfo), S_OK);
  CComBSTR lText;
  lpInfo->get_Description(&lText);
  lpInfo->Release();
  return lText.m_str != nullptr ? std::wstring(lText.m_str) : std::wstring();
}

// ---------------------------------------------------------------------------
// The collection

TEST_F(ErrorsTest, AddPlacesEntriesAndRefusesIndexesOutsideTheRange) {
  struct Case {
    const char* mName;
    int mStart;  // entries 1..mStart, codes 1..mStart
    int mIndex;
    HRESULT mAnswer;
    std::vector<int> mCodes;  // the new entry has code 0
  };
  const Case lCases[] = {
      {"append to empty", 0, 0, S_OK, {0}},
      {"append", 2, 0, S_OK, {1, 2, 0}},
      {"first of two", 2, 1, S_OK, {0, 1, 2}},
      {"before the last", 2, 2, S_OK, {1, 0, 2}},
      {"past the end", 2, 3, kOutOfRange, {1, 2}},
      {"negative", 2, -1, kOutOfRange, {1, 2}},
      {"index 1 of empty", 0, 1, kOutOfRange, {}},
  };
  for (const Case& c : lCases) {
    IQRVErrors* lpErrors = NewErrors();
    for (int i = 1; i <= c.mStart; ++i) AddEntry(lpErrors, i, L"x");
    IQRVErrorInfo* lpNew = reinterpret_cast<IQRVErrorInfo*>(1);
    EXPECT_EQ(lpErrors->Add(c.mIndex, &lpNew), c.mAnswer) << c.mName;
    EXPECT_EQ(lpNew == nullptr, FAILED(c.mAnswer)) << c.mName;
    if (lpNew != nullptr) lpNew->Release();
    EXPECT_EQ(Codes(lpErrors), c.mCodes) << c.mName;
    lpErrors->Release();
  }
}

TEST_F(ErrorsTest, ItemRemoveCountAndClear) {
  IQRVErrors* lpErrors = NewErrors();
  for (int i = 1; i <= 3; ++i) AddEntry(lpErrors, i, L"x");
  IQRVErrorInfo* lpInfo = nullptr;
  EXPECT_EQ(lpErrors->Item(0, &lpInfo), kOutOfRange);
  EXPECT_EQ(lpInfo, nullptr);
  EXPECT_EQ(lpErrors->Item(4, &lpInfo), kOutOfRange);
  EXPECT_EQ(lpErrors->Item(1, nullptr), E_POINTER);
  EXPECT_EQ(lpErrors->Add(0, nullptr), E_POINTER);
  EXPECT_EQ(lpErrors->Count(nullptr), E_POINTER);
  EXPECT_EQ(lpErrors->Remove(0), kOutOfRange);
  EXPECT_EQ(lpErrors->Remove(4), kOutOfRange);

  // An entry held by a caller outlives its removal.
  ASSERT_EQ(lpErrors->Item(2, &lpInfo), S_OK);
  EXPECT_EQ(lpErrors->Remove(2), S_OK);
  EXPECT_EQ(Codes(lpErrors), (std::vector<int>{1, 3}));
  int lCode = 0;
  EXPECT_EQ(lpInfo->get_ErrorCode(&lCode), S_OK);
  EXPECT_EQ(lCode, 2);
  lpInfo->Release();

  EXPECT_EQ(Impl(lpErrors)->Count(), 2);
  EXPECT_EQ(lpErrors->Clear(), S_OK);
  int lCount = -1;
  EXPECT_EQ(lpErrors->Count(&lCount), S_OK);
  EXPECT_EQ(lCount, 0);
  EXPECT_EQ(Impl(lpErrors)->InterfaceSupportsErrorInfo(IID_IQRVErrors2), S_OK);
  EXPECT_EQ(Impl(lpErrors)->InterfaceSupportsErrorInfo(IID_IQRVErrorInfo), S_FALSE);
  lpErrors->Release();
}

TEST_F(ErrorsTest, EnumeratorYieldsTheEntriesInOrderAndOutlivesTheCollection) {
  for (int lEntries : {0, 2}) {
    IQRVErrors* lpErrors = NewErrors();
    for (int i = 1; i <= lEntries; ++i) AddEntry(lpErrors, i * 10, L"x");
    IUnknown* lpUnknown = nullptr;
    ASSERT_EQ(lpErrors->get__NewEnum(&lpUnknown), S_OK);
    lpErrors->Release();
    IEnumVARIANT* lpEnum = nullptr;
    ASSERT_EQ(lpUnknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&lpEnum)), S_OK);
    lpUnknown->Release();
    std::vector<int> lCodes;
    VARIANT lItem;
    ULONG lFetched = 0;
    while (lpEnum->Next(1, &lItem, &lFetched) == S_OK) {
      EXPECT_EQ(lItem.vt, VT_DISPATCH);
      IQRVErrorInfo* lpInfo = nullptr;
      ASSERT_EQ(lItem.pdispVal->QueryInterface(IID_IQRVErrorInfo, reinterpret_cast<void**>(&lpInfo)), S_OK);
      int lCode = 0;
      lpInfo->get_ErrorCode(&lCode);
      lCodes.push_back(lCode);
      lpInfo->Release();
      VariantClear(&lItem);
    }
    EXPECT_EQ(lFetched, 0u);
    EXPECT_EQ(lCodes, lEntries == 0 ? std::vector<int>{} : std::vector<int>({10, 20}));
    lpEnum->Release();
  }
  IQRVErrors* lpErrors = NewErrors();
  EXPECT_EQ(lpErrors->get__NewEnum(nullptr), E_POINTER);
  lpErrors->Release();
}

// ---------------------------------------------------------------------------
// Entries and copies

TEST_F(ErrorsTest, EntryFieldsAndReference) {
  IQRVErrors* lpErrors = NewErrors();
  IQRVErrorInfo* lpInfo = nullptr;
  ASSERT_EQ(lpErrors->Add(0, &lpInfo), S_OK);
  CQRVErrorInfo* lpEntry = Impl(lpInfo);
  CComBSTR lNone;
  EXPECT_EQ(lpInfo->get_Description(&lNone), S_OK);
  EXPECT_EQ(lNone.m_str, nullptr);
  EXPECT_EQ(lpInfo->get_ErrorCode(nullptr), E_POINTER);
  EXPECT_EQ(lpInfo->get_Description(nullptr), E_POINTER);
  EXPECT_EQ(lpEntry->get_ObjectReference(nullptr), E_POINTER);

  IQRVObjectReference* lpReference = reinterpret_cast<IQRVObjectReference*>(1);
  EXPECT_EQ(lpEntry->get_ObjectReference(&lpReference), S_FALSE);  // no object yet
  EXPECT_EQ(lpReference, nullptr);
  EXPECT_EQ(lpEntry->put_ObjectReference(nullptr), E_NOINTERFACE);

  FakeReference* lpFake = new FakeReference(kObjectID);
  EXPECT_EQ(lpEntry->put_ObjectReference(lpFake), S_OK);
  lpFake->Release();
  EXPECT_EQ(lpEntry->GetObjectReferenceKey().mID, kObjectID);
  EXPECT_EQ(lpEntry->GetObjectReferenceKey().mProjectID, kProjectID);
  EXPECT_EQ(lpEntry->GetObjectReferenceKey().mQualities, 2);
  ASSERT_EQ(lpEntry->get_ObjectReference(&lpReference), S_OK);
  EnumQRVObjectType lType = QrvTypeReserved;
  EXPECT_EQ(lpReference->get_Type(&lType), S_OK);
  EXPECT_EQ(lType, QrvTypeFilter);
  // The reference handed out carries the whole key: putting it back keeps it.
  EXPECT_EQ(lpEntry->put_ObjectReference(lpReference), S_OK);
  EXPECT_EQ(lpEntry->GetObjectReferenceKey().mID, kObjectID);
  lpReference->Release();

  lpEntry->LeanClear();
  EXPECT_EQ(lpEntry->GetObjectReferenceKey().mID, GUID_NULL);
  EXPECT_EQ(lpEntry->InterfaceSupportsErrorInfo(IID_IQRVErrorInfo2), S_OK);
  EXPECT_EQ(lpEntry->InterfaceSupportsErrorInfo(IID_IQRVErrors), S_FALSE);
  lpInfo->Release();
  lpErrors->Release();
}

// A source entry whose reference answers the internal face.
class FakeEntry final : public IQRVErrorInfo2 {
 public:
  FakeEntry(int iCode, const wchar_t* ipText, bool iWithObject)
      : mCode(iCode), mText(ipText), mWithObject(iWithObject) {}
  HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
    *ppvObject = nullptr;
    if (riid != IID_IUnknown && riid != IID_IQRVErrorInfo && riid != IID_IQRVErrorInfo2) return E_NOINTERFACE;
    AddRef();
    *ppvObject = static_cast<IQRVErrorInfo2*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return ++mRefs; }
  ULONG Release() override {
    const ULONG lRefs = --mRefs;
    if (lRefs == 0) delete this;
    return lRefs;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT get_ErrorCode(int* opCode) override {
    *opCode = mCode;
    return S_OK;
  }
  HRESULT put_ErrorCode(int) override { return E_NOTIMPL; }
  HRESULT get_Description(BSTR* opText) override { return mText.CopyTo(opText); }
  HRESULT put_Description(BSTR) override { return E_NOTIMPL; }
  HRESULT get_ObjectReference(IQRVObjectReference** oppReference) override {
    *oppReference = mWithObject ? new FakeReference(kObjectID) : nullptr;
    return mWithObject ? S_OK : S_FALSE;
  }
  HRESULT put_ObjectReference(IQRVObjectReference*) override { return E_NOTIMPL; }
  HRESULT Populate(IQRVErrorInfo*) override { return E_NOTIMPL; }

 private:
  ~FakeEntry() = default;
  int mCode;
  CComBSTR mText;
  bool mWithObject;
  ULONG mRefs = 1;
};

// A source collection of fake entries.
class FakeErrors final : public IQRVErrors {
 public:
  explicit FakeErrors(std::vector<FakeEntry*> iEntries) : mEntries(std::move(iEntries)) {}
  ~FakeErrors() {
    for (FakeEntry* lpEntry : mEntries) lpEntry->Release();
  }
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT Item(int iIndex, IQRVErrorInfo** oppInfo) override {
    mEntries[static_cast<size_t>(iIndex - 1)]->AddRef();
    *oppInfo = mEntries[static_cast<size_t>(iIndex - 1)];
    return S_OK;
  }
  HRESULT Add(int, IQRVErrorInfo**) override { return E_NOTIMPL; }
  HRESULT Count(int* opCount) override {
    *opCount = static_cast<int>(mEntries.size());
    return S_OK;
  }
  HRESULT Remove(int) override { return E_NOTIMPL; }
  HRESULT Clear() override { return E_NOTIMPL; }
  HRESULT get__NewEnum(IUnknown**) override { return E_NOTIMPL; }
  HRESULT Populate(IQRVErrors*) override { return E_NOTIMPL; }

 private:
  std::vector<FakeEntry*> mEntries;
};

TEST_F(ErrorsTest, EntryPopulateChangesNothingUnlessAllOfTheSourceIsThere) {
  IQRVErrors* lpErrors = NewErrors();
  AddEntry(lpErrors, 8, L"without object");
  AddEntry(lpErrors, 9, L"target", &kProjectID);
  IQRVErrorInfo* lpWithout = nullptr;
  IQRVErrorInfo* lpTarget = nullptr;
  lpErrors->Item(1, &lpWithout);
  lpErrors->Item(2, &lpTarget);
  CQRVErrorInfo* lpEntry = Impl(lpTarget);

  EXPECT_EQ(lpEntry->Populate(nullptr), E_INVALIDARG);
  EXPECT_EQ(lpEntry->Populate(lpWithout), E_NOINTERFACE);
  int lCode = 0;
  lpTarget->get_ErrorCode(&lCode);
  EXPECT_EQ(lCode, 9);
  EXPECT_EQ(Description(lpErrors, 2), L"target");
  EXPECT_EQ(lpEntry->GetObjectReferenceKey().mID, kProjectID);

  FakeEntry* lpSource = new FakeEntry(12, L"copied", true);
  EXPECT_EQ(lpEntry->Populate(lpSource), S_OK);
  lpSource->Release();
  lpTarget->get_ErrorCode(&lCode);
  EXPECT_EQ(lCode, 12);
  EXPECT_EQ(Description(lpErrors, 2), L"copied");
  EXPECT_EQ(lpEntry->GetObjectReferenceKey().mID, kObjectID);

  lpWithout->Release();
  lpTarget->Release();
  lpErrors->Release();
}

TEST_F(ErrorsTest, CollectionPopulateCopiesUntilTheFirstFailure) {
  IQRVErrors* lpErrors = NewErrors();
  AddEntry(lpErrors, 99, L"replaced");
  EXPECT_EQ(lpErrors->Populate(nullptr), E_INVALIDARG);
  {
    FakeErrors lSource({new FakeEntry(1, L"one", true), new FakeEntry(2, L"two", true)});
    EXPECT_EQ(lpErrors->Populate(&lSource), S_OK);
    EXPECT_EQ(Codes(lpErrors), (std::vector<int>{1, 2}));
    EXPECT_EQ(Description(lpErrors, 2), L"two");
  }
  {
    FakeErrors lSource({new FakeEntry(3, L"three", true), new FakeEntry(4, L"four", false),
                        new FakeEntry(5, L"five", true)});
    EXPECT_EQ(lpErrors->Populate(&lSource), E_NOINTERFACE);
    EXPECT_EQ(Codes(lpErrors), (std::vector<int>{3}));
  }
  // A collection copied onto itself keeps its entries.
  EXPECT_EQ(lpErrors->Populate(lpErrors), S_OK);
  EXPECT_EQ(Codes(lpErrors), (std::vector<int>{3}));
  lpErrors->Release();
}

// ---------------------------------------------------------------------------
// Block stream

TEST_F(ErrorsTest, BlockStreamRoundTripAndSize) {
  IQRVErrors* lpErrors = NewErrors();
  AddEntry(lpErrors, -5, L"abc", &kObjectID);
  StreamSize lOne;
  Impl(lpErrors)->Size(lOne);
  // Count and code, one string of 3 characters, and the key's share.
  EXPECT_EQ(lOne.mIntegerCount, 2 + 3);
  EXPECT_EQ(lOne.mStringCount, 1);
  EXPECT_EQ(lOne.mStringLength, 3);
  EXPECT_EQ(lOne.mGUIDCount, 3);

  AddEntry(lpErrors, 6, L"");
  KSerialization::WriteBlockStream lOut;
  Impl(lpErrors)->Write(lOut);
  std::vector<uint8_t> lBytes = lOut.TakeBytes();
  StreamSize lSize;
  Impl(lpErrors)->Size(lSize);
  EXPECT_EQ(KSerialization::EncodedSize(lSize.mIntegerCount, 0, lSize.mGUIDCount, 0, 0, lSize.mStringCount,
                                        lSize.mStringLength, 0),
            lBytes.size());

  IQRVErrors* lpCopy = NewErrors();
  AddEntry(lpCopy, 1, L"dropped on read");
  KSerialization::ReadBlockStream lIn(std::move(lBytes));
  Impl(lpCopy)->Read(lIn);
  EXPECT_TRUE(lIn.IsEnd());
  EXPECT_EQ(Codes(lpCopy), (std::vector<int>{-5, 6}));
  EXPECT_EQ(Description(lpCopy, 1), L"abc");
  IQRVErrorInfo* lpInfo = nullptr;
  lpCopy->Item(1, &lpInfo);
  EXPECT_EQ(Impl(lpInfo)->GetObjectReferenceKey().Compare(KCOMShared::CQRVReferenceKey(
                kObjectID, QrvTypeFilter, GUID_NULL, QrvTypeReserved, kProjectID, 2)),
            0);
  lpInfo->Release();
  lpCopy->Release();
  lpErrors->Release();
}

TEST_F(ErrorsTest, CorruptBlockStreamCountsAreRefused) {
  // One complete entry, written by a real collection.
  IQRVErrors* lpSource = NewErrors();
  AddEntry(lpSource, 1, L"real", &kObjectID);
  KSerialization::WriteBlockStream lEntryOut;
  Impl(lpSource)->Write(lEntryOut);
  const std::vector<uint8_t> lOneEntry = lEntryOut.TakeBytes();
  lpSource->Release();

  struct Case {
    const char* mName;
    int mCount;
    bool mWithEntry;
    int mKept;
  };
  const Case lCases[] = {
      {"negative", -1, true, 0},
      {"most negative", INT_MIN, true, 0},
      {"far more than the bytes", INT_MAX, true, 0},
      {"a few more than the bytes", 40, true, 0},
      {"none present", 1, false, 0},
      // Within what the bytes could hold: the entries before the cut stay.
      {"cut after the first entry", 2, true, 1},
  };
  for (const Case& c : lCases) {
    KSerialization::WriteBlockStream lOut;
    lOut << c.mCount;
    if (c.mWithEntry) lOut.WriteRaw(lOneEntry.data() + 5, lOneEntry.size() - 5);  // past the real count
    // Padding that is no entry, so that the second one is cut short.
    if (c.mKept > 0) lOut << 7 << L"pad pad pad pad pad pad pad pad pad pad pad pad pad pad pad pad";
    IQRVErrors* lpErrors = NewErrors();
    KSerialization::ReadBlockStream lIn(lOut.TakeBytes());
    EXPECT_THROW(Impl(lpErrors)->Read(lIn), KSerialization::ReadStreamException) << c.mName;
    EXPECT_EQ(Impl(lpErrors)->Count(), c.mKept) << c.mName;
    lpErrors->Release();
  }
}

// ---------------------------------------------------------------------------
// COM faces of the block streams

TEST_F(ErrorsTest, ComStreamRoundTrip) {
  IQRVErrors* lpErrors = NewErrors();
  AddEntry(lpErrors, 3, L"first", &kObjectID);
  AddEntry(lpErrors, 4, L"second");
  ICQRVWriteBlockStream* lpWrite = nullptr;
  ASSERT_EQ(KSerialization::CreateWriteBlockStream(&lpWrite), S_OK);
  EXPECT_EQ(Impl(lpErrors)->WriteToStream(lpWrite), S_OK);
  ICQRVReadBlockStream* lpRead = nullptr;
  ASSERT_EQ(lpWrite->ToReadStream(&lpRead), S_OK);

  IQRVErrors* lpCopy = NewErrors();
  AddEntry(lpCopy, 1, L"dropped on read");
  EXPECT_EQ(Impl(lpCopy)->ReadFromStream(lpRead), S_OK);
  EXPECT_EQ(Codes(lpCopy), (std::vector<int>{3, 4}));
  EXPECT_EQ(Description(lpCopy, 1), L"first");
  EXPECT_EQ(Description(lpCopy, 2), L"second");
  IQRVErrorInfo* lpInfo = nullptr;
  lpCopy->Item(1, &lpInfo);
  EXPECT_EQ(Impl(lpInfo)->GetObjectReferenceKey().mID, kObjectID);
  lpInfo->Release();
  EXPECT_EQ(Impl(lpCopy)->WriteToStream(nullptr), E_INVALIDARG);
  EXPECT_EQ(Impl(lpCopy)->ReadFromStream(nullptr), E_INVALIDARG);
  lpRead->Release();
  lpWrite->Release();
  lpCopy->Release();
  lpErrors->Release();
}

TEST_F(ErrorsTest, CorruptComStreamIsAnErrorAndKeepsTheEntriesRead) {
  struct Case {
    const char* mName;
    std::function<void(ICQRVWriteBlockStream*)> mWrite;
    int mKept;
  };
  const std::vector<Case> lCases = {
      {"negative count", [](ICQRVWriteBlockStream* s) { s->WriteLong(-3); }, 0},
      {"count beyond the entries",
       [](ICQRVWriteBlockStream* s) {
         s->WriteLong(1000000);
         s->WriteLong(1);
         s->WriteWString(L"only one");
         for (int i = 0; i < 3; ++i) s->WriteGUID(&kObjectID);
       },
       0},
      {"second entry cut", [](ICQRVWriteBlockStream* s) {
         s->WriteLong(2);
         s->WriteLong(1);
         s->WriteWString(L"whole");
         s->WriteGUID(&kObjectID);
         s->WriteLong(QrvTypeFilter);
         s->WriteGUID(&kProjectID);
         s->WriteGUID(&GUID_NULL);
         s->WriteLong(0);
         s->WriteLong(0);
         s->WriteLong(2);
       },
       1},
      {"no count", [](ICQRVWriteBlockStream*) {}, 0},
  };
  for (const Case& c : lCases) {
    ICQRVWriteBlockStream* lpWrite = nullptr;
    ASSERT_EQ(KSerialization::CreateWriteBlockStream(&lpWrite), S_OK);
    c.mWrite(lpWrite);
    ICQRVReadBlockStream* lpRead = nullptr;
    ASSERT_EQ(lpWrite->ToReadStream(&lpRead), S_OK);
    IQRVErrors* lpErrors = NewErrors();
    EXPECT_TRUE(FAILED(Impl(lpErrors)->ReadFromStream(lpRead))) << c.mName;
    EXPECT_EQ(Impl(lpErrors)->Count(), c.mKept) << c.mName;
    lpErrors->Release();
    lpRead->Release();
    lpWrite->Release();
  }
}

TEST_F(ErrorsTest, CreatedByClassIdThroughItsCreator) {
  IDispatch* lpDispatch = nullptr;
  ASSERT_EQ(CQRVErrors::_CreatorClass::CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&lpDispatch)),
            S_OK);
  IQRVErrors2* lpErrors = nullptr;
  EXPECT_EQ(lpDispatch->QueryInterface(IID_IQRVErrors2, reinterpret_cast<void**>(&lpErrors)), S_OK);
  EXPECT_EQ(lpErrors->Clear(), S_OK);
  lpErrors->Release();
  lpDispatch->Release();
  EXPECT_TRUE(CQRVErrors::GetObjectCLSID() == CLSID_QRVErrors);
}

}  // namespace
