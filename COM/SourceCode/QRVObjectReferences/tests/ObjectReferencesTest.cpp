#include <functional>
#include <vector>

#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanReferenceVisitor.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/IQRVObjectInfo.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVObjectReference/tests/ReferenceFixture.h"
#include "QRVObjectReferences/QRVObjectReferences.h"

namespace objectreference_test {
namespace {

const HRESULT kOutOfRange = static_cast<HRESULT>(0x80041005);
const HRESULT kBadItemSpec = static_cast<HRESULT>(0x8004101A);
const HRESULT kObjectNotFound = static_cast<HRESULT>(0x8004101B);
const HRESULT kObjectDeleted = static_cast<HRESULT>(0x80041008);

class ObjectReferencesTest : public ReferenceTest {
 protected:
  CQRVObjectReferences* MakeList() { return Make<CQRVObjectReferences>(); }
  // Items naming ids 1, 2, ... of type filter.
  CQRVObjectReferences* MakeFilled(int iCount) {
    CQRVObjectReferences* lpList = MakeList();
    for (int i = 1; i <= iCount; ++i) {
      const KCOMShared::CQRVReferenceKey lKey(ID(i), QrvTypeFilter, GUID_NULL, 1);
      CComPtr<IQRVObjectReference> lSource;
      EXPECT_EQ(lKey.GetObjectReference(&lSource), S_OK);
      CComPtr<IQRVObjectReference> lItem;
      EXPECT_EQ(lpList->AddFromRef(lSource.p, &lItem), S_OK);
    }
    return lpList;
  }
  static std::vector<GUID> IDs(CQRVObjectReferences* ipList) {
    std::vector<GUID> lIDs;
    for (int i = 0; i < ipList->mItems.Count(); ++i) lIDs.push_back(ipList->mItems.Item(i)->mObjectRef.mID);
    return lIDs;
  }
};

TEST_F(ObjectReferencesTest, PositionsAreOneBasedAndOthersReportOutOfRange) {
  CQRVObjectReferences* lpList = MakeFilled(2);
  const struct {
    int mPosition;
    HRESULT mExpected;
  } kCases[] = {{1, S_OK}, {2, S_OK}, {0, kOutOfRange}, {3, kOutOfRange}, {-1, kOutOfRange}};
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mPosition);
    CComPtr<ICQRVObjectReference> lInternal;
    EXPECT_EQ(lpList->Item(lCase.mPosition, &lInternal), lCase.mExpected);
    CComPtr<IQRVObjectReference> lPublic;
    EXPECT_EQ(lpList->Item(lCase.mPosition, &lPublic), lCase.mExpected);
    if (lCase.mExpected != S_OK) {
      EXPECT_EQ(lInternal.p, nullptr);
      EXPECT_EQ(lpList->Remove(lCase.mPosition), kOutOfRange);
      continue;
    }
    GUID lID = GUID_NULL;
    ASSERT_EQ(lInternal->get_IDNS(&lID), S_OK);
    EXPECT_EQ(lID, ID(lCase.mPosition));
    EXPECT_EQ(static_cast<IUnknown*>(lPublic.p),
              static_cast<IQRVObjectReference*>(lpList->mItems.Item(lCase.mPosition - 1)));
  }
  int lCount = 0;
  EXPECT_EQ(lpList->Count(nullptr), E_POINTER);
  ASSERT_EQ(lpList->Count(&lCount), S_OK);
  EXPECT_EQ(lCount, 2);
}

TEST_F(ObjectReferencesTest, AddFromAnObjectStoresItsIdentityAndDuplicatesAreKept) {
  CQRVObjectReferences* lpList = MakeList();
  CComPtr<IQRVObjectInfo> lObject;
  ASSERT_EQ(static_cast<ICQRVObjectInfo*>(Owner())->QueryInterface(IID_IQRVObjectInfo, reinterpret_cast<void**>(&lObject)), S_OK);
  CleanState();
  for (int i = 0; i < 2; ++i) {
    CComPtr<IQRVObjectReference> lItem;
    ASSERT_EQ(lpList->Add(lObject.p, &lItem), S_OK);
    EnumQRVObjectType lType{};
    ASSERT_EQ(lItem->get_Type(&lType), S_OK);
    EXPECT_EQ(lType, QrvTypeFolder);
  }
  EXPECT_EQ(IDs(lpList), (std::vector<GUID>{Owner()->getID(), Owner()->getID()}));
  EXPECT_EQ(OwnerState_() & 0x1200, 0x1200);
  // Without an object the item is empty; the out pointer may be omitted.
  ASSERT_EQ(lpList->Add(static_cast<ICQRVObjectInfo*>(nullptr), nullptr), S_OK);
  EXPECT_EQ(lpList->mItems.Count(), 3);
  EXPECT_TRUE(lpList->mItems.Item(2)->mObjectRef.IsNull());
}

TEST_F(ObjectReferencesTest, FailedAddsLeaveTheListAsItWas) {
  CQRVObjectReferences* lpList = MakeFilled(1);
  CComPtr<ICQRVObjectReference> lDeletedSource;
  ASSERT_EQ(lpList->Item(1, &lDeletedSource), S_OK);
  CQRVObjectReferences* lpOther = MakeFilled(1);
  CComPtr<ICQRVObjectReference> lRemoved;
  ASSERT_EQ(lpOther->Item(1, &lRemoved), S_OK);
  ASSERT_EQ(lpOther->Remove(1), S_OK);

  struct Case {
    const char* mName;
    std::function<HRESULT()> mAdd;
    HRESULT mExpected;
  };
  const Case kCases[] = {
      {"object whose identity cannot be read",
       [&] {
         State()->mProjectAnswer = E_FAIL;
         CComPtr<ICQRVObjectReference> lItem;
         const HRESULT hr = lpList->Add(static_cast<ICQRVObjectInfo*>(Owner()), &lItem);
         State()->mProjectAnswer = S_OK;
         EXPECT_EQ(lItem.p, nullptr);
         return hr;
       },
       E_FAIL},
      {"source that was removed",
       [&] {
         CComPtr<ICQRVObjectReference> lItem;
         return lpList->AddFromRef(lRemoved.p, &lItem);
       },
       kObjectDeleted},
      {"public source without the internal face",
       [&] {
         CComPtr<IQRVObjectReference> lItem;
         return lpList->AddFromRef(reinterpret_cast<IQRVObjectReference*>(static_cast<IQRVObjectInfo*>(Owner())),
                                   &lItem);
       },
       E_NOINTERFACE},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    EXPECT_EQ(lCase.mAdd(), lCase.mExpected);
    EXPECT_EQ(IDs(lpList), (std::vector<GUID>{ID(1)}));
  }
}

TEST_F(ObjectReferencesTest, AddFromAReferenceCopiesIdAndType) {
  CQRVObjectReferences* lpList = MakeFilled(1);
  // A part source keeps no project; its id and type are enough.
  CComPtr<ICQRVObjectReference> lFirst;
  ASSERT_EQ(lpList->Item(1, &lFirst), S_OK);
  CComPtr<ICQRVObjectReference> lCopy;
  ASSERT_EQ(lpList->AddFromRef(lFirst.p, &lCopy), S_OK);
  // A key's reference with the configuration project sets the configuration bit.
  const KCOMShared::CQRVReferenceKey lKey(ID(9), QrvTypeFilter, gID_Configuration, 1);
  CComPtr<IQRVObjectReference> lSource;
  ASSERT_EQ(lKey.GetObjectReference(&lSource), S_OK);
  CComPtr<IQRVObjectReference> lConfigured;
  ASSERT_EQ(lpList->AddFromRef(lSource.p, &lConfigured), S_OK);
  EXPECT_EQ(IDs(lpList), (std::vector<GUID>{ID(1), ID(1), ID(9)}));
  EXPECT_EQ(lpList->mItems.Item(2)->mObjectRef.mQualities & QrvQualitiesConfiguration, QrvQualitiesConfiguration);
  EXPECT_EQ(lpList->mItems.Item(1)->mObjectRef.mQualities & QrvQualitiesConfiguration, 0);
}

TEST_F(ObjectReferencesTest, RemoveByPositionOrVariant) {
  struct Case {
    const char* mName;
    int mPick;  // item whose pointer goes into the VARIANT; 0 for mIndex
    CComVariant mIndex;
    HRESULT mExpected;
    std::vector<GUID> mLeft;
  };
  const std::vector<Case> kCases = {
      {"integer 2", 0, CComVariant(2), S_OK, {ID(1), ID(3)}},
      {"an item's pointer", 3, CComVariant(), S_OK, {ID(1), ID(2)}},
      {"integer out of range", 0, CComVariant(4), kOutOfRange, {ID(1), ID(2), ID(3)}},
      {"text", 0, CComVariant(L"a"), kBadItemSpec, {ID(1), ID(2), ID(3)}},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    CQRVObjectReferences* lpList = MakeFilled(3);
    CComVariant lIndex = lCase.mIndex;
    if (lCase.mPick > 0) {
      lIndex.vt = VT_UNKNOWN;
      lIndex.punkVal = static_cast<IQRVObjectReference*>(lpList->mItems.Item(lCase.mPick - 1));
      lIndex.punkVal->AddRef();
    }
    EXPECT_EQ(lpList->Remove(&lIndex), lCase.mExpected);
    EXPECT_EQ(IDs(lpList), lCase.mLeft);
  }
  // Another interface pointer names no item.
  CQRVObjectReferences* lpList = MakeFilled(1);
  CComVariant lForeign;
  lForeign.vt = VT_UNKNOWN;
  lForeign.punkVal = static_cast<IQRVObjectInfo*>(Owner());
  lForeign.punkVal->AddRef();
  EXPECT_EQ(lpList->Remove(&lForeign), kObjectNotFound);

  // Removal by position keeps the order and zombies the removed item.
  CQRVObjectReferences* lpThree = MakeFilled(3);
  CComPtr<IQRVObjectReference> lFirst;
  ASSERT_EQ(lpThree->Item(1, &lFirst), S_OK);
  CleanState();
  ASSERT_EQ(lpThree->Remove(1), S_OK);
  EXPECT_EQ(IDs(lpThree), (std::vector<GUID>{ID(2), ID(3)}));
  EXPECT_EQ(OwnerState_() & 0x1200, 0x1200);
  EnumQRVObjectType lType{};
  EXPECT_EQ(lFirst->get_Type(&lType), kObjectDeleted);
}

TEST_F(ObjectReferencesTest, EnumeratorKeepsItsSnapshotAfterClear) {
  CQRVObjectReferences* lpList = MakeFilled(2);
  CComPtr<IUnknown> lUnknown;
  ASSERT_EQ(lpList->get__NewEnum(&lUnknown), S_OK);
  ASSERT_EQ(lpList->Clear(), S_OK);
  int lCount = -1;
  ASSERT_EQ(lpList->Count(&lCount), S_OK);
  EXPECT_EQ(lCount, 0);
  CComPtr<IEnumVARIANT> lEnum;
  ASSERT_EQ(lUnknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&lEnum)), S_OK);
  VARIANT lOut[3];
  ULONG lFetched = 0;
  EXPECT_EQ(lEnum->Next(3, lOut, &lFetched), S_FALSE);
  ASSERT_EQ(lFetched, 2u);
  for (ULONG i = 0; i < lFetched; ++i) {
    ASSERT_EQ(lOut[i].vt, VT_DISPATCH);
    CComPtr<IQRVObjectReference> lItem;
    ASSERT_EQ(lOut[i].pdispVal->QueryInterface(IID_IQRVObjectReference, reinterpret_cast<void**>(&lItem)), S_OK);
    EnumQRVObjectType lType{};
    EXPECT_EQ(lItem->get_Type(&lType), kObjectDeleted);
    VariantClear(&lOut[i]);
  }
}

TEST_F(ObjectReferencesTest, FormsRoundTripAndReadsBringTheCountToTheStoredOne) {
  CQRVObjectReferences* lpFrom = MakeFilled(3);
  lpFrom->mItems.Item(1)->mName.Set(L"second");
  for (int lStart : {0, 5}) {
    SCOPED_TRACE(lStart);
    CQRVObjectReferences* lpTo = MakeFilled(lStart);
    KSerialization::WriteBlockStream lOut;
    lpFrom->WriteMobile(lOut, nullptr, static_cast<EnumQRVSourceFlags>(0));
    KSerialization::ReadBlockStream lIn(lOut.GetData(), lOut.GetSize());
    lpTo->ReadMobile(lIn, nullptr, static_cast<EnumQRVSourceFlags>(0));
    EXPECT_EQ(IDs(lpTo), IDs(lpFrom));
    EXPECT_EQ(lpTo->mItems.Item(1)->mName.mValue, L"second");
  }
  // Light XML: the items in order, each in its own form.
  ASSERT_EQ(S_OK, XMLContext::RegisterClassObjects());
  CComPtr<ICQRVXMLContext> lContext;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QRVXMLContext, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVXMLContext,
                                   reinterpret_cast<void**>(&lContext)));
  CComPtr<IDispatch> lDocument, lRoot;
  ASSERT_EQ(S_OK, lContext->get_Document(&lDocument));
  ASSERT_EQ(S_OK, lContext->CreateChildElement(lDocument, L"mi", &lRoot));
  ASSERT_EQ(lpFrom->WriteXML(lContext, lRoot, nullptr, static_cast<EnumQRVXMLFlags>(0), L"obrs"), S_OK);
  CQRVObjectReferences* lpXML = MakeFilled(5);
  ASSERT_EQ(lpXML->ReadXML(lContext, lRoot, nullptr, static_cast<EnumQRVXMLFlags>(0), L"obrs"), S_OK);
  EXPECT_EQ(IDs(lpXML), IDs(lpFrom));
  EXPECT_EQ(lpXML->mItems.Item(1)->mName.mValue, L"second");

  // Damaged bytes: an error, never a crash or a leak.
  KSerialization::WriteBlockStream lOut;
  lpFrom->WriteMobile(lOut, nullptr, static_cast<EnumQRVSourceFlags>(0));
  for (size_t n = 0; n < lOut.GetSize(); ++n) {
    CQRVObjectReferences* lpTo = MakeFilled(1);
    KSerialization::ReadBlockStream lIn(lOut.GetData(), n);
    try {
      lpTo->ReadMobile(lIn, nullptr, static_cast<EnumQRVSourceFlags>(0));
    } catch (const KSerialization::ReadStreamException&) {
    }
  }
}

class RemovingVisitor : public LeanReferenceVisitor {
 public:
  explicit RemovingVisitor(KHolder::Context* ipContext) : LeanReferenceVisitor(ipContext, 0) { ValidateQualities(); }
  VisitCode VisitInternal(KCOMShared::CQRVReferenceKey&, StructQRVObjectReference*) override { return VISIT_REMOVE; }
};

TEST_F(ObjectReferencesTest, AVisitorsRemovalLeavesNullItemsInPlace) {
  CQRVObjectReferences* lpList = MakeFilled(2);
  RemovingVisitor lVisitor(lpList);
  EXPECT_EQ(lpList->VisitReferences(lVisitor), VISIT_CONTINUE);
  EXPECT_EQ(IDs(lpList), (std::vector<GUID>{GUID_NULL, GUID_NULL}));
}

}  // namespace
}  // namespace objectreference_test
