#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "COM/Stream.h"

#include "KCOMShared/SimplifyVariant.h"
#include "KSerialization/BlockStreamFaces.h"
#include "LeanHolders/LeanReferenceVisitor.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVSerialize/QRVBinaryStream.h"
#include "QRVSerialize/QRVBlockArchive.h"
#include "QRVSerialize/QRVTextStream.h"
#include "TestItems.h"

namespace objectutil_test {
namespace {

const HRESULT kOutOfRange = static_cast<HRESULT>(0x80041005);
const HRESULT kKeyNotFound = static_cast<HRESULT>(0x80041019);
const HRESULT kBadItemSpec = static_cast<HRESULT>(0x8004101A);
const HRESULT kObjectNotFound = static_cast<HRESULT>(0x8004101B);
const HRESULT kKeyExists = static_cast<HRESULT>(0x8004101C);
const HRESULT kObjectDeleted = static_cast<HRESULT>(0x80041008);

GUID ID(unsigned iValue) { return GUID{iValue, 0x61D0, 0x11F0, {0x82, 0, 0, 0, 0, 0, 0, 0x31}}; }

template <class C>
std::vector<int> Values(C* ipItems) {
  std::vector<int> lValues;
  for (int i = 0; i < ipItems->mItems.Count(); ++i) lValues.push_back(ipItems->mItems.Item(i)->mValue);
  return lValues;
}

template <class C>
std::vector<TestItem*> Items(C* ipItems) {
  std::vector<TestItem*> lItems;
  for (int i = 0; i < ipItems->mItems.Count(); ++i) lItems.push_back(ipItems->mItems.Item(i));
  return lItems;
}

// ---------------------------------------------------------------------------
// Positions, names and their answers

TEST_F(CollectionTest, PositionsAreOneBasedAndOutOfRangeNamesTheOperation) {
  NamedItems* lpItems = MakeFilled<NamedItems>({L"a", L"b"});
  struct Case {
    const char* mName;
    int mPosition;
    HRESULT mExpected;
  };
  const Case kCases[] = {{"first", 1, S_OK}, {"last", 2, S_OK}, {"zero", 0, kOutOfRange},
                         {"count + 1", 3, kOutOfRange}, {"negative", -1, kOutOfRange}};
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    LogSink lErrors("Error");
    ICTestItem* lpItem = nullptr;
    EXPECT_EQ(lpItems->ItemByIndex(lCase.mPosition, &lpItem), lCase.mExpected);
    CComVariant lIndex(lCase.mPosition);
    ITestItem* lpPublic = nullptr;
    EXPECT_EQ(lpItems->Item(&lIndex, &lpPublic), lCase.mExpected);
    if (lCase.mExpected == S_OK) {
      int lValue = 0;
      ASSERT_EQ(lpItem->get_ValueNS(&lValue), S_OK);
      EXPECT_EQ(lValue, lCase.mPosition);
      EXPECT_EQ(static_cast<void*>(lpPublic), static_cast<ITestItem*>(lpItems->mItems.Item(lCase.mPosition - 1)));
      lpItem->Release();
      lpPublic->Release();
    } else {
      EXPECT_EQ(lpItem, nullptr);
      EXPECT_EQ(lpPublic, nullptr);
      ASSERT_EQ(lErrors.mCodes.size(), 2u);
      EXPECT_EQ(lErrors.mCodes[0], kOutOfRange);
      EXPECT_EQ(lErrors.mCodes[1], kOutOfRange);
    }
  }
  EXPECT_EQ(OwnerCount(), 1);
}

TEST_F(CollectionTest, ItemByVariantAnswersByKind) {
  NamedItems* lpNamed = MakeFilled<NamedItems>({L"a", L"", L"b", L"a"});
  NormalItems* lpNormal = MakeFilled<NormalItems>({L"a", L"b"});
  ITestItem* lpSecondPublic = static_cast<ITestItem*>(lpNamed->mItems.Item(2));
  ICTestItem* lpSecondInternal = static_cast<ICTestItem*>(lpNamed->mItems.Item(2));
  {
  struct Case {
    const char* mName;
    bool mNamed;
    CComVariant mIndex;
    HRESULT mExpected;
    int mValue;  // of the item found
  };
  const Case kCases[] = {
      {"named: text finds the first of that name", true, CComVariant(L"a"), S_OK, 1},
      {"named: empty text finds the item with no name", true, CComVariant(L""), S_OK, 2},
      {"named: unknown text", true, CComVariant(L"zz"), kKeyNotFound, 0},
      {"named: whole double is a position", true, CComVariant(3.0), S_OK, 3},
      {"named: public face pointer", true, CComVariant(static_cast<IUnknown*>(lpSecondPublic)), S_OK, 3},
      {"named: internal face pointer is no item", true, CComVariant(static_cast<IUnknown*>(lpSecondInternal)),
       kObjectNotFound, 0},
      {"normal: text is a bad spec", false, CComVariant(L"a"), kBadItemSpec, 0},
      {"normal: fraction is a bad spec", false, CComVariant(1.5), kBadItemSpec, 0},
      {"normal: position", false, CComVariant(2), S_OK, 2},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    LogSink lWarnings("Warning");
    CComVariant lIndex(lCase.mIndex);
    ITestItem* lpItem = nullptr;
    const HRESULT hr = lCase.mNamed ? lpNamed->Item(&lIndex, &lpItem) : lpNormal->Item(&lIndex, &lpItem);
    ASSERT_EQ(hr, lCase.mExpected);
    if (hr == S_OK) {
      int lValue = 0;
      lpItem->get_Value(&lValue);
      EXPECT_EQ(lValue, lCase.mValue);
      lpItem->Release();
    }
    // Lookup misses are warnings; the rest are errors.
    const bool lMiss = hr == kKeyNotFound || hr == kObjectNotFound;
    EXPECT_EQ(lWarnings.mCodes, lMiss ? std::vector<HRESULT>{hr} : std::vector<HRESULT>{});
  }
  }
  // The variants held references; nothing else does.
  EXPECT_EQ(OwnerCount(), 1);
}

TEST_F(CollectionTest, LookupByNameFindsTheFirstMatchAndWarnsOnAMiss) {
  NamedItems* lpItems = MakeFilled<NamedItems>({L"x", L"", L"y", L"x"});
  struct Case {
    const wchar_t* mName;
    int mPosition;  // 0: not found
  };
  const Case kCases[] = {{L"x", 1}, {L"y", 3}, {nullptr, 2}, {L"", 2}, {L"X", 0}, {L"xx", 0}};
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName == nullptr ? "null" : std::string(lCase.mName, lCase.mName + std::wcslen(lCase.mName)));
    LogSink lWarnings("Warning");
    int lPosition = -1;
    ICTestItem* lpItem = nullptr;
    if (lCase.mPosition == 0) {
      EXPECT_EQ(lpItems->FindItemIndex(lCase.mName, &lPosition), kKeyNotFound);
      EXPECT_EQ(lpItems->ItemByName(lCase.mName, &lpItem), kKeyNotFound);
      EXPECT_EQ(lPosition, 0);
      EXPECT_EQ(lWarnings.mCodes, (std::vector<HRESULT>{kKeyNotFound, kKeyNotFound}));
      EXPECT_NE(lWarnings.mTexts[0].find("QRVCOM_E_KEY_NOT_FOUND"), std::string::npos) << lWarnings.mTexts[0];
      continue;
    }
    ASSERT_EQ(lpItems->FindItemIndex(lCase.mName, &lPosition), S_OK);
    EXPECT_EQ(lPosition, lCase.mPosition);
    ASSERT_EQ(lpItems->ItemByName(lCase.mName, &lpItem), S_OK);
    EXPECT_EQ(lpItem, static_cast<ICTestItem*>(lpItems->mItems.Item(lCase.mPosition - 1)));
    lpItem->Release();
    EXPECT_TRUE(lWarnings.mCodes.empty());
  }
}

TEST_F(CollectionTest, ItemByIdAsksTheItemsAndAnswersWithoutReport) {
  NamedItems* lpItems = MakeFilled<NamedItems>({L"a", L"b", L"c"});
  lpItems->mItems.Item(1)->mID = ID(7);
  lpItems->mItems.Item(2)->mID = ID(7);
  LogSink lWarnings("Warning");
  ICTestItem* lpItem = nullptr;
  GUID lID = ID(7);
  ASSERT_EQ(lpItems->ItemById(&lID, &lpItem), S_OK);
  EXPECT_EQ(lpItem, static_cast<ICTestItem*>(lpItems->mItems.Item(1)));
  lpItem->Release();
  GUID lOther = ID(8);
  GUID lNull = GUID_NULL;
  EXPECT_EQ(lpItems->ItemById(&lOther, &lpItem), kObjectNotFound);
  EXPECT_EQ(lpItems->ItemById(&lNull, &lpItem), E_INVALIDARG);
  EXPECT_EQ(lpItems->ItemById(nullptr, &lpItem), E_INVALIDARG);
  EXPECT_EQ(lpItems->RemoveByID(&lOther), kObjectNotFound);
  EXPECT_TRUE(lWarnings.mCodes.empty());
  ASSERT_EQ(lpItems->RemoveByID(&lID), S_OK);
  EXPECT_EQ(Values(lpItems), (std::vector<int>{1, 3}));
}

// ---------------------------------------------------------------------------
// Adds, removals and moves

TEST_F(CollectionTest, AddsAppendAndCopyAndMarkDirty) {
  NormalItems* lpItems = MakeFilled<NormalItems>({L"a"});
  lpItems->mItems.Item(0)->mValue = 41;
  CleanState();
  ICTestItem* lpNew = nullptr;
  ASSERT_EQ(lpItems->Add(static_cast<ICTestItem*>(lpItems->mItems.Item(0)), &lpNew), S_OK);
  EXPECT_EQ(Values(lpItems), (std::vector<int>{41, 41}));
  EXPECT_EQ(lpNew, static_cast<ICTestItem*>(lpItems->mItems.Item(1)));
  EXPECT_EQ(OwnerState() & 0x1200, 0x200);
  lpNew->Release();

  // Through the public faces.
  ITestItem* lpPublic = nullptr;
  ASSERT_EQ(lpItems->Add(static_cast<ITestItem*>(lpItems->mItems.Item(0)), &lpPublic), S_OK);
  EXPECT_EQ(lpPublic, static_cast<ITestItem*>(lpItems->mItems.Item(2)));
  lpPublic->Release();
  ASSERT_EQ(lpItems->Add(&lpPublic), S_OK);
  EXPECT_EQ(Values(lpItems), (std::vector<int>{41, 41, 41, 0}));
  lpPublic->Release();

  // A failed copy keeps the new item, counted, in the list and in out.
  lpItems->mItems.Item(0)->mFailCopy = true;
  ASSERT_EQ(lpItems->Add(static_cast<ICTestItem*>(lpItems->mItems.Item(0)), &lpNew), E_FAIL);
  EXPECT_EQ(lpItems->mItems.Count(), 5);
  EXPECT_EQ(lpNew, static_cast<ICTestItem*>(lpItems->mItems.Item(4)));
  lpNew->Release();
  // ...but the public face gives nothing out.
  ASSERT_EQ(lpItems->Add(static_cast<ITestItem*>(lpItems->mItems.Item(0)), &lpPublic), E_FAIL);
  EXPECT_EQ(lpPublic, nullptr);
  EXPECT_EQ(lpItems->mItems.Count(), 6);
  EXPECT_EQ(OwnerCount(), 1);
}

TEST_F(CollectionTest, NamedAddAnswersThePresentItemOfTheSameName) {
  NamedItems* lpItems = MakeFilled<NamedItems>({L"a", L"b"});
  NamedItems* lpOther = MakeFilled<NamedItems>({L"b", L"c"});
  lpOther->mItems.Item(0)->mValue = 90;
  lpOther->mItems.Item(1)->mValue = 91;
  CleanState();
  ICTestItem* lpItem = nullptr;
  ASSERT_EQ(lpItems->Add(static_cast<ICTestItem*>(lpOther->mItems.Item(0)), &lpItem), S_OK);
  EXPECT_EQ(lpItem, static_cast<ICTestItem*>(lpItems->mItems.Item(1)));
  EXPECT_EQ(Values(lpItems), (std::vector<int>{1, 2}));
  EXPECT_EQ(OwnerState() & 0x200, 0);
  lpItem->Release();
  ASSERT_EQ(lpItems->Add(static_cast<ICTestItem*>(lpOther->mItems.Item(1)), &lpItem), S_OK);
  EXPECT_EQ(Values(lpItems), (std::vector<int>{1, 2, 91}));
  EXPECT_EQ(lpItems->mItems.Item(2)->mName, L"c");
  EXPECT_EQ(OwnerState() & 0x200, 0x200);
  lpItem->Release();
  // A failed copy answers nothing, but the item stays.
  lpOther->mItems.Item(1)->mName = L"d";
  lpOther->mItems.Item(1)->mFailCopy = true;
  EXPECT_EQ(lpItems->Add(static_cast<ICTestItem*>(lpOther->mItems.Item(1)), &lpItem), E_FAIL);
  EXPECT_EQ(lpItem, nullptr);
  EXPECT_EQ(lpItems->mItems.Count(), 4);
}

TEST_F(CollectionTest, AddAtIndexInsertsOrAppendsAndRefusesADuplicateQuietly) {
  struct Case {
    const char* mName;
    int mPosition;
    bool mUnique;
    const wchar_t* mItemName;
    HRESULT mExpected;
    std::vector<std::wstring> mNames;
  };
  const Case kCases[] = {
      {"first", 1, true, L"n", S_OK, {L"n", L"a", L"b"}},
      {"middle", 2, true, L"n", S_OK, {L"a", L"n", L"b"}},
      {"zero appends", 0, true, L"n", S_OK, {L"a", L"b", L"n"}},
      {"beyond appends", 4, true, L"n", S_OK, {L"a", L"b", L"n"}},
      {"null name", 1, false, nullptr, S_OK, {L"", L"a", L"b"}},
      {"duplicate allowed", 1, false, L"b", S_OK, {L"b", L"a", L"b"}},
      {"duplicate refused", 1, true, L"b", kKeyExists, {L"a", L"b"}},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    NamedItems* lpItems = MakeFilled<NamedItems>({L"a", L"b"});
    LogSink lErrors("Error");
    CleanState();
    ICTestItem* lpItem = nullptr;
    ASSERT_EQ(lpItems->AddAtIndex(lCase.mItemName, lCase.mPosition, lCase.mUnique, &lpItem), lCase.mExpected);
    std::vector<std::wstring> lNames;
    for (TestItem* lpEach : Items(lpItems)) lNames.emplace_back(lpEach->mName.c_str());
    EXPECT_EQ(lNames, lCase.mNames);
    EXPECT_EQ(OwnerState() & 0x200, lCase.mExpected == S_OK ? 0x200 : 0);
    EXPECT_TRUE(lErrors.mCodes.empty());
    if (lpItem != nullptr) lpItem->Release();
  }
}

TEST_F(CollectionTest, RemovalsDropTheItemWhichThenAnswersDeleted) {
  struct Case {
    const char* mName;
    int mHow;  // 0 by index, 1 by variant position, 2 by variant name, 3 by name
    HRESULT mExpected;
    std::vector<int> mValues;
  };
  const Case kCases[] = {
      {"by index", 0, S_OK, {1, 3}},           {"by variant position", 1, S_OK, {1, 3}},
      {"by variant name", 2, S_OK, {1, 3}},    {"by name", 3, S_OK, {1, 3}},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    NamedItems* lpItems = MakeFilled<NamedItems>({L"a", L"b", L"c"});
    ICTestItem* lpHeld = nullptr;
    ASSERT_EQ(lpItems->ItemByIndex(2, &lpHeld), S_OK);
    CleanState();
    CComVariant lPosition(2);
    CComVariant lName(L"b");
    HRESULT hr = E_FAIL;
    switch (lCase.mHow) {
      case 0: hr = lpItems->RemoveByIndex(2); break;
      case 1: hr = lpItems->Remove(&lPosition); break;
      case 2: hr = lpItems->Remove(&lName); break;
      default: hr = lpItems->RemoveByName(L"b"); break;
    }
    ASSERT_EQ(hr, lCase.mExpected);
    EXPECT_EQ(Values(lpItems), lCase.mValues);
    EXPECT_EQ(OwnerState() & 0x1200, 0x1200);
    int lValue = 0;
    EXPECT_EQ(lpHeld->get_ValueNS(&lValue), kObjectDeleted);
    lpHeld->Release();
  }
  EXPECT_EQ(OwnerCount(), 1);
}

TEST_F(CollectionTest, RemovalMissesAnswerTheirCodes) {
  NamedItems* lpItems = MakeFilled<NamedItems>({L"a", L"b"});
  NormalItems* lpNormal = MakeFilled<NormalItems>({L"a"});
  LogSink lErrors("Error");
  LogSink lWarnings("Warning");
  CComVariant lZero(0);
  CComVariant lName(L"zz");
  EXPECT_EQ(lpItems->RemoveByIndex(3), kOutOfRange);
  EXPECT_EQ(lpItems->Remove(&lZero), kOutOfRange);
  EXPECT_EQ(lpItems->Remove(&lName), kKeyNotFound);
  EXPECT_EQ(lpItems->RemoveByName(L"zz"), kKeyNotFound);
  EXPECT_EQ(lpNormal->Remove(&lName), kBadItemSpec);
  EXPECT_EQ(Values(lpItems), (std::vector<int>{1, 2}));
  EXPECT_EQ(lErrors.mCodes, (std::vector<HRESULT>{kOutOfRange, kOutOfRange, kBadItemSpec}));
  EXPECT_EQ(lWarnings.mCodes, (std::vector<HRESULT>{kKeyNotFound, kKeyNotFound}));
}

TEST_F(CollectionTest, ClearDropsEverythingAndMarksEvenWhenEmpty) {
  NormalItems* lpItems = MakeFilled<NormalItems>({L"a", L"b"});
  std::vector<TestItem*> lDropped = Items(lpItems);
  CleanState();
  ASSERT_EQ(lpItems->Clear(), S_OK);
  EXPECT_EQ(lpItems->mItems.Count(), 0);
  EXPECT_EQ(OwnerState() & 0x1200, 0x1200);
  for (TestItem* lpItem : lDropped) {
    EXPECT_EQ(lpItem->mClears, 1);
    EXPECT_TRUE(lpItem->IsDeleted());
  }
  CleanState();
  ASSERT_EQ(lpItems->Clear(), S_OK);
  EXPECT_EQ(OwnerState() & 0x1200, 0x1200);
  // The owner's clean-up marks nothing.
  lpItems = MakeFilled<NormalItems>({L"a"});
  CleanState();
  EXPECT_EQ(lpItems->MakeCleanDefnNoLock(), S_OK);
  EXPECT_EQ(lpItems->mItems.Count(), 0);
  EXPECT_EQ(OwnerState() & 0x1200, 0);
}

TEST_F(CollectionTest, MoveTakesTheItemToTheTarget) {
  struct Case {
    int mCurrent;
    int mTarget;
    HRESULT mExpected;
    std::vector<int> mValues;
  };
  const Case kCases[] = {
      {1, 3, S_OK, {2, 3, 1}}, {3, 1, S_OK, {3, 1, 2}}, {1, 0, S_OK, {2, 3, 1}}, {2, 9, S_OK, {1, 3, 2}},
      {2, 2, S_OK, {1, 2, 3}}, {0, 1, kOutOfRange, {1, 2, 3}}, {4, 1, kOutOfRange, {1, 2, 3}},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(std::to_string(lCase.mCurrent) + " to " + std::to_string(lCase.mTarget));
    NamedItems* lpItems = MakeFilled<NamedItems>({L"a", L"b", L"c"});
    LogSink lErrors("Error");
    CleanState();
    ASSERT_EQ(lpItems->Move(lCase.mCurrent, lCase.mTarget), lCase.mExpected);
    EXPECT_EQ(Values(lpItems), lCase.mValues);
    EXPECT_EQ(OwnerState() & 0x200, lCase.mExpected == S_OK ? 0x200 : 0);
    EXPECT_EQ(lErrors.mCodes.size(), lCase.mExpected == S_OK ? 0u : 1u);
  }
}

TEST_F(CollectionTest, OperationsOnADeletedCollectionFail) {
  NamedItems* lpItems = MakeFilled<NamedItems>({L"a"});
  lpItems->SetDeleted();
  int lCount = -1;
  ICTestItem* lpItem = nullptr;
  EXPECT_EQ(lpItems->Count(&lCount), kObjectDeleted);
  EXPECT_EQ(lCount, 0);
  EXPECT_EQ(lpItems->ItemByIndex(1, &lpItem), kObjectDeleted);
  EXPECT_EQ(lpItems->AddAtIndex(L"b", 1, false, &lpItem), kObjectDeleted);
  EXPECT_EQ(lpItems->Clear(), kObjectDeleted);
  EXPECT_EQ(lpItems->mItems.Count(), 1);
  EXPECT_EQ(lpItems->Count(nullptr), E_POINTER);
}

TEST_F(CollectionTest, OnlyTheLookupsByVariantAndTheEnumAskReadAndRemoveByNameWrite) {
  NamedItems* lpItems = MakeFilled<NamedItems>({L"a", L"b"});
  const HRESULT kDenied = static_cast<HRESULT>(0x80041B0D);
  struct Case {
    const char* mName;
    HRESULT (*mCall)(NamedItems*);
    int mRights;  // asked; 0: none
  };
  const Case kCases[] = {
      {"Item", [](NamedItems* c) { CComVariant v(1); ITestItem* p = nullptr; return c->Item(&v, &p); }, 4},
      {"get__NewEnum", [](NamedItems* c) { IUnknown* p = nullptr; return c->get__NewEnum(&p); }, 4},
      {"RemoveByName", [](NamedItems* c) { return c->RemoveByName(L"a"); }, 8},
      {"ItemByIndex", [](NamedItems* c) { ICTestItem* p = nullptr; HRESULT hr = c->ItemByIndex(1, &p); if (p) p->Release(); return hr; }, 0},
      {"ItemByName", [](NamedItems* c) { ICTestItem* p = nullptr; HRESULT hr = c->ItemByName(L"a", &p); if (p) p->Release(); return hr; }, 0},
      {"Remove", [](NamedItems* c) { CComVariant v(3); return c->Remove(&v); }, 0},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    State()->mRightsAsked = 0;
    State()->mAccessAnswer = kDenied;
    const HRESULT hr = lCase.mCall(lpItems);
    EXPECT_EQ(State()->mRightsAsked, lCase.mRights);
    if (lCase.mRights != 0) {
      EXPECT_EQ(hr, kDenied);
    }
    State()->mAccessAnswer = S_OK;
  }
  EXPECT_EQ(lpItems->mItems.Count(), 2);
}

TEST_F(CollectionTest, CollectionFacesAndErrorInfo) {
  NormalItems* lpItems = Make<NormalItems>();
  EXPECT_EQ(lpItems->InterfaceSupportsErrorInfo(IID_IQRVStatements), S_OK);
  EXPECT_EQ(lpItems->InterfaceSupportsErrorInfo(IID_ICQRVStatements), S_OK);
  EXPECT_EQ(lpItems->InterfaceSupportsErrorInfo(IID_IQRVStatement), S_FALSE);
  IUnknown* lpFace = nullptr;
  for (const IID* lpIID : {&IID_IQRVStatements, &IID_ICQRVStatements, &IID_IDispatch}) {
    ASSERT_EQ(static_cast<ITestItems*>(lpItems)->QueryInterface(*lpIID, reinterpret_cast<void**>(&lpFace)), S_OK);
    lpFace->Release();
  }
  EXPECT_EQ(lpItems->Invoke(0, IID_NULL, 0, 0, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(OwnerCount(), 1);
}

// ---------------------------------------------------------------------------
// Snapshot enumerator

TEST_F(CollectionTest, NewEnumIsASnapshotHoldingItsItems) {
  NormalItems* lpItems = MakeFilled<NormalItems>({L"a", L"b"});
  std::vector<TestItem*> lFirst = Items(lpItems);
  CComPtr<IUnknown> lUnknown;
  ASSERT_EQ(lpItems->get__NewEnum(&lUnknown), S_OK);
  CComPtr<IEnumVARIANT> lEnum;
  ASSERT_EQ(lUnknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&lEnum)), S_OK);
  EXPECT_EQ(OwnerCount(), 3);  // one per item in the snapshot

  // Later changes are not seen.
  ICTestItem* lpAdded = nullptr;
  ASSERT_EQ(lpItems->Add(&lpAdded), S_OK);
  lpAdded->Release();
  ASSERT_EQ(lpItems->RemoveByIndex(1), S_OK);

  VARIANT lOut[3];
  ULONG lFetched = 0;
  ASSERT_EQ(lEnum->Next(3, lOut, &lFetched), S_FALSE);
  ASSERT_EQ(lFetched, 2u);
  for (ULONG i = 0; i < lFetched; ++i) {
    EXPECT_EQ(lOut[i].vt, VT_DISPATCH);
    EXPECT_EQ(lOut[i].pdispVal, static_cast<IDispatch*>(static_cast<ITestItem*>(lFirst[i])));
    VariantClear(&lOut[i]);
  }
  CComPtr<IEnumVARIANT> lClone;
  ASSERT_EQ(lEnum->Reset(), S_OK);
  ASSERT_EQ(lEnum->Skip(1), S_OK);
  ASSERT_EQ(lEnum->Clone(&lClone), S_OK);
  ASSERT_EQ(lClone->Next(1, lOut, nullptr), S_OK);
  EXPECT_EQ(lOut[0].pdispVal, static_cast<IDispatch*>(static_cast<ITestItem*>(lFirst[1])));
  VariantClear(&lOut[0]);
  lClone.Release();
  lEnum.Release();
  lUnknown.Release();
  EXPECT_EQ(OwnerCount(), 1);
  EXPECT_EQ(lpItems->get__NewEnum(nullptr), E_POINTER);
}

// ---------------------------------------------------------------------------
// Persistence

class StreamFormTest : public CollectionTest {
 protected:
  std::vector<uint8_t> WriteForm(NamedItems* ipItems, bool iMobile) {
    KSerialization::WriteBlockStream lStream;
    if (iMobile) ipItems->WriteMobile(lStream, nullptr, static_cast<EnumQRVSourceFlags>(0));
    else ipItems->Write(lStream, static_cast<EnumQRVSourceFlags>(0));
    return lStream.TakeBytes();
  }
  void ReadForm(NamedItems* ipItems, const std::vector<uint8_t>& irBytes, bool iMobile) {
    KSerialization::ReadBlockStream lStream(irBytes.data(), irBytes.size());
    if (iMobile) ipItems->ReadMobile(lStream, nullptr, static_cast<EnumQRVSourceFlags>(0));
    else ipItems->Read(lStream, static_cast<EnumQRVSourceFlags>(0));
  }
};

TEST_F(StreamFormTest, ReadersReuseKeptItemsAndDropSurplusOnes) {
  for (bool lMobile : {false, true}) {
    SCOPED_TRACE(lMobile ? "mobile" : "block stream");
    struct Case {
      int mSourceCount;
      int mTargetCount;
    };
    for (const Case& lCase : {Case{3, 3}, Case{2, 4}, Case{4, 2}, Case{0, 2}, Case{3, 0}}) {
      SCOPED_TRACE(std::to_string(lCase.mSourceCount) + " into " + std::to_string(lCase.mTargetCount));
      NamedItems* lpSource = Make<NamedItems>();
      for (int i = 0; i < lCase.mSourceCount; ++i) {
        TestItem* lpItem = LeanCollectionNamed<TestItem>::AddAtBack(lpSource);
        lpItem->mValue = 10 + i;
        lpItem->mName = std::to_wstring(i).c_str();
      }
      NamedItems* lpTarget = Make<NamedItems>();
      for (int i = 0; i < lCase.mTargetCount; ++i) LeanCollectionNamed<TestItem>::AddAtBack(lpTarget)->mValue = -i;
      const std::vector<TestItem*> lBefore = Items(lpTarget);

      const std::vector<uint8_t> lBytes = WriteForm(lpSource, lMobile);
      if (!lMobile) {
        StreamSize lSize;
        lpSource->Size(lSize, static_cast<EnumQRVSourceFlags>(0));
        EXPECT_EQ(lSize.mBlockCount, 1);
        EXPECT_EQ(lSize.mIntegerCount, 1 + lCase.mSourceCount);
        EXPECT_EQ(lSize.mStringCount, lCase.mSourceCount);
      }
      CleanState();
      ReadForm(lpTarget, lBytes, lMobile);
      EXPECT_EQ(Values(lpTarget), Values(lpSource));
      const std::vector<TestItem*> lAfter = Items(lpTarget);
      for (size_t i = 0; i < lAfter.size() && i < lBefore.size(); ++i) EXPECT_EQ(lAfter[i], lBefore[i]);
      for (size_t i = lAfter.size(); i < lBefore.size(); ++i) EXPECT_TRUE(lBefore[i]->IsDeleted());
      EXPECT_EQ(OwnerState() & 0x1200, 0);  // readers mark nothing
    }
  }
}

TEST_F(StreamFormTest, TruncatedOrCorruptStreamsThrowTheStreamError) {
  NamedItems* lpSource = MakeFilled<NamedItems>({L"a", L"b", L"c"});
  const std::vector<uint8_t> lBytes = WriteForm(lpSource, false);
  // Every truncation, and a count far beyond the bytes.
  for (size_t lLength = 0; lLength < lBytes.size(); ++lLength) {
    NamedItems* lpTarget = MakeFilled<NamedItems>({L"x"});
    const std::vector<uint8_t> lCut(lBytes.begin(), lBytes.begin() + static_cast<long>(lLength));
    EXPECT_THROW(ReadForm(lpTarget, lCut, false), KSerialization::ReadStreamException) << lLength;
  }
  KSerialization::WriteBlockStream lHuge;
  lHuge.WriteBlockHeader(12161);
  lHuge << 0x7FFFFFFF << 5;
  lHuge.FinishWriteBlock();
  NamedItems* lpTarget = Make<NamedItems>();
  EXPECT_THROW(ReadForm(lpTarget, lHuge.TakeBytes(), false), KSerialization::ReadStreamException);
  // A negative count empties the collection.
  KSerialization::WriteBlockStream lNegative;
  lNegative.WriteBlockHeader(12161);
  lNegative << -5;
  lNegative.FinishWriteBlock();
  lpTarget = MakeFilled<NamedItems>({L"x"});
  ReadForm(lpTarget, lNegative.TakeBytes(), false);
  EXPECT_EQ(lpTarget->mItems.Count(), 0);
}

TEST_F(StreamFormTest, ANegativeHeaderSkipsTheBlocksItAnnounces) {
  KSerialization::WriteBlockStream lStream;
  lStream.WriteBlockHeader(0x8001);
  lStream.WriteBlockHeader(7);
  lStream << 99;
  lStream.FinishWriteBlock();
  lStream << 1 << 5;
  lStream.WriteWString(L"n");
  lStream.FinishWriteBlock();
  lStream << 123;  // after the collection: must stay readable
  const std::vector<uint8_t> lBytes = lStream.TakeBytes();
  KSerialization::ReadBlockStream lRead(lBytes.data(), lBytes.size());
  NamedItems* lpItems = Make<NamedItems>();
  lpItems->Read(lRead, static_cast<EnumQRVSourceFlags>(0));
  EXPECT_EQ(Values(lpItems), (std::vector<int>{5}));
  int lAfter = 0;
  lRead >> lAfter;
  EXPECT_EQ(lAfter, 123);
}

class ArchiveFormTest : public CollectionTest {
 protected:
  std::vector<uint8_t> WriteArchive(NamedItems* ipItems) {
    CComPtr<ICQRVWriteBlockStream> lStream;
    EXPECT_EQ(KSerialization::CreateWriteBlockStream(&lStream), S_OK);
    CQRVWriteBlockArchive lArchive;
    lArchive.SetStream(lStream);
    EXPECT_EQ(ipItems->WriteDefnToArchive(&lArchive), S_OK);
    KSerialization::WriteBlockStream* lpBytes = nullptr;
    EXPECT_EQ(lStream->GetStream(&lpBytes), S_OK);
    return lpBytes->TakeBytes();
  }
  HRESULT ReadArchive(NamedItems* ipItems, const std::vector<uint8_t>& irBytes) {
    CComPtr<ICQRVReadBlockStream> lStream;
    EXPECT_EQ(KSerialization::CreateReadBlockStream(std::vector<uint8_t>(irBytes), &lStream), S_OK);
    CQRVReadBlockArchive lArchive;
    lArchive.SetStream(lStream);
    return ipItems->ReadDefnFromArchive(&lArchive);
  }
};

TEST_F(ArchiveFormTest, RoundTripReplacesTheItemsAndTruncationAnswersAnError) {
  NamedItems* lpSource = MakeFilled<NamedItems>({L"a", L"b", L"c"});
  const std::vector<uint8_t> lBytes = WriteArchive(lpSource);
  NamedItems* lpTarget = MakeFilled<NamedItems>({L"x", L"y", L"z", L"w"});
  std::vector<TestItem*> lOld = Items(lpTarget);
  ASSERT_EQ(ReadArchive(lpTarget, lBytes), S_OK);
  EXPECT_EQ(Values(lpTarget), Values(lpSource));
  EXPECT_EQ(lpTarget->mItems.Item(2)->mName, L"c");
  for (TestItem* lpItem : lOld) EXPECT_TRUE(lpItem->IsDeleted());

  NormalItems* lpNormal = Make<NormalItems>();
  CComPtr<ICQRVReadBlockStream> lStream;
  ASSERT_EQ(KSerialization::CreateReadBlockStream(std::vector<uint8_t>(lBytes), &lStream), S_OK);
  CQRVReadBlockArchive lArchive;
  lArchive.SetStream(lStream);
  ASSERT_EQ(lpNormal->ReadDefnFromArchive(&lArchive), S_OK);
  EXPECT_EQ(Values(lpNormal), (std::vector<int>{1, 2, 3}));

  // Nothing at all is an absent collection; any other cut is damage.
  for (size_t lLength = 0; lLength < lBytes.size(); ++lLength) {
    NamedItems* lpCut = Make<NamedItems>();
    const std::vector<uint8_t> lPart(lBytes.begin(), lBytes.begin() + static_cast<long>(lLength));
    if (lLength == 0) {
      EXPECT_EQ(ReadArchive(lpCut, lPart), S_OK);
      EXPECT_EQ(lpCut->mItems.Count(), 0);
    } else {
      EXPECT_TRUE(FAILED(ReadArchive(lpCut, lPart))) << lLength;
    }
  }
}

// The three archives an owner reads from, written and then read back.
class ArchiveForm {
 public:
  virtual ~ArchiveForm() = default;
  virtual CQRVWriteArchive& Writer() = 0;
  virtual CQRVReadArchive& Reader() = 0;  // after the writing
};

IStream* hMemoryStream() {
  IStream* lpStream = nullptr;
  EXPECT_EQ(CreateStreamOnMemory(&lpStream), S_OK);
  return lpStream;
}

std::vector<uint8_t> hStreamBytes(IStream* ipStream) {
  STATSTG lStat;
  ipStream->Stat(&lStat, STATFLAG_NONAME);
  std::vector<uint8_t> lBytes(lStat.cbSize.QuadPart);
  LARGE_INTEGER lZero;
  lZero.QuadPart = 0;
  ipStream->Seek(lZero, STREAM_SEEK_SET, nullptr);
  ULONG lRead = 0;
  if (!lBytes.empty()) ipStream->Read(lBytes.data(), static_cast<ULONG>(lBytes.size()), &lRead);
  ipStream->Seek(lZero, STREAM_SEEK_SET, nullptr);
  return lBytes;
}

class BinaryArchiveForm : public ArchiveForm {
 public:
  BinaryArchiveForm() : mpStream(hMemoryStream()) { mWriter.NewStream(mpStream); }
  ~BinaryArchiveForm() override { mpStream->Release(); }
  CQRVWriteArchive& Writer() override { return mWriter; }
  CQRVReadArchive& Reader() override {
    mWriter.NewStream(nullptr);
    LARGE_INTEGER lZero;
    lZero.QuadPart = 0;
    mpStream->Seek(lZero, STREAM_SEEK_SET, nullptr);
    mReader.NewStream(mpStream);
    return mReader;
  }

 private:
  IStream* mpStream;
  CQRVWriteBinaryStream mWriter;
  CQRVReadBinaryStream mReader;
};

class TextArchiveForm : public ArchiveForm {
 public:
  TextArchiveForm() : mpStream(hMemoryStream()) { mWriter.NewStream(mpStream); }
  ~TextArchiveForm() override { mpStream->Release(); }
  CQRVWriteArchive& Writer() override { return mWriter; }
  CQRVReadArchive& Reader() override {
    mWriter.NewStream(nullptr);
    const std::vector<uint8_t> lBytes = hStreamBytes(mpStream);
    mText.assign(lBytes.size() / sizeof(wchar_t), L'\0');
    if (!mText.empty()) std::memcpy(mText.data(), lBytes.data(), mText.size() * sizeof(wchar_t));
    mpReader = std::make_unique<CQRVReadTextStream>(mText.data(), static_cast<int>(mText.size()));
    return *mpReader;
  }

 private:
  IStream* mpStream;
  CQRVWriteTextStream mWriter;
  std::wstring mText;
  std::unique_ptr<CQRVReadTextStream> mpReader;
};

class BlockArchiveForm : public ArchiveForm {
 public:
  BlockArchiveForm() {
    EXPECT_EQ(KSerialization::CreateWriteBlockStream(&mWrite), S_OK);
    mWriter.SetStream(mWrite);
  }
  CQRVWriteArchive& Writer() override { return mWriter; }
  CQRVReadArchive& Reader() override {
    EXPECT_EQ(mWrite->ToReadStream(&mRead), S_OK);
    mReader.SetStream(mRead);
    return mReader;
  }

 private:
  CComPtr<ICQRVWriteBlockStream> mWrite;
  CComPtr<ICQRVReadBlockStream> mRead;
  CQRVWriteBlockArchive mWriter;
  CQRVReadBlockArchive mReader;
};

// An owner's block that the collection reader must leave to its owner.
constexpr short kOwnerBlock = 7;
constexpr short kEnclosingBlock = 9;
constexpr short kCollectionBlock = 44;

void hWriteOwnerBlock(CQRVWriteArchive& irArchive) {
  irArchive.WriteStartBlock(kOwnerBlock);
  irArchive.WriteLong(42);
  irArchive.WriteEndBlock();
}

// Reads the owner's block that follows the collection; 42 is its content.
HRESULT hReadOwnerBlock(CQRVReadArchive& irArchive, int& orValue) {
  short lFound = 0;
  HRESULT hr = irArchive.ReadStartBlock(kOwnerBlock, &lFound);
  if (hr == S_OK) hr = irArchive.ReadLong(orValue);
  if (hr == S_OK) hr = irArchive.ReadEndBlock();
  return hr;
}

TEST_F(ArchiveFormTest, AnAbsentCollectionOrItemBlockReadsQuietlyFromEveryArchive) {
  struct Layout {
    const char* mName;
    std::function<void(CQRVWriteArchive&)> mWrite;
    bool mEnclosed;             // the owner reads the collection inside its block 9
    std::vector<int> mValues;   // the items read
    bool mOwnerBlockFollows;    // block 7 is read after the collection
  };
  const Layout kLayouts[] = {
      {"empty archive", [](CQRVWriteArchive&) {}, false, {}, false},
      {"the owner's next block instead", [](CQRVWriteArchive& w) { hWriteOwnerBlock(w); }, false, {}, true},
      {"end of the enclosing block",
       [](CQRVWriteArchive& w) {
         w.WriteStartBlock(kEnclosingBlock);
         w.WriteEndBlock();
       },
       true, {}, false},
      {"fewer items than counted",
       [](CQRVWriteArchive& w) {
         w.WriteStartBlock(kCollectionBlock);
         w.WriteLong(3);
         w.WriteStartBlock(kCollectionBlock);
         w.WriteLong(5);
         w.WriteString(L"only");
         w.WriteEndBlock();
         w.WriteEndBlock();
         hWriteOwnerBlock(w);
       },
       false, {5}, true},
  };
  const std::pair<const char*, std::function<std::unique_ptr<ArchiveForm>()>> kForms[] = {
      {"binary", [] { return std::make_unique<BinaryArchiveForm>(); }},
      {"text", [] { return std::make_unique<TextArchiveForm>(); }},
      {"block", [] { return std::make_unique<BlockArchiveForm>(); }},
  };
  for (const auto& [lpFormName, lMakeForm] : kForms) {
    for (const Layout& rLayout : kLayouts) {
      SCOPED_TRACE(std::string(lpFormName) + ": " + rLayout.mName);
      std::unique_ptr<ArchiveForm> lpForm = lMakeForm();
      rLayout.mWrite(lpForm->Writer());
      CQRVReadArchive& rReader = lpForm->Reader();
      LogSink lErrors("Error");
      short lFound = 0;
      if (rLayout.mEnclosed) ASSERT_EQ(rReader.ReadStartBlock(kEnclosingBlock, &lFound), S_OK);
      NamedItems* lpItems = MakeFilled<NamedItems>({L"old"});
      EXPECT_EQ(lpItems->ReadDefnFromArchive(&rReader), S_OK);
      EXPECT_EQ(Values(lpItems), rLayout.mValues);
      if (rLayout.mEnclosed) EXPECT_EQ(rReader.ReadEndBlock(), S_OK);
      if (rLayout.mOwnerBlockFollows) {
        int lValue = 0;
        EXPECT_EQ(hReadOwnerBlock(rReader, lValue), S_OK);
        EXPECT_EQ(lValue, 42);
      }
      EXPECT_TRUE(lErrors.mCodes.empty()) << std::hex << (lErrors.mCodes.empty() ? 0 : lErrors.mCodes[0]);
    }
  }
}

// An archive that finds another block than the one asked for.
class OtherBlockArchive : public CQRVReadArchive {
 public:
  HRESULT ReadChar(wchar_t&) override { return E_FAIL; }
  HRESULT ReadDouble(double&) override { return E_FAIL; }
  HRESULT ReadID(QRV_ID&) override { return E_FAIL; }
  HRESULT ReadLong(int& orValue) override { return orValue = 2, S_OK; }
  HRESULT ReadLong64(long long&) override { return E_FAIL; }
  HRESULT ReadString(KBase::String&) override { return E_FAIL; }
  HRESULT ReadVariant(VARIANT&) override { return E_FAIL; }
  HRESULT FindStartBlock(short, short* opFound) override { return *opFound = 45, S_OK; }
  HRESULT ReadStartBlock(short, short* opFound) override { return *opFound = mTypes[mBlocks++ % 2], S_OK; }
  HRESULT ReadEndBlock() override { return S_OK; }
  short mTypes[2] = {45, 45};
  int mBlocks = 0;
};

TEST_F(ArchiveFormTest, AnotherBlockEndsTheReadQuietly) {
  NamedItems* lpItems = MakeFilled<NamedItems>({L"a"});
  OtherBlockArchive lArchive;
  EXPECT_EQ(lpItems->ReadDefnFromArchive(&lArchive), S_OK);
  EXPECT_EQ(lpItems->mItems.Count(), 0);
}

class XMLFormTest : public CollectionTest {
 protected:
  void SetUp() override {
    CollectionTest::SetUp();
    ASSERT_EQ(S_OK, XMLContext::RegisterClassObjects());
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QRVXMLContext, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVXMLContext,
                                     reinterpret_cast<void**>(&mContext)));
    CComPtr<IDispatch> lDocument;
    ASSERT_EQ(S_OK, mContext->get_Document(&lDocument));
    ASSERT_EQ(S_OK, mContext->CreateChildElement(lDocument, L"mi", &mNode));
  }
  void TearDown() override {
    mNode.Release();
    mContext.Release();
    CollectionTest::TearDown();
  }
  std::string XMLOf(IDispatch* ipNode) {
    CComPtr<MSXML20::IXMLDOMNode> lNode;
    ipNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode));
    CComBSTR lXML;
    lNode->get_xml(&lXML);
    return std::string(lXML.m_str, lXML.m_str + SysStringLen(lXML));
  }
  CComPtr<ICQRVXMLContext> mContext;
  CComPtr<IDispatch> mNode;
};

TEST_F(XMLFormTest, LightXMLRoundTripReusesItemsInPlace) {
  const EnumQRVXMLFlags kFlags = static_cast<EnumQRVXMLFlags>(0);
  NamedItems* lpSource = MakeFilled<NamedItems>({L"a", L"b"});
  ASSERT_EQ(lpSource->WriteXML(mContext, mNode, nullptr, kFlags, L"its"), S_OK);
  EXPECT_EQ(XMLOf(mNode), "<mi><its><it_c><e v=\"1\" n=\"a\"/><e v=\"2\" n=\"b\"/></it_c></its></mi>");
  for (int lTargetCount : {0, 1, 3}) {
    SCOPED_TRACE(lTargetCount);
    NamedItems* lpTarget = Make<NamedItems>();
    for (int i = 0; i < lTargetCount; ++i) LeanCollectionNamed<TestItem>::AddAtBack(lpTarget)->mValue = -1;
    const std::vector<TestItem*> lBefore = Items(lpTarget);
    ASSERT_EQ(lpTarget->ReadXML(mContext, mNode, nullptr, kFlags, L"its"), S_OK);
    EXPECT_EQ(Values(lpTarget), (std::vector<int>{1, 2}));
    for (int i = 0; i < lTargetCount && i < 2; ++i) EXPECT_EQ(lpTarget->mItems.Item(i), lBefore[static_cast<size_t>(i)]);
    if (lTargetCount == 3) {
      EXPECT_TRUE(lBefore[2]->IsDeleted());
    }
  }
}

TEST_F(XMLFormTest, AnEmptyCollectionWritesNoItemsElementAndReadingItChangesNothing) {
  const EnumQRVXMLFlags kFlags = static_cast<EnumQRVXMLFlags>(0);
  NamedItems* lpEmpty = Make<NamedItems>();
  ASSERT_EQ(lpEmpty->WriteXML(mContext, mNode, nullptr, kFlags, L"its"), S_OK);
  EXPECT_EQ(XMLOf(mNode), "<mi><its/></mi>");
  NamedItems* lpTarget = MakeFilled<NamedItems>({L"a"});
  ASSERT_EQ(lpTarget->ReadXML(mContext, mNode, nullptr, kFlags, L"its"), S_OK);
  ASSERT_EQ(lpTarget->ReadXML(mContext, mNode, nullptr, kFlags, L"absent"), S_OK);
  EXPECT_EQ(Values(lpTarget), (std::vector<int>{1}));
  EXPECT_EQ(lpTarget->WriteXML(nullptr, mNode, nullptr, kFlags, L"its"), E_INVALIDARG);
  EXPECT_EQ(lpTarget->ReadXML(mContext, nullptr, nullptr, kFlags, L"its"), E_INVALIDARG);
}

TEST_F(XMLFormTest, AnItemThatFailsToReadEndsTheReadWithItsAnswer) {
  CComPtr<IDispatch> lOuter, lItems, lItem;
  ASSERT_EQ(mContext->CreateChildElement(mNode, L"its", &lOuter), S_OK);
  ASSERT_EQ(mContext->CreateChildElement(lOuter, L"it_c", &lItems), S_OK);
  ASSERT_EQ(mContext->CreateChildElement(lItems, L"e", &lItem), S_OK);
  ASSERT_EQ(mContext->SetAttribute(lItem, L"v", CComVariant(L"not a number")), S_OK);
  NamedItems* lpTarget = Make<NamedItems>();
  EXPECT_TRUE(FAILED(lpTarget->ReadXML(mContext, mNode, nullptr, static_cast<EnumQRVXMLFlags>(0), L"its")));
  EXPECT_EQ(lpTarget->mItems.Count(), 1);
}

TEST_F(XMLFormTest, FullXMLEntriesAppendOrOverwrite) {
  CComPtr<IDispatch> lEntries;
  ASSERT_EQ(mContext->CreateChildElement(mNode, L"entries", &lEntries), S_OK);
  for (int lValue : {7, 8}) {
    CComPtr<IDispatch> lEntry;
    ASSERT_EQ(mContext->CreateChildElement(lEntries, L"any", &lEntry), S_OK);
    ASSERT_EQ(mContext->SetAttribute(lEntry, L"v", CComVariant(lValue)), S_OK);
  }
  CComPtr<MSXML20::IXMLDOMNode> lElement;
  ASSERT_EQ(lEntries->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lElement)), S_OK);
  NormalItems* lpItems = MakeFilled<NormalItems>({L"a"});
  ASSERT_EQ(lpItems->LoadItemsFromXML(lElement.p, mContext.p, false), S_OK);
  EXPECT_EQ(Values(lpItems), (std::vector<int>{1, 7, 8}));
  ASSERT_EQ(lpItems->LoadItemsFromXML(lElement.p, mContext.p, true), S_OK);
  EXPECT_EQ(Values(lpItems), (std::vector<int>{7, 8}));
  EXPECT_EQ(lpItems->LoadItemsFromXML(static_cast<MSXML20::IXMLDOMNode*>(nullptr), mContext.p, true), E_INVALIDARG);
}

TEST_F(CollectionTest, JSONListsTheItemsUnderTheName) {
  const EnumQRVXMLFlags kFlags = static_cast<EnumQRVXMLFlags>(0);
  struct Case {
    std::initializer_list<const wchar_t*> mNames;
    const wchar_t* mName;
    const wchar_t* mExpected;
  };
  const Case kCases[] = {
      {{}, L"x", L",\"x\":{\"it_c\":[]}"},
      {{L"a", L"b"}, L"x", L",\"x\":{\"it_c\":[{\"v\":1},{\"v\":2}]}"},
      {{L"a"}, nullptr, L",{\"it_c\":[{\"v\":1}]}"},
  };
  for (const Case& lCase : kCases) {
    NormalItems* lpItems = MakeFilled<NormalItems>(lCase.mNames);
    KBase::String lText;
    lpItems->WriteJSON(lText, nullptr, kFlags, lCase.mName);
    EXPECT_EQ(std::wstring(lText.c_str()), std::wstring(lCase.mExpected));
  }
}

// ---------------------------------------------------------------------------
// Copy and visits

TEST_F(CollectionTest, PopulateReusesKeptItemsAndDropsSurplusOnes) {
  for (int lTargetCount : {0, 2, 4}) {
    SCOPED_TRACE(lTargetCount);
    NamedItems* lpSource = MakeFilled<NamedItems>({L"a", L"b", L"c"});
    NamedItems* lpTarget = Make<NamedItems>();
    for (int i = 0; i < lTargetCount; ++i) LeanCollectionNamed<TestItem>::AddAtBack(lpTarget);
    const std::vector<TestItem*> lBefore = Items(lpTarget);
    PopulationContextFactory lFactory;
    PopulationContext* lpContext = nullptr;
    ASSERT_EQ(lFactory.Make(Owner(), static_cast<ICQRVObjectInfo*>(Owner()), 0, POPULATION_CONTEXT_SUBTREE,
                            lpContext),
              S_OK);
    HRESULT lResult = S_OK;
    lpTarget->ManagedPopulateInner(lResult, *lpContext, static_cast<CQRVCompositeObject*>(lpSource));
    EXPECT_EQ(lResult, S_OK);
    EXPECT_EQ(Values(lpTarget), (std::vector<int>{1, 2, 3}));
    for (int i = 0; i < lTargetCount && i < 3; ++i) EXPECT_EQ(lpTarget->mItems.Item(i), lBefore[static_cast<size_t>(i)]);
    if (lTargetCount == 4) {
      EXPECT_TRUE(lBefore[3]->IsDeleted());
    }
  }
}

TEST_F(CollectionTest, PopulateFromAnythingButSuchACollectionAnswersNoInterface) {
  TestItem* lpItem = LeanCollectionNamed<TestItem>::AddAtBack(MakeFilled<NamedItems>({L"x"}));
  struct Case {
    const char* mName;
    ICQRVGovernor* mpSource;
  };
  const Case kCases[] = {
      {"no source", nullptr},
      {"an item, not a collection", static_cast<CQRVCompositeObject*>(lpItem)},
      {"the owning object", static_cast<CQRVGovernor*>(Owner())},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    NamedItems* lpTarget = MakeFilled<NamedItems>({L"a", L"b"});
    PopulationContextFactory lFactory;
    PopulationContext* lpContext = nullptr;
    ASSERT_EQ(lFactory.Make(Owner(), static_cast<ICQRVObjectInfo*>(Owner()), 0, POPULATION_CONTEXT_SUBTREE,
                            lpContext),
              S_OK);
    HRESULT lResult = S_OK;
    lpTarget->ManagedPopulateInner(lResult, *lpContext, lCase.mpSource);
    EXPECT_EQ(lResult, E_NOINTERFACE);
    EXPECT_EQ(Values(lpTarget), (std::vector<int>{1, 2}));
    // An earlier failure is kept.
    lResult = E_OUTOFMEMORY;
    lpTarget->ManagedPopulateInner(lResult, *lpContext, lCase.mpSource);
    EXPECT_EQ(lResult, E_OUTOFMEMORY);
  }
}

TEST_F(CollectionTest, VisitReferencesDropsRemovedItemsAndStopsOnAbort) {
  struct Case {
    std::vector<VisitCode> mAnswers;
    VisitCode mExpected;
    std::vector<int> mValues;
  };
  const Case kCases[] = {
      {{VISIT_CONTINUE, VISIT_REMOVE, VISIT_REMOVE, VISIT_CONTINUE}, VISIT_CONTINUE, {1, 4}},
      {{VISIT_PRUNE, VISIT_CHANGE, VISIT_CONTINUE, VISIT_CONTINUE}, VISIT_CONTINUE, {1, 2, 3, 4}},
      {{VISIT_REMOVE, VISIT_ABORT, VISIT_REMOVE, VISIT_REMOVE}, VISIT_ABORT, {2, 3, 4}},
  };
  for (const Case& lCase : kCases) {
    NormalItems* lpItems = MakeFilled<NormalItems>({L"a", L"b", L"c", L"d"});
    for (int i = 0; i < 4; ++i) lpItems->mItems.Item(i)->mVisitAnswer = lCase.mAnswers[static_cast<size_t>(i)];
    CleanState();
    class NoVisitor : public LeanReferenceVisitor {
     public:
      using LeanReferenceVisitor::LeanReferenceVisitor;
      VisitCode VisitInternal(KCOMShared::CQRVReferenceKey&, StructQRVObjectReference*) override {
        return VISIT_CONTINUE;
      }
    } lVisitor(static_cast<CQRVCompositeContext*>(lpItems), static_cast<EnumQRVReferenceQualities>(0));
    EXPECT_EQ(lpItems->VisitReferences(lVisitor), lCase.mExpected);
    EXPECT_EQ(Values(lpItems), lCase.mValues);
    EXPECT_EQ(OwnerState() & 0x1200, 0);
  }
}

TEST_F(CollectionTest, VisitAllWalksTheItemsInsideTheStructure) {
  class Recorder : public LeanUniversalVisitor {
   public:
    VisitCode BeginVisitStructure(int iIndex, KHolder::Context*, KGenerics::SemanticTag iTag) override {
      mEvents.push_back("begin " + std::to_string(iIndex) + " " + std::to_string(iTag));
      return mStructure;
    }
    VisitCode EndVisitStructure(int, KHolder::Context*, KGenerics::SemanticTag) override {
      mEvents.push_back("end");
      return VISIT_CONTINUE;
    }
    VisitCode BeginVisitCollection(int) override {
      mEvents.push_back("items");
      return mCollection;
    }
    VisitCode EndVisitCollection(int) override {
      mEvents.push_back("items end");
      return VISIT_CONTINUE;
    }
    VisitCode VisitInteger(int iIndex, int iValue) override {
      mEvents.push_back(std::to_string(iIndex) + "=" + std::to_string(iValue));
      return iValue == mPruneAt ? VISIT_PRUNE : VISIT_CONTINUE;
    }
    std::vector<std::string> mEvents;
    VisitCode mStructure = VISIT_CONTINUE;
    VisitCode mCollection = VISIT_CONTINUE;
    int mPruneAt = -1;
  };
  NormalItems* lpItems = MakeFilled<NormalItems>({L"a", L"b", L"c"});
  struct Case {
    VisitCode mStructure;
    VisitCode mCollection;
    int mPruneAt;
    VisitCode mExpected;
    std::vector<std::string> mEvents;
  };
  const Case kCases[] = {
      {VISIT_CONTINUE, VISIT_CONTINUE, -1, VISIT_CONTINUE,
       {"begin 5 4344", "items", "0=1", "1=2", "2=3", "items end", "end"}},
      {VISIT_CONTINUE, VISIT_CONTINUE, 2, VISIT_CONTINUE, {"begin 5 4344", "items", "0=1", "1=2", "items end", "end"}},
      {VISIT_CONTINUE, VISIT_PRUNE, -1, VISIT_CONTINUE, {"begin 5 4344", "items", "end"}},
      {VISIT_PRUNE, VISIT_CONTINUE, -1, VISIT_CONTINUE, {"begin 5 4344"}},
      {VISIT_ABORT, VISIT_CONTINUE, -1, VISIT_ABORT, {"begin 5 4344"}},
      {VISIT_CONTINUE, VISIT_ABORT, -1, VISIT_ABORT, {"begin 5 4344", "items"}},
  };
  for (const Case& lCase : kCases) {
    Recorder lRecorder;
    lRecorder.mStructure = lCase.mStructure;
    lRecorder.mCollection = lCase.mCollection;
    lRecorder.mPruneAt = lCase.mPruneAt;
    EXPECT_EQ(lpItems->VisitAll(lRecorder, 5), lCase.mExpected);
    EXPECT_EQ(lRecorder.mEvents, lCase.mEvents);
  }
}

TEST_F(CollectionTest, AddNSAndAddAtBackServeTheOwners) {
  NormalItems* lpItems = MakeFilled<NormalItems>({L"a", L"b"});
  CleanState();
  TestItem* lpBack = LeanCollection<TestItem>::AddAtBack(lpItems);
  EXPECT_EQ(lpItems->mItems.Item(2), lpBack);
  EXPECT_EQ(OwnerState() & 0x200, 0);
  ICTestItem* lpItem = nullptr;
  ASSERT_EQ(LeanCollection<TestItem>::AddNS(lpItems, 1, &lpItem), S_OK);
  EXPECT_EQ(lpItem, static_cast<ICTestItem*>(lpItems->mItems.Item(0)));
  EXPECT_EQ(OwnerState() & 0x200, 0x200);
  lpItem->Release();
  ASSERT_EQ(LeanCollection<TestItem>::AddNS(lpItems, 99, &lpItem), S_OK);
  EXPECT_EQ(lpItem, static_cast<ICTestItem*>(lpItems->mItems.Item(4)));
  lpItem->Release();
  EXPECT_EQ(LeanCollection<TestItem>::AddNS(lpItems, 1, static_cast<ICTestItem**>(nullptr)), E_POINTER);
  EXPECT_EQ(OwnerCount(), 1);
}

}  // namespace
}  // namespace objectutil_test
