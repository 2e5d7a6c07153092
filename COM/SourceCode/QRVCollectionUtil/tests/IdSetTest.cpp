#include <string>
#include <vector>

#include "CollectionFixture.h"
#include "KBase/Conversions.h"
#include "KGenerics/Tree.h"
#include "LeanHolders/PopulationContext.h"
#include "QRVCollectionUtil/QRVIdSet.h"
#include "QRVCollectionUtil/QRVStringSet.h"
#include "QRVSerialize/StreamSize.h"

namespace collectionutil_test {
namespace {

using Strings = std::vector<std::wstring>;
using Ids = std::vector<GUID>;

GUID Id(uint32_t iData1, uint16_t iData2 = 0, uint16_t iData3 = 0, std::initializer_list<uint8_t> iData4 = {}) {
  GUID lID{iData1, iData2, iData3, {0}};
  int i = 0;
  for (uint8_t lByte : iData4) lID.Data4[i++] = lByte;
  return lID;
}

std::wstring Text(const GUID& irID) { return KBase::Guid2String(irID).c_str(); }

class IdSetTest : public CollectionTest {
 protected:
  CQRVIdSet* Filled(const Ids& irIds) {
    CQRVIdSet* lpSet = Make<CQRVIdSet>();
    for (const GUID& lr : irIds) EXPECT_EQ(lpSet->AddNS(&lr), S_OK);
    CleanState();
    return lpSet;
  }
  static Ids Members(CQRVIdSet* ipSet) {
    Ids lIds;
    int lCount = 0;
    EXPECT_EQ(ipSet->CountNS(&lCount), S_OK);
    for (int i = 1; i <= lCount; ++i) {
      GUID lID{};
      EXPECT_EQ(ipSet->ItemNS(i, &lID), S_OK);
      lIds.push_back(lID);
    }
    return lIds;
  }
};

TEST_F(IdSetTest, IdsSortAsFourLittleEndianWords) {
  struct Case {
    const char* mName;
    GUID mFirst;
    GUID mSecond;
  };
  const Case kCases[] = {
      {"data1 decides", Id(1, 0xFFFF, 0xFFFF), Id(2)},
      {"data3 weighs more than data2", Id(5, 0xFFFF, 0), Id(5, 0, 1)},
      {"data4[3] is the high byte of word 3", Id(5, 0, 0, {1, 0, 0, 0}), Id(5, 0, 0, {0, 0, 0, 1})},
      {"data4[7] is the high byte of word 4", Id(5, 0, 0, {0, 0, 0, 0, 9, 0, 0, 0}),
       Id(5, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1})},
      {"the null id sorts first", GUID{}, Id(0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1})},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    EXPECT_EQ(Members(Filled({lCase.mSecond, lCase.mFirst, lCase.mSecond})), (Ids{lCase.mFirst, lCase.mSecond}));
  }
}

TEST_F(IdSetTest, EveryChangeMarksDirtyEvenWhenNothingChanges) {
  const GUID lA = Id(1), lB = Id(2), lAbsent = Id(3);
  CQRVIdSet* lpSet = Filled({lA});
  struct Step {
    const char* mName;
    std::function<HRESULT()> mCall;
    Ids mAfter;
  };
  const Step kSteps[] = {
      {"add present", [&] { return lpSet->Add(CComBSTR(Text(lA).c_str())); }, {lA}},
      {"add new", [&] { return lpSet->Add(CComBSTR(Text(lB).c_str())); }, {lA, lB}},
      {"remove absent", [&] { return lpSet->RemoveNS(&lAbsent); }, {lA, lB}},
      {"remove present", [&] { return lpSet->Remove(CComBSTR(Text(lA).c_str())); }, {lB}},
      {"clear", [&] { return lpSet->Clear(); }, {}},
  };
  for (const Step& lStep : kSteps) {
    SCOPED_TRACE(lStep.mName);
    CleanState();
    EXPECT_EQ(lStep.mCall(), S_OK);
    EXPECT_TRUE(IsDirty());
    EXPECT_EQ(Members(lpSet), lStep.mAfter);
  }
}

TEST_F(IdSetTest, TextsThatAreNoIdsAreRefusedAfterTheAccessCheck) {
  CQRVIdSet* lpSet = Filled({Id(1)});
  for (const wchar_t* lpText : {L"", L"not an id", L"{00000001-0000-0000-0000-00000000000}"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(lpText)));
    EXPECT_EQ(lpSet->Add(CComBSTR(lpText)), E_INVALIDARG);
    EXPECT_EQ(lpSet->Remove(CComBSTR(lpText)), E_INVALIDARG);
  }
  EXPECT_EQ(lpSet->Add(nullptr), E_INVALIDARG);
  EXPECT_EQ(Members(lpSet), (Ids{Id(1)}));
  EXPECT_FALSE(IsDirty());
  State()->mAccessAnswer = E_ACCESSDENIED;
  EXPECT_EQ(lpSet->Add(CComBSTR(L"not an id")), E_ACCESSDENIED);
  EXPECT_EQ(lpSet->Item(1, nullptr), E_ACCESSDENIED);
  EXPECT_EQ(State()->mRightsAsked, kRead | kWrite);
  EXPECT_EQ(lpSet->AddNS(nullptr), E_POINTER);
  EXPECT_EQ(lpSet->InterfaceSupportsErrorInfo(IID_ICQRVIdSet), S_OK);
  EXPECT_EQ(lpSet->InterfaceSupportsErrorInfo(IID_ICQRVStringSet), S_FALSE);
}

TEST_F(IdSetTest, PositionsAnswerTheIdOrBadIndex) {
  const GUID lA = Id(1), lB = Id(2);
  struct Case {
    Ids mMembers;
    int mPosition;
    HRESULT mExpected;
  };
  const Case kCases[] = {{{lA, lB}, 0, DISP_E_BADINDEX}, {{lA, lB}, 3, DISP_E_BADINDEX},
                         {{}, 1, DISP_E_BADINDEX}, {{lA, lB}, 2, S_OK}, {{GUID{}, lA}, 1, S_OK}};
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mPosition);
    CQRVIdSet* lpSet = Filled(lCase.mMembers);
    LogSink lErrors("Error");
    BSTR lText = nullptr;
    EXPECT_EQ(lpSet->Item(lCase.mPosition, &lText), lCase.mExpected);
    GUID lID = Id(99);
    EXPECT_EQ(lpSet->ItemNS(lCase.mPosition, &lID), lCase.mExpected);
    if (lCase.mExpected == S_OK) {
      const GUID& lrExpected = lCase.mMembers[static_cast<std::size_t>(lCase.mPosition - 1)];
      EXPECT_EQ(lID, lrExpected);
      ASSERT_NE(lText, nullptr);
      EXPECT_EQ(std::wstring(lText), Text(lrExpected));
    } else {
      EXPECT_EQ(lText, nullptr);
      EXPECT_EQ(lID, GUID{});
    }
    SysFreeString(lText);
    EXPECT_TRUE(lErrors.mCodes.empty());
  }
}

TEST_F(IdSetTest, EnumeratorHandsOutTextsOfASnapshot) {
  CQRVIdSet* lpSet = Filled({Id(2), Id(1)});
  CComPtr<IUnknown> lEnum;
  ASSERT_EQ(lpSet->get__NewEnum(&lEnum), S_OK);
  ASSERT_EQ(lpSet->ClearNS(), S_OK);
  EXPECT_EQ(Enumerate(lEnum), (Strings{Text(Id(1)), Text(Id(2))}));
}

TEST_F(IdSetTest, BlockStreamRoundTripCollapsesDuplicatesAndCountsSizes) {
  const std::vector<uint8_t> lBytes = Bytes([](auto& irStream) {
    irStream.WriteBlockHeader(12161);
    irStream << 3 << Id(7) << Id(5) << Id(7);
    irStream.FinishWriteBlock(12161);
  });
  for (CQRVIdSet* lpSet : {Filled({Id(1)}), MakeOnHeap<CQRVIdSet>()}) {
    KSerialization::ReadBlockStream lStream(lBytes.data(), lBytes.size());
    lpSet->Read(lStream, EnumQRVSourceFlags{});
    EXPECT_EQ(Members(lpSet), (Ids{Id(5), Id(7)}));
    const std::vector<uint8_t> lAgain = Bytes([&](auto& irStream) { lpSet->Write(irStream, EnumQRVSourceFlags{}); });
    CQRVIdSet* lpCopy = MakeOnHeap<CQRVIdSet>();
    KSerialization::ReadBlockStream lCopyStream(lAgain.data(), lAgain.size());
    lpCopy->Read(lCopyStream, EnumQRVSourceFlags{});
    EXPECT_EQ(Members(lpCopy), (Ids{Id(5), Id(7)}));
  }
  StreamSize lSize;
  Filled({Id(1), Id(2), Id(3)})->Size(lSize, EnumQRVSourceFlags{});
  EXPECT_EQ(lSize.mIntegerCount, 1);
  EXPECT_EQ(lSize.mBlockCount, 1);
  EXPECT_EQ(lSize.mGUIDCount, 3);
  EXPECT_FALSE(IsDirty());
}

TEST_F(IdSetTest, TreeFormIsAnEmptyStructure) {
  CQRVIdSet* lpSet = Filled({Id(1), Id(2)});
  KGenerics::Map lRoot(KGenerics::NODE_VECTOR);
  lpSet->WriteTree(&lRoot, 4);
  auto* lpStructure = static_cast<KGenerics::Map*>(lRoot.GetMember(4));
  ASSERT_NE(lpStructure, nullptr);
  EXPECT_EQ(lpStructure->GetSemanticTag(), TAG_STRUCTURE_ID_SET);
  EXPECT_EQ(lpStructure->Count(), 0u);
  lpSet->ReadTree(lpStructure);
  EXPECT_EQ(Members(lpSet), (Ids{Id(1), Id(2)}));
}

TEST_F(IdSetTest, XMLReaderAddsToTheMembersAndStopsAtTheFirstBadEntry) {
  CQRVIdSet* lpSource = Filled({Id(2), Id(1)});
  IDispatch* lpNode = XMLNode();
  ASSERT_EQ(lpSource->WriteXML(mContext, lpNode, nullptr, EnumQRVXMLFlags{}, L"s", nullptr, false), S_OK);
  EXPECT_EQ(XMLOf(lpNode), L"<mi><s><ids><e>" + Text(Id(1)) + L"</e><e>" + Text(Id(2)) + L"</e></ids></s></mi>");
  CQRVIdSet* lpTarget = Filled({Id(9)});
  ASSERT_EQ(lpTarget->ReadXML(mContext, lpNode, nullptr, EnumQRVXMLFlags{}, L"s", nullptr, false, true), S_OK);
  EXPECT_EQ(Members(lpTarget), (Ids{Id(1), Id(2), Id(9)}));
  EXPECT_FALSE(IsDirty());

  const std::wstring lOne = L"<e>" + Text(Id(1)) + L"</e>";
  struct Case {
    std::wstring mXML;
    HRESULT mExpected;
    Ids mMembers;
  };
  const Case kCases[] = {
      {L"<s><ids>" + lOne + L"<x>" + Text(Id(2)) + L"</x></ids></s>", kXMLSyntax, {Id(1), Id(9)}},
      {L"<s><ids>" + lOne + L"<e>nope</e></ids></s>", E_INVALIDARG, {Id(1), Id(9)}},
      {L"<s><ids>" + lOne + L"text</ids></s>", E_NOINTERFACE, {Id(1), Id(9)}},
      {L"<s/>", S_OK, {Id(9)}},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(testing::PrintToString(lCase.mXML));
    CQRVIdSet* lpSet = Filled({Id(9)});
    lpNode = LoadXML(lCase.mXML.c_str());
    CComPtr<IDispatch> lElement;
    EXPECT_EQ(lpSet->ReadXML(mContext, lpNode, nullptr, EnumQRVXMLFlags{}, L"s", &lElement, false, false),
              lCase.mExpected);
    EXPECT_EQ(Members(lpSet), lCase.mMembers);
    EXPECT_EQ(lElement != nullptr, SUCCEEDED(lCase.mExpected));
  }
}

TEST_F(IdSetTest, BaseFormsOfAnEmptyAndAFullSet) {
  IDispatch* lpNode = XMLNode();
  ASSERT_EQ(Make<CQRVIdSet>()->WriteXML(mContext, lpNode, nullptr, EnumQRVXMLFlags{}, L"s", nullptr, true),
            S_OK);
  EXPECT_EQ(XMLOf(lpNode), L"<mi/>");
  CQRVIdSet* lpSet = Filled({Id(1)});
  KBase::String lText;
  lpSet->WriteJSON(lText, nullptr, EnumQRVXMLFlags{}, L"n", false, true);
  EXPECT_EQ(std::wstring(lText.c_str()), L",\"n\":\"ids\":[\"" + Text(Id(1)) + L"\"]");
  KBase::String lFull;
  lpSet->WriteJSON(lFull, nullptr, EnumQRVXMLFlags{}, nullptr, true, false);
  EXPECT_EQ(std::wstring(lFull.c_str()), L"{\"ids\":[\"" + Text(Id(1)) + L"\"]}");
}

TEST_F(IdSetTest, PopulateCopiesTheIdsUnmapped) {
  CQRVIdSet* lpSource = Filled({Id(1), Id(2)});
  CQRVIdSet* lpTarget = MakeOnHeap<CQRVIdSet>();
  const GUID lOld = Id(3);
  lpTarget->AddNS(&lOld);
  PopulationContext lContext(nullptr, 0, 0, QrvPopulationEmbed, QrvPopulationDoNotCopy, nullptr);
  HRESULT lResult = S_OK;
  lpTarget->Populate(lResult, lContext, lpSource);
  EXPECT_EQ(Members(lpTarget), (Ids{Id(1), Id(2)}));
  EXPECT_EQ(lResult, S_OK);
  CQRVIdSet* lpManaged = Filled({Id(3)});
  EXPECT_EQ(lpManaged->ManagedPopulate(static_cast<ICQRVIdSet*>(lpSource), 0), S_OK);
  EXPECT_EQ(Members(lpManaged), (Ids{Id(1), Id(2)}));
  // Another kind of part is refused.
  CQRVStringSet* lpOther = Make<CQRVStringSet>();
  EXPECT_EQ(lpManaged->ManagedPopulate(static_cast<ICQRVStringSet*>(lpOther), 0), E_NOINTERFACE);
  EXPECT_EQ(Members(lpManaged), (Ids{Id(1), Id(2)}));
}

}  // namespace
}  // namespace collectionutil_test
