// The plain comment list: sorted distinct texts, positions and their codes,
// dirty marking, the live enumerator and every persistence form.
#include <functional>
#include <memory>

#include "CommentsFixture.h"
#include "KGenerics/Tree.h"
#include "KSerialization/BlockStream.h"
#include "QRVCollectionUtil/tests/XMLDocumentFixture.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace comments_test {
namespace {

constexpr HRESULT kSyntaxError = static_cast<HRESULT>(0x80043038);

void AddAll(CQRVComments& irList, std::initializer_list<const wchar_t*> iTexts) {
  for (const wchar_t* lpText : iTexts) ASSERT_EQ(irList.Add(lpText), S_OK);
}

TEST_F(CommentsTest, KeepsDistinctTextsSortedAndAnswersEachPositionCode) {
  CQRVComments& lList = Make()->Journal();
  AddAll(lList, {L"zeta", L"alpha", L"zeta", L"Alpha", L""});
  EXPECT_EQ(Texts(&lList), (std::vector<std::wstring>{L"", L"Alpha", L"alpha", L"zeta"}));

  struct Row {
    const char* mName;
    std::function<HRESULT(int, BSTR*)> mCall;
    HRESULT mOutside;
  };
  const Row kRows[] = {
      {"Item", [&](int i, BSTR* o) { return lList.Item(i, o); }, E_INVALIDARG},
      {"ItemNS", [&](int i, BSTR* o) { return lList.ItemNS(i, o); }, DISP_E_BADINDEX},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.mName);
    for (int lPosition : {0, -1, 5}) {
      BSTR lText = SysAllocString(L"x");
      BSTR lKept = lText;
      EXPECT_EQ(r.mCall(lPosition, &lText), r.mOutside);
      EXPECT_EQ(lText, nullptr);
      SysFreeString(lKept);
    }
    EXPECT_EQ(r.mCall(1, nullptr), E_POINTER);
    BSTR lText = nullptr;
    // An empty comment is an empty text, not a missing one.
    ASSERT_EQ(r.mCall(1, &lText), S_OK);
    EXPECT_NE(lText, nullptr);
    EXPECT_EQ(Text(lText), L"");
    SysFreeString(lText);
  }
  EXPECT_EQ(lList.Remove(0), E_INVALIDARG);
  EXPECT_EQ(lList.Remove(5), E_INVALIDARG);
  EXPECT_EQ(lList.RemoveNS(5), DISP_E_BADINDEX);
  EXPECT_EQ(lList.Remove(3), S_OK);
  EXPECT_EQ(Texts(&lList), (std::vector<std::wstring>{L"", L"Alpha", L"zeta"}));
  EXPECT_EQ(lList.Count(nullptr), E_POINTER);

  // The translated-comment operations are not the plain list's.
  IQRVMultilingualString* lpPublic = nullptr;
  ICQRVMultilingualString* lpInternal = nullptr;
  EXPECT_EQ(lList.MultilingualItem(1, &lpPublic), E_NOTIMPL);
  EXPECT_EQ(lList.MultilingualItem(1, &lpInternal), E_NOTIMPL);
  EXPECT_EQ(lList.AddMultilingualComment(&lpInternal), E_NOTIMPL);
  EXPECT_EQ(lList.InterfaceSupportsErrorInfo(IID_IQRVComments), S_OK);
  EXPECT_EQ(lList.InterfaceSupportsErrorInfo(IID_ICQRVComments), S_OK);
  EXPECT_EQ(lList.InterfaceSupportsErrorInfo(IID_IQRVStrings), S_FALSE);
}

TEST_F(CommentsTest, EveryChangeMarksTheObjectDirtyAndNothingElseDoes) {
  struct Row {
    const char* mName;
    std::function<HRESULT(CQRVComments&)> mCall;
    bool mDirty;
    std::vector<std::wstring> mAfter;
  };
  const Row kRows[] = {
      {"Add new", [](CQRVComments& l) { return l.Add(L"c"); }, true, {L"a", L"b", L"c"}},
      {"AddNS new", [](CQRVComments& l) { return l.AddNS(const_cast<BSTR>(L"c")); }, true, {L"a", L"b", L"c"}},
      {"Add present", [](CQRVComments& l) { return l.Add(L"a"); }, false, {L"a", L"b"}},
      {"Remove", [](CQRVComments& l) { return l.Remove(1); }, true, {L"b"}},
      {"RemoveNS", [](CQRVComments& l) { return l.RemoveNS(2); }, true, {L"a"}},
      // An emptied list would otherwise come back at the next load.
      {"ClearNS", [](CQRVComments& l) { return l.ClearNS(); }, true, {}},
      {"Item", [](CQRVComments& l) { CComBSTR s; return l.Item(1, &s); }, false, {L"a", L"b"}},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.mName);
    CommentsObject* lpObject = Make();
    AddAll(lpObject->Journal(), {L"b", L"a"});
    lpObject->MakeClean();
    EXPECT_EQ(r.mCall(lpObject->Journal()), S_OK);
    EXPECT_EQ(lpObject->IsDirty(), r.mDirty);
    EXPECT_EQ(Texts(&lpObject->Journal()), r.mAfter);
  }
  CommentsObject* lpEmpty = Make();
  EXPECT_EQ(lpEmpty->Journal().ClearNS(), S_OK);
  EXPECT_FALSE(lpEmpty->IsDirty());
}

TEST_F(CommentsTest, EnumeratorReadsTheListAsItGoesAndLetsItGo) {
  CQRVComments& lList = Make()->Journal();
  AddAll(lList, {L"b", L"d"});
  CComPtr<IUnknown> lUnknown;
  ASSERT_EQ(lList.get__NewEnum(&lUnknown), S_OK);
  CComPtr<IEnumVARIANT> lEnum;
  ASSERT_EQ(lUnknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&lEnum.p)), S_OK);
  ASSERT_EQ(lList.Add(L"c"), S_OK);
  std::vector<std::wstring> lSeen;
  VARIANT lItem;
  ULONG lFetched = 0;
  while (lEnum->Next(1, &lItem, &lFetched) == S_OK && lFetched == 1) {
    EXPECT_EQ(lItem.vt, VT_BSTR);
    lSeen.push_back(Text(lItem.bstrVal));
    VariantClear(&lItem);
  }
  EXPECT_EQ(lSeen, (std::vector<std::wstring>{L"b", L"c", L"d"}));
  EXPECT_EQ(lList.get__NewEnum(nullptr), E_POINTER);
}

// A heap list (no governor, no buffer) filled with the texts.
struct HeapList {
  explicit HeapList(std::initializer_list<const wchar_t*> iTexts) {
    for (const wchar_t* lp : iTexts) EXPECT_EQ(mList.Add(lp), S_OK);
  }
  CComSubjectObject<CQRVComments> mList{nullptr};
};

TEST_F(CommentsTest, BlockTreeAndMobileFormsRoundTrip) {
  HeapList lSource({L"b", L"a", L"c"});
  KSerialization::WriteBlockStream lWrite;
  lSource.mList.Write(lWrite, 0);
  StreamSize lSize;
  lSource.mList.Size(lSize, 0);
  EXPECT_EQ(lSize.mBlockCount, 1);
  EXPECT_EQ(lSize.mIntegerCount, 1);
  EXPECT_EQ(lSize.mStringCount, 3);
  std::vector<uint8_t> lBytes = lWrite.TakeBytes();

  // Read into a list that holds something else: it ends with exactly the three.
  CQRVComments& lTarget = Make()->Journal();
  AddAll(lTarget, {L"x", L"y", L"z", L"w"});
  KSerialization::ReadBlockStream lRead(lBytes.data(), lBytes.size());
  lTarget.Read(lRead, 0);
  EXPECT_EQ(Texts(&lTarget), (std::vector<std::wstring>{L"a", L"b", L"c"}));

  KGenerics::Map lRoot;
  lSource.mList.WriteTree(&lRoot, 3);
  KGenerics::Node* lpNode = lRoot.GetMember(3);
  ASSERT_NE(lpNode, nullptr);
  EXPECT_EQ(lpNode->GetSemanticTag(), 25344);
  HeapList lFromTree({L"old"});
  lFromTree.mList.ReadTree(static_cast<KGenerics::Map*>(lpNode));
  EXPECT_EQ(Texts(&lFromTree.mList), (std::vector<std::wstring>{L"a", L"b", L"c"}));

  // The comments are not part of the mobile form.
  KSerialization::WriteBlockStream lMobile;
  lSource.mList.WriteMobile(lMobile, nullptr, 0);
  std::vector<uint8_t> lMobileBytes = lMobile.TakeBytes();
  KSerialization::ReadBlockStream lMobileRead(lMobileBytes.data(), lMobileBytes.size());
  lFromTree.mList.ReadMobile(lMobileRead, nullptr, 0);
  EXPECT_EQ(Texts(&lFromTree.mList).size(), 3u);
}

TEST_F(CommentsTest, BrokenBlockStreamsThrowWithoutLeaking) {
  HeapList lSource({L"first", L"second"});
  KSerialization::WriteBlockStream lWrite;
  lSource.mList.Write(lWrite, 0);
  const std::vector<uint8_t> lBytes = lWrite.TakeBytes();
  // Every cut short of the whole.
  for (size_t lKeep = 0; lKeep < lBytes.size(); ++lKeep) {
    SCOPED_TRACE(lKeep);
    HeapList lTarget({L"kept"});
    KSerialization::ReadBlockStream lRead(lBytes.data(), lKeep);
    EXPECT_THROW(lTarget.mList.Read(lRead, 0), KSerialization::ReadStreamException);
  }
  // A count far beyond the bytes that follow.
  KSerialization::WriteBlockStream lHuge;
  lHuge.WriteBlockHeader(12161);
  lHuge << 0x7FFFFFFF << L"only";
  lHuge.FinishWriteBlock(12161);
  std::vector<uint8_t> lHugeBytes = lHuge.TakeBytes();
  HeapList lTarget({});
  KSerialization::ReadBlockStream lRead(lHugeBytes.data(), lHugeBytes.size());
  EXPECT_THROW(lTarget.mList.Read(lRead, 0), KSerialization::ReadStreamException);
  EXPECT_LE(Texts(&lTarget.mList).size(), 1u);
}

class CommentsXMLTest : public CommentsTest, protected qrv_xml_test::XMLDocumentFixture {
 protected:
  void SetUp() override {
    CommentsTest::SetUp();
    OpenXMLDocument();
  }
  void TearDown() override {
    CloseXMLDocument();
    CommentsTest::TearDown();
  }
  std::wstring Markup() {
    CComPtr<MSXML20::IXMLDOMNode> lNode;
    mNode->QueryInterface(QRV_IID_OF(MSXML20::IXMLDOMNode), reinterpret_cast<void**>(&lNode.p));
    CComBSTR lXml;
    lNode->get_xml(&lXml);
    return Text(lXml);
  }
};

TEST_F(CommentsXMLTest, LightXMLRoundTripsAndRejectsStrangeChildren) {
  HeapList lSource({L"b", L"a&<"});
  CComPtr<IDispatch> lElement;
  ASSERT_EQ(lSource.mList.WriteXML(mContext, mNode, nullptr, 0, L"cm", &lElement, false), S_OK);
  EXPECT_NE(lElement.p, nullptr);
  EXPECT_EQ(Markup(), L"<mi><cm><cmms><e>a&amp;&lt;</e><e>b</e></cmms></cm></mi>");

  HeapList lTarget({L"old"});
  ASSERT_EQ(lTarget.mList.ReadXML(mContext, mNode, nullptr, 0, L"cm", nullptr, false, true), S_OK);
  EXPECT_EQ(Texts(&lTarget.mList), (std::vector<std::wstring>{L"a&<", L"b"}));
  // No element of that name: nothing changes.
  ASSERT_EQ(lTarget.mList.ReadXML(mContext, mNode, nullptr, 0, L"none", nullptr, false, true), S_OK);
  EXPECT_EQ(Texts(&lTarget.mList).size(), 2u);
  EXPECT_EQ(lTarget.mList.ReadXML(nullptr, mNode, nullptr, 0, L"cm", nullptr, false, true), E_INVALIDARG);
  EXPECT_EQ(lSource.mList.WriteXML(mContext, nullptr, nullptr, 0, L"cm", nullptr, false), E_INVALIDARG);

  // An empty list writes the bare element.
  HeapList lEmpty({});
  ASSERT_EQ(lEmpty.mList.WriteXML(mContext, mNode, nullptr, 0, L"em", nullptr, false), S_OK);
  EXPECT_NE(Markup().find(L"<em/>"), std::wstring::npos);

  // A child not named "e" ends the read; what came before stays.
  CComPtr<IDispatch> lBad, lList, lItem;
  ASSERT_EQ(mContext->CreateChildElement(mNode, L"bad", &lBad), S_OK);
  ASSERT_EQ(mContext->CreateChildElement(lBad, L"cmms", &lList), S_OK);
  ASSERT_EQ(mContext->AddChildWithValue(lList, L"e", CComVariant(L"kept"), nullptr), S_OK);
  ASSERT_EQ(mContext->AddChildWithValue(lList, L"x", CComVariant(L"odd"), nullptr), S_OK);
  EXPECT_EQ(lTarget.mList.ReadXML(mContext, mNode, nullptr, 0, L"bad", nullptr, false, true), kSyntaxError);
  EXPECT_EQ(Texts(&lTarget.mList), (std::vector<std::wstring>{L"kept"}));
}

TEST_F(CommentsXMLTest, InstanceXMLAndJSONForms) {
  HeapList lEmpty({});
  ASSERT_EQ(lEmpty.mList.WriteToXML(mContext, mNode, L"comments"), S_OK);
  EXPECT_EQ(Markup(), L"<mi/>");
  HeapList lSource({L"b", L"a"});
  ASSERT_EQ(lSource.mList.WriteToXML(mContext, mNode, L"comments"), S_OK);
  EXPECT_EQ(Markup(), L"<mi><comments><comment>a</comment><comment>b</comment></comments></mi>");

  struct Row {
    const wchar_t* mName;
    bool mFirst;
    const wchar_t* mExpected;
  };
  const Row kRows[] = {{L"c", true, L"\"c\":{\"cmms\":[\"a\",\"b\"]}"},
                       {nullptr, false, L",{\"cmms\":[\"a\",\"b\"]}"}};
  for (const Row& r : kRows) {
    KBase::String lText;
    lSource.mList.WriteJSON(lText, nullptr, 0, r.mName, r.mFirst, true);
    EXPECT_EQ(std::wstring(lText.c_str()), r.mExpected);
  }
  KBase::String lEmptyText;
  lEmpty.mList.WriteJSON(lEmptyText, nullptr, 0, nullptr, true, false);
  EXPECT_EQ(std::wstring(lEmptyText.c_str()), L"{\"cmms\":[]}");
}

TEST_F(CommentsTest, PopulateCopiesFromAnotherListAndRefusesWhatIsNone) {
  CommentsObject* lpSource = Make();
  CommentsObject* lpTarget = Make();
  AddAll(lpSource->Journal(), {L"two", L"one"});
  AddAll(lpTarget->Journal(), {L"stale"});
  ASSERT_EQ(lpTarget->Journal().Populate(static_cast<IQRVComments*>(&lpSource->Journal())), S_OK);
  EXPECT_EQ(Texts(&lpTarget->Journal()), (std::vector<std::wstring>{L"one", L"two"}));
  EXPECT_EQ(Texts(&lpSource->Journal()), (std::vector<std::wstring>{L"one", L"two"}));
  EXPECT_EQ(lpTarget->Journal().Populate(static_cast<ICQRVComments*>(nullptr)), E_INVALIDARG);
  EXPECT_EQ(lpTarget->Journal().Populate(static_cast<IQRVComments*>(nullptr)), E_INVALIDARG);
}

}  // namespace
}  // namespace comments_test
