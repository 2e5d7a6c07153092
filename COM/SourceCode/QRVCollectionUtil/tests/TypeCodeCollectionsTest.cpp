#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "KGenerics/Tree.h"
#include "LeanHolders/PopulationContext.h"
#include "QRVCollectionUtil/TypeCodeCollections.h"
#include "QRVSerialize/StreamSize.h"
#include "QRVCollectionUtil/tests/CodeCollectionFixture.h"

namespace code_collection_test {
namespace {

template <class C>
std::vector<int> Codes(C* ipCodes) {
  std::vector<int> lCodes;
  int lCount = 0;
  EXPECT_EQ(ipCodes->CountNS(&lCount), S_OK);
  for (int i = 1; i <= lCount; ++i) {
    typename C::Code lCode{};
    EXPECT_EQ(ipCodes->Item(i, &lCode), S_OK);
    lCodes.push_back(static_cast<int>(lCode));
  }
  return lCodes;
}

template <class C>
void Fill(C* ipCodes, std::initializer_list<int> iCodes) {
  for (int l : iCodes) ASSERT_EQ(ipCodes->AddNS(static_cast<typename C::Code>(l)), S_OK);
}

// ---------------------------------------------------------------------------
// What the four kinds share and where they differ

template <class C>
class TypeCodeKinds : public CodeCollectionTest {};
using Kinds = ::testing::Types<CQRVApplicationTypes, CQRVTransactionTypes, CQRVChangeTypes, CQRVExtendedTypes>;
TYPED_TEST_SUITE(TypeCodeKinds, Kinds);

TYPED_TEST(TypeCodeKinds, FacesErrorInfoAndStructureTag) {
  typedef typename TypeParam::Public Public;
  typedef typename TypeParam::Internal Internal;
  TypeParam* lpCodes = this->template Make<TypeParam>();
  const IID& lrPublic = lpCodes->HolderContextGetIID();
  const IID& lrInternal = qrv_iid_of<Internal>::value();
  EXPECT_EQ(lrPublic, qrv_iid_of<Public>::value());
  EXPECT_EQ(lpCodes->InterfaceSupportsErrorInfo(lrPublic), S_OK);
  EXPECT_EQ(lpCodes->InterfaceSupportsErrorInfo(lrInternal), S_OK);
  EXPECT_EQ(lpCodes->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);

  // Both faces reach the same set; the internal one reads through the public Item.
  Internal* lpInternal = nullptr;
  ASSERT_EQ(static_cast<Internal*>(lpCodes)->QueryInterface(lrInternal, reinterpret_cast<void**>(&lpInternal)), S_OK);
  Public* lpPublic = nullptr;
  ASSERT_EQ(static_cast<Internal*>(lpCodes)->QueryInterface(lrPublic, reinterpret_cast<void**>(&lpPublic)), S_OK);
  EXPECT_EQ(lpInternal->AddNS(static_cast<typename TypeParam::Code>(7)), S_OK);
  typename TypeParam::Code lCode{};
  EXPECT_EQ(lpPublic->Item(1, &lCode), S_OK);
  EXPECT_EQ(static_cast<int>(lCode), 7);
  EXPECT_EQ(lpInternal->Item(1, &lCode), S_OK);
  lpInternal->Release();
  lpPublic->Release();

  RecordingVisitor lVisitor;
  EXPECT_EQ(lpCodes->VisitAll(lVisitor, 2), VISIT_CONTINUE);
  const int lTag = std::is_same_v<TypeParam, CQRVExtendedTypes> ? 4350 : 4346;
  const std::string lSuffix = "2:" + std::to_string(lTag);
  EXPECT_EQ(lVisitor.mCalls, (std::vector<std::string>{"B" + lSuffix, "E" + lSuffix}));
}

// ---------------------------------------------------------------------------
// Changes, positions and checks

TEST_F(CodeCollectionTest, AddAndRemoveKeepOneAscendingCopyAndAlwaysMarkDirty) {
  CQRVChangeTypes* lpCodes = Make<CQRVChangeTypes>();
  struct Step {
    const char* mName;
    std::function<HRESULT()> mCall;
    std::vector<int> mAfter;
  };
  const Step kSteps[] = {
      {"Add 5", [&] { return lpCodes->Add(static_cast<EnumQRVChangeType>(5)); }, {5}},
      {"Add 3", [&] { return lpCodes->Add(static_cast<EnumQRVChangeType>(3)); }, {3, 5}},
      {"Add 5 again", [&] { return lpCodes->Add(static_cast<EnumQRVChangeType>(5)); }, {3, 5}},
      {"Remove absent 4", [&] { return lpCodes->Remove(static_cast<EnumQRVChangeType>(4)); }, {3, 5}},
      {"Remove 3", [&] { return lpCodes->Remove(static_cast<EnumQRVChangeType>(3)); }, {5}},
      {"AddNS -1 (any code)", [&] { return lpCodes->AddNS(static_cast<EnumQRVChangeType>(-1)); }, {-1, 5}},
      {"AddNS 1000", [&] { return lpCodes->AddNS(static_cast<EnumQRVChangeType>(1000)); }, {-1, 5, 1000}},
      {"RemoveNS 5", [&] { return lpCodes->RemoveNS(static_cast<EnumQRVChangeType>(5)); }, {-1, 1000}},
      {"Clear", [&] { return lpCodes->Clear(); }, {}},
      {"ClearNS of empty", [&] { return lpCodes->ClearNS(); }, {}},
  };
  for (const Step& lStep : kSteps) {
    SCOPED_TRACE(lStep.mName);
    CleanState();
    EXPECT_EQ(lStep.mCall(), S_OK);
    EXPECT_TRUE(IsDirty());
    EXPECT_EQ(Codes(lpCodes), lStep.mAfter);
  }
}

TEST_F(CodeCollectionTest, PositionsOutsideTheSetAnswerBadIndexUnreported) {
  CQRVApplicationTypes* lpCodes = Make<CQRVApplicationTypes>();
  LogSink lErrors;
  EnumQRVApplicationType lCode = static_cast<EnumQRVApplicationType>(9);
  EXPECT_EQ(lpCodes->Item(1, &lCode), DISP_E_BADINDEX);  // empty
  EXPECT_EQ(static_cast<int>(lCode), 0);
  Fill(lpCodes, {0, 2});
  for (int lPosition : {0, -1, 3, 0x7FFFFFFF}) {
    SCOPED_TRACE(lPosition);
    EXPECT_EQ(lpCodes->Item(lPosition, &lCode), DISP_E_BADINDEX);
  }
  EXPECT_TRUE(lErrors.mCodes.empty());
  EXPECT_EQ(lpCodes->Item(1, nullptr), E_POINTER);
  EXPECT_EQ(lpCodes->Count(nullptr), E_POINTER);
  EXPECT_EQ(lpCodes->get__NewEnum(nullptr), E_POINTER);
}

TEST_F(CodeCollectionTest, PublicMethodsCheckRightsAndEveryCheckedMethodRefusesAfterDeletion) {
  CQRVTransactionTypes* lpCodes = Make<CQRVTransactionTypes>();
  Fill(lpCodes, {4});
  const EnumQRVTransactionType k8 = static_cast<EnumQRVTransactionType>(8);
  struct Case {
    const char* mName;
    std::function<HRESULT()> mCall;
    int mRights;  // asked of the owner; 0 when none
  };
  EnumQRVTransactionType lCode{};
  int lCount = 0;
  const Case kCases[] = {
      {"Item", [&] { return lpCodes->Item(1, &lCode); }, 4},
      {"Add", [&] { return lpCodes->Add(k8); }, 8},
      {"Remove", [&] { return lpCodes->Remove(k8); }, 8},
      {"Clear", [&] { return lpCodes->Clear(); }, 8},
      {"Count", [&] { return lpCodes->Count(&lCount); }, 0},
      {"CountNS", [&] { return lpCodes->CountNS(&lCount); }, 0},
      {"AddNS", [&] { return lpCodes->AddNS(k8); }, 0},
      {"RemoveNS", [&] { return lpCodes->RemoveNS(k8); }, 0},
      {"ClearNS", [&] { return lpCodes->ClearNS(); }, 0},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    State()->mAccessAnswer = E_ACCESSDENIED;
    State()->mRightsAsked = 0;
    const HRESULT hr = lCase.mCall();
    EXPECT_EQ(hr, lCase.mRights != 0 ? E_ACCESSDENIED : S_OK);
    EXPECT_EQ(State()->mRightsAsked, lCase.mRights);
    State()->mAccessAnswer = S_OK;
    lpCodes->ClearNS();
    Fill(lpCodes, {4});
  }
  lpCodes->SetDeleted();
  IUnknown* lpEnum = nullptr;
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    LogSink lErrors;
    EXPECT_EQ(lCase.mCall(), kObjectDeleted);
    EXPECT_EQ(lErrors.mCodes, std::vector<HRESULT>{kObjectDeleted});
  }
  EXPECT_EQ(lpCodes->get__NewEnum(&lpEnum), kObjectDeleted);
  EXPECT_EQ(lpEnum, nullptr);
}

TEST_F(CodeCollectionTest, EnumeratorIsASnapshotOfTheCodes) {
  CQRVExtendedTypes* lpCodes = Make<CQRVExtendedTypes>();
  Fill(lpCodes, {0x110, 2, 337});
  CComPtr<IUnknown> lUnknown;
  ASSERT_EQ(lpCodes->get__NewEnum(&lUnknown), S_OK);
  CComPtr<IEnumVARIANT> lEnum;
  ASSERT_EQ(lUnknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&lEnum)), S_OK);
  // Later changes do not reach it.
  lpCodes->RemoveNS(static_cast<EnumQRVExtendedType>(2));
  lpCodes->AddNS(static_cast<EnumQRVExtendedType>(1));
  lpCodes->AddNS(static_cast<EnumQRVExtendedType>(999));
  auto lDrain = [](IEnumVARIANT* ipEnum) {
    std::vector<int> lSeen;
    VARIANT lItems[2];
    ULONG lFetched = 0;
    HRESULT hr = S_OK;
    do {
      hr = ipEnum->Next(2, lItems, &lFetched);
      for (ULONG i = 0; i < lFetched; ++i) {
        EXPECT_EQ(lItems[i].vt, VT_I4);
        lSeen.push_back(lItems[i].lVal);
        VariantClear(&lItems[i]);
      }
    } while (hr == S_OK);
    EXPECT_EQ(hr, S_FALSE);
    return lSeen;
  };
  EXPECT_EQ(lDrain(lEnum), (std::vector<int>{2, 0x110, 337}));
  ASSERT_EQ(lEnum->Reset(), S_OK);
  CComPtr<IEnumVARIANT> lClone;
  ASSERT_EQ(lEnum->Clone(&lClone), S_OK);
  lEnum.Release();
  lUnknown.Release();
  EXPECT_EQ(lDrain(lClone), (std::vector<int>{2, 0x110, 337}));
  EXPECT_EQ(Codes(lpCodes), (std::vector<int>{1, 0x110, 337, 999}));
}

TEST_F(CodeCollectionTest, PopulateCopiesTheSourceCodesWithoutMarkingDirty) {
  CQRVApplicationTypes* lpTarget = Make<CQRVApplicationTypes>();
  CQRVApplicationTypes* lpSource = Make<CQRVApplicationTypes>();
  Fill(lpTarget, {1, 2});
  Fill(lpSource, {3, 39, -4});
  CleanState();
  ASSERT_EQ(lpTarget->ManagedPopulate(static_cast<ICQRVApplicationTypes*>(lpSource), 0), S_OK);
  EXPECT_EQ(Codes(lpTarget), (std::vector<int>{-4, 3, 39}));
  EXPECT_FALSE(IsDirty());
  ASSERT_EQ(lpTarget->ManagedPopulate(static_cast<ICQRVApplicationTypes*>(lpTarget), 0), S_OK);
  EXPECT_EQ(Codes(lpTarget), (std::vector<int>{-4, 3, 39}));
  // Another kind of collection is no source.
  CQRVChangeTypes* lpOther = Make<CQRVChangeTypes>();
  EXPECT_EQ(lpTarget->ManagedPopulate(static_cast<ICQRVChangeTypes*>(lpOther), 0), E_NOINTERFACE);
  EXPECT_EQ(Codes(lpTarget), (std::vector<int>{-4, 3, 39}));
}

// ---------------------------------------------------------------------------
// Block stream, size and mobile forms

TEST_F(CodeCollectionTest, BlockStreamHoldsTheCountAndTheCodesAscending) {
  CQRVTransactionTypes* lpCodes = Make<CQRVTransactionTypes>();
  Fill(lpCodes, {5, 3});
  const std::vector<uint8_t> lBytes = Bytes([&](KSerialization::WriteBlockStream& irOut) { lpCodes->Write(irOut, 0); });
  EXPECT_EQ(lBytes, Bytes([](KSerialization::WriteBlockStream& irOut) {
              irOut.WriteBlockHeader(12161);
              irOut << 2 << 3 << 5;
              irOut.FinishWriteBlock(12161);
            }));
  StreamSize lSize;
  lpCodes->Size(lSize, 0);
  EXPECT_EQ(lSize.mIntegerCount, 3);
  EXPECT_EQ(lSize.mBlockCount, 1);

  CQRVTransactionTypes* lpCopy = Make<CQRVTransactionTypes>();
  Fill(lpCopy, {7});
  CleanState();
  KSerialization::ReadBlockStream lIn{std::vector<uint8_t>(lBytes)};
  lpCopy->Read(lIn, 0);
  EXPECT_EQ(Codes(lpCopy), (std::vector<int>{3, 5}));
  EXPECT_FALSE(IsDirty());

  // Mobile: an empty block; reading one changes nothing.
  const std::vector<uint8_t> lMobile =
      Bytes([&](KSerialization::WriteBlockStream& irOut) { lpCodes->WriteMobile(irOut, nullptr, 0); });
  EXPECT_EQ(lMobile, Bytes([](KSerialization::WriteBlockStream& irOut) {
              irOut.WriteBlockHeader(12161);
              irOut.FinishWriteBlock(12161);
            }));
  KSerialization::ReadBlockStream lMobileIn{std::vector<uint8_t>(lMobile)};
  lpCopy->ReadMobile(lMobileIn, nullptr, 0);
  EXPECT_EQ(Codes(lpCopy), (std::vector<int>{3, 5}));
}

TEST_F(CodeCollectionTest, StoredCodesReadAsASetAndDamagedStreamsThrowWithoutHarm) {
  struct Case {
    const char* mName;
    std::vector<uint8_t> mBytes;
    bool mThrows;
    std::vector<int> mCodes;  // when it reads
  };
  auto lBlock = [](std::function<void(KSerialization::WriteBlockStream&)> iBody) {
    return Bytes([&](KSerialization::WriteBlockStream& irOut) {
      irOut.WriteBlockHeader(12161);
      iBody(irOut);
      irOut.FinishWriteBlock(12161);
    });
  };
  const std::vector<uint8_t> lWhole = lBlock([](auto& irOut) { irOut << 3 << 9 << 1 << 4; });
  const Case kCases[] = {
      {"equal codes collapse", lBlock([](auto& irOut) { irOut << 2 << 5 << 5; }), false, {5}},
      {"negative count reads empty", lBlock([](auto& irOut) { irOut << -3; }), false, {}},
      {"zero count", lBlock([](auto& irOut) { irOut << 0; }), false, {}},
      {"no block at all", {}, true, {}},
      {"count beyond the bytes", lBlock([](auto& irOut) { irOut << 0x7FFFFFFF << 1; }), true, {}},
      {"truncated", std::vector<uint8_t>(lWhole.begin(), lWhole.end() - 3), true, {}},
      {"wrong value type", lBlock([](auto& irOut) { irOut << 1 << 2.5; }), true, {}},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    CQRVChangeTypes* lpCodes = Make<CQRVChangeTypes>();
    Fill(lpCodes, {42});
    KSerialization::ReadBlockStream lIn{std::vector<uint8_t>(lCase.mBytes)};
    bool lThrew = false;
    try {
      lpCodes->Read(lIn, 0);
    } catch (const KSerialization::ReadStreamException&) {
      lThrew = true;
    }
    EXPECT_EQ(lThrew, lCase.mThrows);
    if (!lCase.mThrows) EXPECT_EQ(Codes(lpCodes), lCase.mCodes);
    int lCount = 0;
    lpCodes->CountNS(&lCount);
    EXPECT_LE(lCount, 4);
  }
}

// ---------------------------------------------------------------------------
// Tree form

TEST_F(CodeCollectionTest, TreeFormIsATaggedMapWithTheCodeSetAtEntryZero) {
  CQRVChangeTypes* lpCodes = Make<CQRVChangeTypes>();
  Fill(lpCodes, {5, 3});
  KGenerics::Map lRoot(KGenerics::NODE_VECTOR);
  lRoot.AddMember(0, KGenerics::NODE_INTEGER, 0, 0);
  lpCodes->WriteTree(&lRoot, -1);
  auto* lpStructure = static_cast<KGenerics::Map*>(lRoot.GetMember(1));
  ASSERT_NE(lpStructure, nullptr);
  EXPECT_EQ(lpStructure->GetNodeType(), KGenerics::NODE_MAP);
  EXPECT_EQ(lpStructure->GetSemanticTag(), 4346);
  KGenerics::Node* lpSet = lpStructure->GetMember(0);
  ASSERT_NE(lpSet, nullptr);
  ASSERT_EQ(lpSet->GetNodeType(), KGenerics::NODE_INTEGER_SET);
  EXPECT_EQ(static_cast<KGenerics::IntegerSet*>(lpSet)->Get(), (std::set<int>{3, 5}));

  CQRVChangeTypes* lpCopy = Make<CQRVChangeTypes>();
  Fill(lpCopy, {7});
  lpCopy->ReadTree(lpStructure);
  EXPECT_EQ(Codes(lpCopy), (std::vector<int>{3, 5}));
  // Another node at entry 0, or no map, leaves the set empty.
  KGenerics::Map lOther;
  lOther.AddMember(0, KGenerics::NODE_INTEGER, 0, 0);
  lpCopy->ReadTree(&lOther);
  EXPECT_TRUE(Codes(lpCopy).empty());
  Fill(lpCopy, {1});
  lpCopy->ReadTree(nullptr);
  EXPECT_TRUE(Codes(lpCopy).empty());
}

// ---------------------------------------------------------------------------
// Light XML, JSON and the older full XML

TEST_F(CodeCollectionTest, LightXMLRoundTripAddsToThePresentCodes) {
  CQRVApplicationTypes* lpCodes = Make<CQRVApplicationTypes>();
  Fill(lpCodes, {9, 4});
  CComPtr<IDispatch> lElement;
  // iBase does not suppress the element.
  ASSERT_EQ(lpCodes->WriteXML(nullptr, XMLNode(), nullptr, 0, L"at", &lElement, true), E_INVALIDARG);
  ASSERT_EQ(lpCodes->WriteXML(mContext, XMLNode(), nullptr, 0, L"at", &lElement, true), S_OK);
  EXPECT_EQ(XMLOf(lElement), L"<at><ints><e>4</e><e>9</e></ints></at>");

  CQRVApplicationTypes* lpCopy = Make<CQRVApplicationTypes>();
  Fill(lpCopy, {1});
  CleanState();
  CComPtr<IDispatch> lRead;
  ASSERT_EQ(lpCopy->ReadXML(mContext, XMLNode(), nullptr, 0, L"at", &lRead, false, true), S_OK);
  EXPECT_EQ(Codes(lpCopy), (std::vector<int>{1, 4, 9}));
  EXPECT_EQ(lRead, lElement);
  EXPECT_FALSE(IsDirty());

  // An empty set writes the bare element; reading it changes nothing.
  CQRVApplicationTypes* lpEmpty = Make<CQRVApplicationTypes>();
  CComPtr<IDispatch> lBare;
  ASSERT_EQ(lpEmpty->WriteXML(mContext, XMLNode(), nullptr, 0, L"em", &lBare, false), S_OK);
  EXPECT_EQ(XMLOf(lBare), L"<em/>");
  ASSERT_EQ(lpCopy->ReadXML(mContext, lBare, nullptr, 0, L"em", nullptr, false, false), S_OK);
  EXPECT_EQ(Codes(lpCopy), (std::vector<int>{1, 4, 9}));
  // No element of that name: nothing happens.
  CComPtr<IDispatch> lUntouched;
  ASSERT_EQ(lpCopy->ReadXML(mContext, XMLNode(), nullptr, 0, L"none", &lUntouched, false, true), S_OK);
  EXPECT_EQ(lUntouched, nullptr);
}

TEST_F(CodeCollectionTest, LightXMLReadStopsAtTheFirstBadChildKeepingEarlierCodes) {
  struct Case {
    const char* mName;
    const wchar_t* mXML;
    HRESULT mExpected;
    std::vector<int> mCodes;
  };
  const Case kCases[] = {
      {"good", L"<x><ints><e>4</e><e>-6</e></ints></x>", S_OK, {-6, 1, 4}},
      {"other name", L"<x><ints><e>4</e><f>6</f><e>8</e></ints></x>", kXMLSyntax, {1, 4}},
      {"not an element", L"<x><ints><e>4</e>text<e>8</e></ints></x>", E_NOINTERFACE, {1, 4}},
      {"text that is no number reads as 0", L"<x><ints><e>abc</e></ints></x>", S_OK, {0, 1}},
      {"no ints", L"<x><other/></x>", S_OK, {1}},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    CQRVTransactionTypes* lpCodes = Make<CQRVTransactionTypes>();
    Fill(lpCodes, {1});
    LogSink lErrors;
    CComPtr<IDispatch> lRoot = LoadXML(lCase.mXML);
    EXPECT_EQ(lpCodes->ReadXML(mContext, lRoot, nullptr, 0, L"x", nullptr, false, false), lCase.mExpected);
    EXPECT_EQ(Codes(lpCodes), lCase.mCodes);
    EXPECT_TRUE(lErrors.mCodes.empty());
  }
  CQRVTransactionTypes* lpCodes = Make<CQRVTransactionTypes>();
  EXPECT_EQ(lpCodes->ReadXML(nullptr, XMLNode(), nullptr, 0, L"x", nullptr, false, false), E_INVALIDARG);
  EXPECT_EQ(lpCodes->ReadXML(mContext, nullptr, nullptr, 0, L"x", nullptr, false, false), E_INVALIDARG);
}

TEST_F(CodeCollectionTest, JSONAlwaysWritesTheObject) {
  struct Case {
    const char* mName;
    std::initializer_list<int> mCodes;
    const wchar_t* mKey;
    bool mFirst;
    const wchar_t* mExpected;
  };
  const Case kCases[] = {
      {"named, not first", {5, -3}, L"n", false, L",\"n\":{\"ints\":[-3,5]}"},
      {"unnamed, first, empty", {}, nullptr, true, L"{\"ints\":[]}"},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    CQRVExtendedTypes* lpCodes = Make<CQRVExtendedTypes>();
    for (int l : lCase.mCodes) lpCodes->AddNS(static_cast<EnumQRVExtendedType>(l));
    KBase::String lText;
    lpCodes->WriteJSON(lText, nullptr, 0, lCase.mKey, lCase.mFirst, true);
    EXPECT_STREQ(lText.c_str(), lCase.mExpected);
  }
}

TEST_F(CodeCollectionTest, OlderFullXMLRoundTripsAndSkipsWhatIsNotACode) {
  CQRVTransactionTypes* lpCodes = Make<CQRVTransactionTypes>();
  // An empty set writes no element.
  ASSERT_EQ(lpCodes->WriteToXML(nullptr, XMLNode()), S_OK);
  ASSERT_EQ(lpCodes->WriteToXML(mContext, XMLNode()), S_OK);
  EXPECT_EQ(XMLOf(XMLNode()), L"<mi/>");

  Fill(lpCodes, {12, 4});
  ASSERT_EQ(lpCodes->WriteToXML(mContext, XMLNode()), S_OK);
  CComPtr<IDispatch> lElement;
  ASSERT_EQ(mContext->FindChildElement(XMLNode(), L"trntps", &lElement), S_OK);
  CQRVTransactionTypes* lpCopy = Make<CQRVTransactionTypes>();
  Fill(lpCopy, {1});
  CleanState();
  ASSERT_EQ(lpCopy->LoadFromXML(mContext, lElement), S_OK);
  EXPECT_EQ(Codes(lpCopy), (std::vector<int>{1, 4, 12}));
  EXPECT_FALSE(IsDirty());

  CComPtr<IDispatch> lMixed = LoadXML(L"<trntps><trntp>4</trntp><!-- note --><apptp>7</apptp></trntps>");
  CQRVTransactionTypes* lpMixed = Make<CQRVTransactionTypes>();
  ASSERT_EQ(lpMixed->LoadFromXML(mContext, lMixed), S_OK);
  EXPECT_EQ(Codes(lpMixed), std::vector<int>{4});
  EXPECT_EQ(lpMixed->LoadFromXML(mContext, nullptr), E_NOINTERFACE);

  lpMixed->SetDeleted();
  LogSink lErrors;
  EXPECT_EQ(lpMixed->WriteToXML(mContext, XMLNode()), kObjectDeleted);
  EXPECT_EQ(lpMixed->LoadFromXML(mContext, lMixed), kObjectDeleted);
}

}  // namespace
}  // namespace code_collection_test
