#include <string>
#include <vector>

#include "CollectionFixture.h"
#include "KSerialization/BlockStreamFaces.h"
#include "LeanHolders/LeanUniversalVisitor.h"
#include "LeanHolders/PopulationContext.h"
#include "QRVCollectionUtil/QRVStrings.h"
#include "QRVIncludes/ICQRVBlockStream.h"
#include "QRVSerialize/QRVBlockArchive.h"
#include "QRVSerialize/StreamSize.h"

namespace collectionutil_test {
namespace {

using Strings = std::vector<std::wstring>;

class StringsTest : public CollectionTest {
 protected:
  CQRVStrings* Filled(const Strings& irValues) {
    CQRVStrings* lpList = Make<CQRVStrings>();
    for (const std::wstring& lr : irValues) EXPECT_EQ(lpList->AddNS(CComBSTR(lr.c_str())), S_OK);
    CleanState();
    return lpList;
  }
  std::vector<uint8_t> WriteArchive(CQRVStrings* ipList) {
    CComPtr<ICQRVWriteBlockStream> lStream;
    EXPECT_EQ(KSerialization::CreateWriteBlockStream(&lStream), S_OK);
    CQRVWriteBlockArchive lArchive;
    lArchive.SetStream(lStream);
    EXPECT_EQ(ipList->WriteDefnToArchive(&lArchive), S_OK);
    KSerialization::WriteBlockStream* lpBytes = nullptr;
    EXPECT_EQ(lStream->GetStream(&lpBytes), S_OK);
    return lpBytes->TakeBytes();
  }
  HRESULT ReadArchive(CQRVStrings* ipList, const std::vector<uint8_t>& irBytes) {
    CComPtr<ICQRVReadBlockStream> lStream;
    EXPECT_EQ(KSerialization::CreateReadBlockStream(std::vector<uint8_t>(irBytes), &lStream), S_OK);
    CQRVReadBlockArchive lArchive;
    lArchive.SetStream(lStream);
    return ipList->ReadDefnFromArchive(&lArchive);
  }
};

TEST_F(StringsTest, AddKeepsOrderDuplicatesAndEmptyItems) {
  CQRVStrings* lpList = Make<CQRVStrings>();
  CleanState();
  EXPECT_EQ(lpList->Add(CComBSTR(L"a")), S_OK);
  EXPECT_TRUE(IsDirty());
  EXPECT_EQ(lpList->Add(nullptr), S_OK);
  EXPECT_EQ(lpList->AddNS(CComBSTR(L"a")), S_OK);
  EXPECT_EQ(Texts(lpList), (Strings{L"a", L"", L"a"}));
  // The empty item goes out as a null text.
  BSTR lValue = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(lpList->Item(2, &lValue), S_OK);
  EXPECT_EQ(lValue, nullptr);
}

TEST_F(StringsTest, PositionsOutsideTheListAreReportedOutOfRange) {
  struct Case {
    int mPosition;
    HRESULT mExpected;
  };
  const Case kCases[] = {{-1, kIndexOutOfRange}, {0, kIndexOutOfRange}, {1, S_OK}, {3, S_OK}, {4, kIndexOutOfRange}};
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mPosition);
    CQRVStrings* lpList = Filled({L"a", L"b", L"c"});
    LogSink lErrors("Error");
    CComBSTR lValue;
    EXPECT_EQ(lpList->Item(lCase.mPosition, &lValue), lCase.mExpected);
    CComBSTR lValueNS;
    EXPECT_EQ(lpList->ItemNS(lCase.mPosition, &lValueNS), lCase.mExpected);
    EXPECT_EQ(lpList->RemoveNS(lCase.mPosition), lCase.mExpected);
    const std::vector<HRESULT> lReported =
        lCase.mExpected == S_OK ? std::vector<HRESULT>{} : std::vector<HRESULT>(3, kIndexOutOfRange);
    EXPECT_EQ(lErrors.mCodes, lReported);
    EXPECT_EQ(IsDirty(), lCase.mExpected == S_OK);
    int lCount = 0;
    ASSERT_EQ(lpList->Count(&lCount), S_OK);
    EXPECT_EQ(lCount, lCase.mExpected == S_OK ? 2 : 3);
  }
}

TEST_F(StringsTest, RemoveMovesLaterItemsUpAndClearEmpties) {
  CQRVStrings* lpList = Filled({L"a", L"b", L"c"});
  EXPECT_EQ(lpList->Remove(1), S_OK);
  EXPECT_EQ(Texts(lpList), (Strings{L"b", L"c"}));
  EXPECT_TRUE(IsDirty());
  CleanState();
  EXPECT_EQ(lpList->Clear(), S_OK);
  EXPECT_EQ(Texts(lpList), Strings{});
  EXPECT_TRUE(IsDirty());
}

TEST_F(StringsTest, PublicChangesNeedWriteAccessAndTheTwinsDoNot) {
  CQRVStrings* lpList = Filled({L"a"});
  State()->mAccessAnswer = E_ACCESSDENIED;
  EXPECT_EQ(lpList->Add(CComBSTR(L"b")), E_ACCESSDENIED);
  EXPECT_EQ(lpList->Remove(1), E_ACCESSDENIED);
  EXPECT_EQ(lpList->Clear(), E_ACCESSDENIED);
  EXPECT_EQ(State()->mRightsAsked, kWrite);
  EXPECT_EQ(Texts(lpList), (Strings{L"a"}));
  EXPECT_FALSE(IsDirty());
  EXPECT_EQ(lpList->AddNS(CComBSTR(L"b")), S_OK);
  EXPECT_EQ(lpList->RemoveNS(1), S_OK);
  EXPECT_EQ(Texts(lpList), (Strings{L"b"}));
}

TEST_F(StringsTest, ADeletedListRefusesEverythingButReserve) {
  CQRVStrings* lpList = Filled({L"a"});
  lpList->SetDeleted();
  LogSink lErrors("Error");
  int lCount = 0;
  CComBSTR lValue;
  EXPECT_EQ(lpList->Count(&lCount), kObjectDeleted);
  EXPECT_EQ(lpList->Item(1, &lValue), kObjectDeleted);
  EXPECT_EQ(lpList->AddNS(CComBSTR(L"b")), kObjectDeleted);
  EXPECT_EQ(lpList->RemoveNS(1), kObjectDeleted);
  EXPECT_EQ(lpList->ClearNS(), kObjectDeleted);
  EXPECT_EQ(lpList->ReserveNS(10), S_OK);
  EXPECT_EQ(lErrors.mCodes, std::vector<HRESULT>(5, kObjectDeleted));
  EXPECT_EQ(lpList->Count(nullptr), E_POINTER);
  EXPECT_EQ(lpList->InterfaceSupportsErrorInfo(IID_IQRVStrings), S_OK);
  EXPECT_EQ(lpList->InterfaceSupportsErrorInfo(IID_ICQRVStrings), S_OK);
  EXPECT_EQ(lpList->InterfaceSupportsErrorInfo(IID_IQRVStrings2), S_FALSE);
}

TEST_F(StringsTest, BlockStreamRoundTripReplacesTheItemsOnTheHeapAndInTheBuffer) {
  CQRVStrings* lpSource = Filled({L"a", L"", L"b"});
  const std::vector<uint8_t> lBytes = Bytes([&](auto& irStream) { lpSource->Write(irStream, EnumQRVSourceFlags{}); });
  // The layout: block 12161 holding the count, then the strings in order.
  KSerialization::ReadBlockStream lLayout(lBytes.data(), lBytes.size());
  EXPECT_EQ(lLayout.ReadBlockHeader(), 12161);
  int lCount = 0;
  std::wstring lFirst;
  lLayout >> lCount >> lFirst;
  EXPECT_EQ(lCount, 3);
  EXPECT_EQ(lFirst, L"a");

  StreamSize lSize;
  lpSource->Size(lSize, EnumQRVSourceFlags{});
  EXPECT_EQ(lSize.mIntegerCount, 1);
  EXPECT_EQ(lSize.mBlockCount, 1);
  EXPECT_EQ(lSize.mStringCount, 3);
  EXPECT_EQ(lSize.mStringLength, 2);

  for (CQRVStrings* lpTarget : {Filled({L"1", L"2", L"3", L"4", L"5"}), MakeOnHeap<CQRVStrings>()}) {
    if (lpTarget->GetGovernor() == nullptr) lpTarget->AddNS(CComBSTR(L"old"));
    KSerialization::ReadBlockStream lStream(lBytes.data(), lBytes.size());
    lpTarget->Read(lStream, EnumQRVSourceFlags{});
    EXPECT_EQ(Texts(lpTarget), (Strings{L"a", L"", L"b"}));
    EXPECT_FALSE(lStream.MoreDataInBlock());
  }
  EXPECT_FALSE(IsDirty());
}

TEST_F(StringsTest, MobileFormIsAnEmptyBlockAndReadingItChangesNothing) {
  CQRVStrings* lpList = Filled({L"a", L"b"});
  const std::vector<uint8_t> lBytes =
      Bytes([&](auto& irStream) { lpList->WriteMobile(irStream, nullptr, EnumQRVSourceFlags{}); });
  EXPECT_EQ(lBytes, Bytes([](auto& irStream) {
              irStream.WriteBlockHeader(12161);
              irStream.FinishWriteBlock(12161);
            }));
  KSerialization::ReadBlockStream lStream(lBytes.data(), lBytes.size());
  lpList->ReadMobile(lStream, nullptr, EnumQRVSourceFlags{});
  EXPECT_EQ(Texts(lpList), (Strings{L"a", L"b"}));
}

TEST_F(StringsTest, ArchiveRoundTripAndAMissingBlockReadsAsEmpty) {
  const std::vector<uint8_t> lBytes = WriteArchive(Filled({L"x", L"", L"y"}));
  CQRVStrings* lpTarget = Filled({L"old"});
  ASSERT_EQ(ReadArchive(lpTarget, lBytes), S_OK);
  EXPECT_EQ(Texts(lpTarget), (Strings{L"x", L"", L"y"}));
  EXPECT_FALSE(IsDirty());

  // An archive holding another block: the list ends empty.
  CComPtr<ICQRVWriteBlockStream> lStream;
  ASSERT_EQ(KSerialization::CreateWriteBlockStream(&lStream), S_OK);
  CQRVWriteBlockArchive lArchive;
  lArchive.SetStream(lStream);
  ASSERT_EQ(lArchive.WriteStartBlock(653), S_OK);
  ASSERT_EQ(lArchive.WriteLong(1), S_OK);
  ASSERT_EQ(lArchive.WriteEndBlock(), S_OK);
  KSerialization::WriteBlockStream* lpOther = nullptr;
  ASSERT_EQ(lStream->GetStream(&lpOther), S_OK);
  EXPECT_EQ(ReadArchive(lpTarget, lpOther->TakeBytes()), S_OK);
  EXPECT_EQ(Texts(lpTarget), Strings{});

  // Every truncation fails without a crash or a leak.
  for (std::size_t lLength = 1; lLength < lBytes.size(); ++lLength) {
    CQRVStrings* lpCut = MakeOnHeap<CQRVStrings>();
    EXPECT_TRUE(FAILED(ReadArchive(lpCut, std::vector<uint8_t>(lBytes.begin(), lBytes.begin() + lLength))))
        << lLength;
  }
}

TEST_F(StringsTest, XMLRoundTripAndAnEmptyListWritesTheBareElement) {
  CQRVStrings* lpList = Filled({L"a<b", L""});
  IDispatch* lpNode = XMLNode();
  CComPtr<IDispatch> lElement;
  ASSERT_EQ(lpList->WriteXML(mContext, lpNode, nullptr, EnumQRVXMLFlags{}, L"cols", &lElement, false), S_OK);
  EXPECT_EQ(XMLOf(lpNode), L"<mi><cols><str><e v=\"a&lt;b\"/><e v=\"\"/></str></cols></mi>");
  EXPECT_EQ(XMLOf(lElement), L"<cols><str><e v=\"a&lt;b\"/><e v=\"\"/></str></cols>");

  CQRVStrings* lpTarget = Filled({L"old"});
  ASSERT_EQ(lpTarget->ReadXML(mContext, lpNode, nullptr, EnumQRVXMLFlags{}, L"cols", nullptr, false, true), S_OK);
  EXPECT_EQ(Texts(lpTarget), (Strings{L"a<b", L""}));

  CQRVStrings* lpEmpty = Make<CQRVStrings>();
  lpNode = XMLNode();
  ASSERT_EQ(lpEmpty->WriteXML(mContext, lpNode, nullptr, EnumQRVXMLFlags{}, L"cols", nullptr, false), S_OK);
  EXPECT_EQ(XMLOf(lpNode), L"<mi><cols/></mi>");
  ASSERT_EQ(lpTarget->ReadXML(mContext, lpNode, nullptr, EnumQRVXMLFlags{}, L"cols", nullptr, false, true), S_OK);
  EXPECT_EQ(Texts(lpTarget), (Strings{L"a<b", L""}));
}

TEST_F(StringsTest, XMLReaderAnswersItsArgumentErrors) {
  CQRVStrings* lpList = Filled({L"a"});
  IDispatch* lpNode = XMLNode();
  EXPECT_EQ(lpList->WriteXML(nullptr, lpNode, nullptr, EnumQRVXMLFlags{}, L"t", nullptr, false), E_INVALIDARG);
  EXPECT_EQ(lpList->ReadXML(mContext, nullptr, nullptr, EnumQRVXMLFlags{}, L"t", nullptr, false, true), E_INVALIDARG);
  EXPECT_EQ(lpList->ReadXML(mContext, mContext, nullptr, EnumQRVXMLFlags{}, L"t", nullptr, false, true),
            E_NOINTERFACE);
  // Entries of any name, one without a value: all are read.
  lpNode = LoadXML(L"<t><str><e v=\"p\"/><x/><e v=\"q\"/></str></t>");
  ASSERT_EQ(lpList->ReadXML(mContext, lpNode, nullptr, EnumQRVXMLFlags{}, L"t", nullptr, false, false), S_OK);
  EXPECT_EQ(Texts(lpList), (Strings{L"p", L"", L"q"}));
}

TEST_F(StringsTest, JSONNamesTheArrayStr) {
  CQRVStrings* lpList = Filled({L"a", L"b\"c"});
  KBase::String lText = L"{\"x\":1";
  lpList->WriteJSON(lText, nullptr, EnumQRVXMLFlags{}, L"n", false, false);
  EXPECT_EQ(std::wstring(lText.c_str()), L"{\"x\":1,\"n\":{\"str\":[\"a\",\"b\\\"c\"]}");
  KBase::String lEmpty;
  Make<CQRVStrings>()->WriteJSON(lEmpty, nullptr, EnumQRVXMLFlags{}, nullptr, true, true);
  EXPECT_EQ(std::wstring(lEmpty.c_str()), L"{\"str\":[]}");
}

TEST_F(StringsTest, PopulateCopiesAndACopyFromItselfKeepsTheItems) {
  CQRVStrings* lpSource = Filled({L"a", L"b"});
  CQRVStrings* lpTarget = Filled({L"x", L"y", L"z"});
  PopulationContext lContext(nullptr, 0, 0, QrvPopulationEmbed, QrvPopulationDoNotCopy, nullptr);
  HRESULT lResult = S_OK;
  lpTarget->Populate(lResult, lContext, lpSource);
  EXPECT_EQ(Texts(lpTarget), (Strings{L"a", L"b"}));
  lpSource->Populate(lResult, lContext, lpSource);
  EXPECT_EQ(Texts(lpSource), (Strings{L"a", L"b"}));
  EXPECT_EQ(lResult, S_OK);
  EXPECT_FALSE(IsDirty());
  // The managed form finds the source list through its governor face.
  CQRVStrings* lpManaged = Filled({L"z"});
  EXPECT_EQ(lpManaged->ManagedPopulate(static_cast<IQRVStrings2*>(lpSource), 0), S_OK);
  EXPECT_EQ(Texts(lpManaged), (Strings{L"a", L"b"}));
}

// Answers a fixed code at the start of each structure, noting the tags.
class StructureVisitor : public LeanUniversalVisitor {
 public:
  explicit StructureVisitor(VisitCode iBegin) : mBegin(iBegin) {}
  VisitCode BeginVisitStructure(int, KHolder::Context*, KGenerics::SemanticTag iTag) override {
    mTags.push_back(iTag);
    return mBegin;
  }
  VisitCode EndVisitStructure(int, KHolder::Context*, KGenerics::SemanticTag) override {
    ++mEnds;
    return VISIT_CHANGE;
  }
  VisitCode mBegin;
  std::vector<int> mTags;
  int mEnds = 0;
};

TEST_F(StringsTest, VisitAllOpensOneStructure) {
  CQRVStrings* lpList = Filled({L"a"});
  struct Case {
    VisitCode mBegin;
    VisitCode mResult;
    int mEnds;
  };
  const Case kCases[] = {{VISIT_CONTINUE, VISIT_CHANGE, 1}, {VISIT_PRUNE, VISIT_CONTINUE, 0}, {VISIT_ABORT, VISIT_ABORT, 0}};
  for (const Case& lCase : kCases) {
    StructureVisitor lVisitor(lCase.mBegin);
    EXPECT_EQ(lpList->VisitAll(lVisitor, 0), lCase.mResult);
    EXPECT_EQ(lVisitor.mTags, std::vector<int>{TAG_STRUCTURE_STRINGS});
    EXPECT_EQ(lVisitor.mEnds, lCase.mEnds);
  }
}

}  // namespace
}  // namespace collectionutil_test
