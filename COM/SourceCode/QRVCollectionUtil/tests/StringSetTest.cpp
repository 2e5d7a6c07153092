#include <string>
#include <vector>

#include "CollectionFixture.h"
#include "KGenerics/Tree.h"
#include "LeanHolders/PopulationContext.h"
#include "QRVCollectionUtil/QRVStringSet.h"
#include "QRVSerialize/StreamSize.h"

namespace collectionutil_test {
namespace {

using Strings = std::vector<std::wstring>;

class StringSetTest : public CollectionTest {
 protected:
  CQRVStringSet* Filled(const Strings& irValues) {
    CQRVStringSet* lpSet = Make<CQRVStringSet>();
    for (const std::wstring& lr : irValues) EXPECT_EQ(lpSet->AddNS(CComBSTR(lr.c_str())), S_OK);
    CleanState();
    return lpSet;
  }
};

TEST_F(StringSetTest, MembersAreDistinctInExactCodeUnitOrder) {
  struct Case {
    const char* mName;
    Strings mAdded;
    Strings mMembers;
  };
  const Case kCases[] = {
      {"duplicates", {L"b", L"a", L"b"}, {L"a", L"b"}},
      {"case counts", {L"a", L"A"}, {L"A", L"a"}},
      {"prefix first", {L"ab", L"a"}, {L"a", L"ab"}},
      {"blanks count", {L"a ", L"a", L""}, {L"", L"a", L"a "}},
      {"accents above ascii", {L"\u00e9", L"z"}, {L"z", L"\u00e9"}},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    EXPECT_EQ(Texts(Filled(lCase.mAdded)), lCase.mMembers);
  }
}

TEST_F(StringSetTest, AddingAPresentOrRemovingAnAbsentValueChangesNothing) {
  CQRVStringSet* lpSet = Filled({L"a", L"b"});
  EXPECT_EQ(lpSet->Add(CComBSTR(L"b")), S_OK);
  EXPECT_EQ(lpSet->Remove(CComBSTR(L"zz")), S_OK);
  EXPECT_FALSE(IsDirty());
  EXPECT_EQ(lpSet->Remove(CComBSTR(L"a")), S_OK);
  EXPECT_TRUE(IsDirty());
  CleanState();
  EXPECT_EQ(lpSet->Add(nullptr), S_OK);
  EXPECT_TRUE(IsDirty());
  EXPECT_EQ(Texts(lpSet), (Strings{L"", L"b"}));
  EXPECT_EQ(lpSet->RemoveNS(nullptr), S_OK);
  EXPECT_EQ(lpSet->Clear(), S_OK);
  EXPECT_EQ(Texts(lpSet), Strings{});
}

TEST_F(StringSetTest, PositionsOutsideTheSetAnswerBadIndexUnreported) {
  struct Case {
    Strings mMembers;
    int mPosition;
    HRESULT mExpected;
  };
  const Case kCases[] = {{{L"a", L"b"}, 0, DISP_E_BADINDEX}, {{L"a", L"b"}, 3, DISP_E_BADINDEX},
                         {{L"a", L"b"}, -5, DISP_E_BADINDEX}, {{}, 1, DISP_E_BADINDEX},
                         {{L"a", L"b"}, 2, S_OK}};
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mPosition);
    CQRVStringSet* lpSet = Filled(lCase.mMembers);
    LogSink lErrors("Error");
    CComBSTR lValue, lValueNS;
    EXPECT_EQ(lpSet->Item(lCase.mPosition, &lValue), lCase.mExpected);
    EXPECT_EQ(lpSet->ItemNS(lCase.mPosition, &lValueNS), lCase.mExpected);
    EXPECT_TRUE(lErrors.mCodes.empty());
  }
}

TEST_F(StringSetTest, ChecksComeInTheirOrder) {
  CQRVStringSet* lpSet = Filled({L"a"});
  State()->mAccessAnswer = E_ACCESSDENIED;
  // Item makes the read-access check before it looks at its out pointer.
  EXPECT_EQ(lpSet->Item(1, nullptr), E_ACCESSDENIED);
  EXPECT_EQ(State()->mRightsAsked, kRead);
  EXPECT_EQ(lpSet->Add(CComBSTR(L"b")), E_ACCESSDENIED);
  EXPECT_EQ(lpSet->Remove(CComBSTR(L"a")), E_ACCESSDENIED);
  EXPECT_EQ(lpSet->Clear(), E_ACCESSDENIED);
  EXPECT_EQ(State()->mRightsAsked, kRead | kWrite);
  EXPECT_EQ(Texts(lpSet), (Strings{L"a"}));
  State()->mAccessAnswer = S_OK;
  EXPECT_EQ(lpSet->Item(1, nullptr), E_POINTER);
  lpSet->SetDeleted();
  int lCount = -1;
  EXPECT_EQ(lpSet->Count(&lCount), kObjectDeleted);
  EXPECT_EQ(lCount, 0);
  IUnknown* lpEnum = nullptr;
  EXPECT_EQ(lpSet->get__NewEnum(&lpEnum), kObjectDeleted);
  EXPECT_EQ(lpEnum, nullptr);
}

TEST_F(StringSetTest, EnumeratorKeepsItsSnapshotWhileTheSetChanges) {
  CQRVStringSet* lpSet = Filled({L"b", L"a"});
  CComPtr<IUnknown> lEnum;
  ASSERT_EQ(lpSet->get__NewEnum(&lEnum), S_OK);
  EXPECT_EQ(lpSet->Add(CComBSTR(L"c")), S_OK);
  EXPECT_EQ(lpSet->Remove(CComBSTR(L"a")), S_OK);
  EXPECT_EQ(Enumerate(lEnum), (Strings{L"a", L"b"}));
  EXPECT_EQ(lpSet->Clear(), S_OK);
  CComPtr<IEnumVARIANT> lAgain;
  ASSERT_EQ(lEnum->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&lAgain)), S_OK);
  ASSERT_EQ(lAgain->Reset(), S_OK);
  EXPECT_EQ(Enumerate(lEnum), (Strings{L"a", L"b"}));
}

TEST_F(StringSetTest, BlockStreamCollapsesEqualStringsAndCountsSizes) {
  const std::vector<uint8_t> lBytes = Bytes([](auto& irStream) {
    irStream.WriteBlockHeader(12161);
    irStream << 3 << L"x" << L"x" << L"y";
    irStream.FinishWriteBlock(12161);
  });
  for (CQRVStringSet* lpSet : {Filled({L"old"}), MakeOnHeap<CQRVStringSet>()}) {
    KSerialization::ReadBlockStream lStream(lBytes.data(), lBytes.size());
    lpSet->Read(lStream, EnumQRVSourceFlags{});
    EXPECT_EQ(Texts(lpSet), (Strings{L"x", L"y"}));
    const std::vector<uint8_t> lAgain = Bytes([&](auto& irStream) { lpSet->Write(irStream, EnumQRVSourceFlags{}); });
    CQRVStringSet* lpCopy = MakeOnHeap<CQRVStringSet>();
    KSerialization::ReadBlockStream lCopyStream(lAgain.data(), lAgain.size());
    lpCopy->Read(lCopyStream, EnumQRVSourceFlags{});
    EXPECT_EQ(Texts(lpCopy), (Strings{L"x", L"y"}));
    StreamSize lSize;
    lpSet->Size(lSize, EnumQRVSourceFlags{});
    EXPECT_EQ(lSize.mIntegerCount, 1);
    EXPECT_EQ(lSize.mBlockCount, 1);
    EXPECT_EQ(lSize.mStringCount, 2);
    EXPECT_EQ(lSize.mStringLength, 2);
  }
}

TEST_F(StringSetTest, TreeFormCarriesTheMembersUnderTag4433) {
  CQRVStringSet* lpSet = Filled({L"b", L"a"});
  KGenerics::Map lRoot(KGenerics::NODE_VECTOR);
  lpSet->WriteTree(&lRoot, -1);
  lpSet->WriteTree(&lRoot, -1);
  ASSERT_EQ(lRoot.Count(), 2u);
  auto* lpStructure = static_cast<KGenerics::Map*>(lRoot.GetMember(1));
  ASSERT_NE(lpStructure, nullptr);
  EXPECT_EQ(lpStructure->GetNodeType(), KGenerics::NODE_MAP);
  EXPECT_EQ(lpStructure->GetSemanticTag(), TAG_STRUCTURE_ID_SET);
  CQRVStringSet* lpCopy = Filled({L"old"});
  lpCopy->ReadTree(lpStructure);
  EXPECT_EQ(Texts(lpCopy), (Strings{L"a", L"b"}));
  // Any other entry 0 leaves the set empty.
  KGenerics::Map lOther;
  lOther.AddMember(0, KGenerics::NODE_INTEGER, 0, 0);
  lpCopy->ReadTree(&lOther);
  EXPECT_EQ(Texts(lpCopy), Strings{});
  lpCopy->ReadTree(nullptr);
}

TEST_F(StringSetTest, XMLRoundTripAndTheBaseForm) {
  CQRVStringSet* lpSet = Filled({L"b", L"a&"});
  IDispatch* lpNode = XMLNode();
  ASSERT_EQ(lpSet->WriteXML(mContext, lpNode, nullptr, EnumQRVXMLFlags{}, L"m", nullptr, false), S_OK);
  EXPECT_EQ(XMLOf(lpNode), L"<mi><m><strs><e>a&amp;</e><e>b</e></strs></m></mi>");
  CQRVStringSet* lpCopy = Filled({L"old"});
  CComPtr<IDispatch> lElement;
  ASSERT_EQ(lpCopy->ReadXML(mContext, lpNode, nullptr, EnumQRVXMLFlags{}, L"m", &lElement, false, true), S_OK);
  EXPECT_EQ(Texts(lpCopy), (Strings{L"a&", L"b"}));
  EXPECT_EQ(XMLOf(lElement), L"<m><strs><e>a&amp;</e><e>b</e></strs></m>");

  lpNode = XMLNode();
  ASSERT_EQ(lpSet->WriteXML(mContext, lpNode, nullptr, EnumQRVXMLFlags{}, L"m", nullptr, true), S_OK);
  EXPECT_EQ(XMLOf(lpNode), L"<mi><strs><e>a&amp;</e><e>b</e></strs></mi>");
  ASSERT_EQ(lpCopy->ReadXML(mContext, lpNode, nullptr, EnumQRVXMLFlags{}, L"m", nullptr, true, true), S_OK);
  EXPECT_EQ(Texts(lpCopy), (Strings{L"a&", L"b"}));
}

TEST_F(StringSetTest, XMLReaderStopsAtAForeignEntryKeepingWhatCameBefore) {
  struct Case {
    const wchar_t* mXML;
    HRESULT mExpected;
    Strings mMembers;
  };
  const Case kCases[] = {
      {L"<m><strs><e>q</e><x>r</x><e>s</e></strs></m>", kXMLSyntax, {L"q"}},
      {L"<m><strs><e>q</e>text</strs></m>", E_NOINTERFACE, {L"q"}},
      {L"<m><other/></m>", S_OK, {}},
      {L"<m><strs/></m>", S_OK, {}},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(lCase.mXML)));
    CQRVStringSet* lpSet = Filled({L"old"});
    IDispatch* lpNode = LoadXML(lCase.mXML);
    EXPECT_EQ(lpSet->ReadXML(mContext, lpNode, nullptr, EnumQRVXMLFlags{}, L"m", nullptr, false, false),
              lCase.mExpected);
    EXPECT_EQ(Texts(lpSet), lCase.mMembers);
  }
}

TEST_F(StringSetTest, JSONWithAndWithoutBraces) {
  CQRVStringSet* lpSet = Filled({L"b", L"a\n"});
  KBase::String lText;
  lpSet->WriteJSON(lText, nullptr, EnumQRVXMLFlags{}, L"n", true, false);
  EXPECT_EQ(std::wstring(lText.c_str()), L"\"n\":{\"strs\":[\"a\\n\",\"b\"]}");
  KBase::String lBase;
  lpSet->WriteJSON(lBase, nullptr, EnumQRVXMLFlags{}, nullptr, false, true);
  EXPECT_EQ(std::wstring(lBase.c_str()), L",\"strs\":[\"a\\n\",\"b\"]");
}

TEST_F(StringSetTest, PopulateReplacesTheMembers) {
  CQRVStringSet* lpSource = Filled({L"a", L"b"});
  CQRVStringSet* lpTarget = MakeOnHeap<CQRVStringSet>();
  lpTarget->AddNS(CComBSTR(L"z"));
  PopulationContext lContext(nullptr, 0, 0, QrvPopulationEmbed, QrvPopulationDoNotCopy, nullptr);
  HRESULT lResult = S_OK;
  lpTarget->Populate(lResult, lContext, lpSource);
  EXPECT_EQ(Texts(lpTarget), (Strings{L"a", L"b"}));
  lpSource->Populate(lResult, lContext, lpSource);
  EXPECT_EQ(Texts(lpSource), (Strings{L"a", L"b"}));
  EXPECT_EQ(lResult, S_OK);
}

}  // namespace
}  // namespace collectionutil_test
