#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KBase/Conversions.h"
#include "LeanHolders/LeanReferenceVisitor.h"
#include "LeanHolders/PopulationContext.h"
#include "QRVCollectionUtil/tests/CodeCollectionFixture.h"
#include "QRVUnitIDCollection/UnitIDCollection.h"

namespace code_collection_test {
namespace {

typedef std::pair<int, GUID> Pair;

GUID ID(unsigned iValue) { return GUID{iValue, 0x5A1D, 0x11F0, {0x9C, 0, 0, 0, 0, 0, 0, 0x17}}; }
const EnumQRVObjectType kMetric = static_cast<EnumQRVObjectType>(4);
const EnumQRVObjectType kAttribute = static_cast<EnumQRVObjectType>(12);

std::vector<Pair> Pairs(CQRVUnitIDCollection* ipUnits) {
  std::vector<Pair> lPairs;
  for (const CQRVTypeIDPair* lp : ipUnits->mCollection) lPairs.emplace_back(lp->mType, lp->mID.mValue);
  return lPairs;
}

CQRVUnitIDCollection* Filled(CQRVUnitIDCollection* ipUnits, std::vector<Pair> iPairs) {
  for (Pair& lr : iPairs) EXPECT_EQ(ipUnits->Add(static_cast<EnumQRVObjectType>(lr.first), &lr.second), S_OK);
  return ipUnits;
}

class UnitIDCollectionTest : public CodeCollectionTest {
 protected:
  CQRVUnitIDCollection* MakeUnits() { return Make<CQRVUnitIDCollection>(); }
};

// ---------------------------------------------------------------------------
// The internal face

TEST_F(UnitIDCollectionTest, AddKeepsOnePairPerTypeAndIdAndMarksNothing) {
  CQRVUnitIDCollection* lpUnits = MakeUnits();
  GUID lA = ID(1);
  GUID lB = ID(2);
  CleanState();
  EXPECT_EQ(lpUnits->Add(kMetric, &lA), S_OK);
  EXPECT_EQ(lpUnits->Add(kMetric, &lA), S_OK);
  EXPECT_EQ(lpUnits->Add(kAttribute, &lA), S_OK);
  EXPECT_EQ(lpUnits->Add(kMetric, &lB), S_OK);
  EXPECT_EQ(lpUnits->Add(kMetric, nullptr), E_INVALIDARG);
  EXPECT_EQ(Pairs(lpUnits), (std::vector<Pair>{{4, lA}, {12, lA}, {4, lB}}));
  // The owner marks itself; the collection does not, and checks no rights.
  State()->mAccessAnswer = E_ACCESSDENIED;
  EXPECT_EQ(lpUnits->Remove(2), S_OK);
  EXPECT_EQ(Pairs(lpUnits), (std::vector<Pair>{{4, lA}, {4, lB}}));
  EXPECT_FALSE(IsDirty());
  EXPECT_EQ(State()->mRightsAsked, 0);
  EXPECT_EQ(lpUnits->HolderContextGetIID(), IID_ICQRVUnitIDCollection);
  EXPECT_EQ(lpUnits->InterfaceSupportsErrorInfo(IID_ICQRVUnitIDCollection), E_NOTIMPL);
}

TEST_F(UnitIDCollectionTest, PositionsOutsideTheListAnswerInvalidArgUnreported) {
  CQRVUnitIDCollection* lpUnits = Filled(MakeUnits(), {{4, ID(1)}, {12, ID(2)}});
  EnumQRVObjectType lType = kMetric;
  GUID lID = GUID_NULL;
  struct Case {
    const char* mName;
    std::function<HRESULT(int)> mCall;
  };
  const Case kCases[] = {
      {"ItemTypeByIndex", [&](int i) { return lpUnits->ItemTypeByIndex(i, &lType); }},
      {"ItemIDByIndex", [&](int i) { return lpUnits->ItemIDByIndex(i, &lID); }},
      {"ItemTypeIDByIndex", [&](int i) { return lpUnits->ItemTypeIDByIndex(i, &lType, &lID); }},
      {"Remove", [&](int i) { return lpUnits->Remove(i); }},
  };
  for (const Case& lCase : kCases) {
    for (int lPosition : {0, -1, 3}) {
      SCOPED_TRACE(std::string(lCase.mName) + " " + std::to_string(lPosition));
      LogSink lErrors;
      EXPECT_EQ(lCase.mCall(lPosition), E_INVALIDARG);
      EXPECT_TRUE(lErrors.mCodes.empty());
    }
  }
  EXPECT_EQ(lpUnits->ItemTypeByIndex(1, nullptr), E_POINTER);
  EXPECT_EQ(lpUnits->ItemIDByIndex(1, nullptr), E_POINTER);
  EXPECT_EQ(lpUnits->ItemTypeIDByIndex(1, &lType, nullptr), E_POINTER);
  EXPECT_EQ(lpUnits->ItemTypeIDByIndex(1, nullptr, &lID), E_POINTER);
  EXPECT_EQ(lpUnits->Count(nullptr), E_POINTER);

  ASSERT_EQ(lpUnits->ItemTypeIDByIndex(2, &lType, &lID), S_OK);
  EXPECT_EQ(lType, kAttribute);
  EXPECT_EQ(lID, ID(2));
  // Removing the first moves the second up.
  ASSERT_EQ(lpUnits->Remove(1), S_OK);
  ASSERT_EQ(lpUnits->ItemIDByIndex(1, &lID), S_OK);
  EXPECT_EQ(lID, ID(2));
  ASSERT_EQ(lpUnits->ItemTypeByIndex(1, &lType), S_OK);
  EXPECT_EQ(lType, kAttribute);
}

// Only Count makes the definition check: a removed collection still answers
// everything else.
TEST_F(UnitIDCollectionTest, OnlyCountRefusesAfterRemoval) {
  CQRVUnitIDCollection* lpUnits = Filled(MakeUnits(), {{4, ID(1)}});
  lpUnits->SetDeleted();
  LogSink lErrors;
  int lCount = 7;
  EXPECT_EQ(lpUnits->Count(&lCount), kObjectDeleted);
  EXPECT_EQ(lCount, 0);
  GUID lID = ID(9);
  EXPECT_EQ(lpUnits->Add(kMetric, &lID), S_OK);
  EXPECT_EQ(lpUnits->ItemIDByIndex(2, &lID), S_OK);
  EXPECT_EQ(lpUnits->Remove(1), S_OK);
  EXPECT_EQ(lpUnits->Clear(), S_OK);
  EXPECT_TRUE(lpUnits->mCollection.empty());
  EXPECT_EQ(lErrors.mCodes, std::vector<HRESULT>{kObjectDeleted});
}

// Without a governor the pairs live on the heap and go with the collection.
TEST(UnitIDCollectionHeap, PairsOnTheHeapAreReleased) {
  auto lpUnits = std::make_unique<CComSubjectObject<CQRVUnitIDCollection>>(nullptr);
  GUID lA = ID(1);
  GUID lB = ID(2);
  lpUnits->Add(kMetric, &lA);
  lpUnits->Add(kMetric, &lB);
  lpUnits->Add(kAttribute, &lB);
  int lCount = 0;
  EXPECT_EQ(lpUnits->Count(&lCount), S_OK);
  EXPECT_EQ(lCount, 3);
  EXPECT_EQ(lpUnits->Remove(1), S_OK);
  CComSubjectObject<CQRVUnitIDCollection> lCopy(nullptr);
  HRESULT hr = S_OK;
  PopulationContext lContext(nullptr, 0, 0, QrvPopulationEmbed, QrvPopulationDoNotCopy, nullptr);
  lCopy.Populate(hr, lContext, lpUnits.get());
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(Pairs(&lCopy), Pairs(lpUnits.get()));
  lpUnits->Clear();
  EXPECT_EQ(Pairs(&lCopy).size(), 2u);
}

TEST_F(UnitIDCollectionTest, PopulateResizesAndKeepsEveryIdUnchanged) {
  CQRVUnitIDCollection* lpSource = Filled(MakeUnits(), {{4, ID(1)}, {12, ID(2)}});
  struct Case {
    const char* mName;
    std::vector<Pair> mBefore;
  };
  const Case kCases[] = {{"more pairs", {{1, ID(7)}, {1, ID(8)}, {1, ID(9)}}}, {"fewer pairs", {{3, ID(5)}}},
                         {"none", {}}};
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    CQRVUnitIDCollection* lpTarget = Filled(MakeUnits(), lCase.mBefore);
    ASSERT_EQ(lpTarget->ManagedPopulate(static_cast<ICQRVUnitIDCollection*>(lpSource), 0), E_NOINTERFACE);
    HRESULT hr = S_OK;
    PopulationContext lContext(nullptr, 0, 0, QrvPopulationEmbed, QrvPopulationDoNotCopy, nullptr);
    lpTarget->Populate(hr, lContext, lpSource);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(Pairs(lpTarget), Pairs(lpSource));
  }
}

// ---------------------------------------------------------------------------
// Mobile block stream

TEST_F(UnitIDCollectionTest, MobileFormRoundTripsOverwritingInPlaceAndTrimming) {
  CQRVUnitIDCollection* lpUnits = Filled(MakeUnits(), {{4, ID(1)}, {12, GUID_NULL}});
  const std::vector<uint8_t> lBytes =
      Bytes([&](KSerialization::WriteBlockStream& irOut) { lpUnits->WriteMobile(irOut, nullptr, 0); });
  EXPECT_EQ(lBytes, Bytes([](KSerialization::WriteBlockStream& irOut) {
              irOut.WriteBlockHeader(12161);
              irOut << 2;
              irOut.WriteBlockHeader(12161);
              irOut << 4 << ID(1);
              irOut.FinishWriteBlock(12161);
              irOut.WriteBlockHeader(12161);
              irOut << 12 << GUID_NULL;
              irOut.FinishWriteBlock(12161);
              irOut.FinishWriteBlock(12161);
            }));
  for (const std::vector<Pair>& lrBefore :
       {std::vector<Pair>{}, std::vector<Pair>{{1, ID(5)}}, std::vector<Pair>{{1, ID(5)}, {2, ID(6)}, {3, ID(7)}}}) {
    SCOPED_TRACE(lrBefore.size());
    CQRVUnitIDCollection* lpCopy = Filled(MakeUnits(), lrBefore);
    KSerialization::ReadBlockStream lIn{std::vector<uint8_t>(lBytes)};
    lpCopy->ReadMobile(lIn, nullptr, 0);
    EXPECT_EQ(Pairs(lpCopy), Pairs(lpUnits));
    EXPECT_TRUE(lIn.IsEnd());
  }
  // Stored duplicates are kept.
  const std::vector<uint8_t> lTwice = Bytes([](KSerialization::WriteBlockStream& irOut) {
    irOut.WriteBlockHeader(12161);
    irOut << 2;
    for (int i = 0; i < 2; ++i) {
      irOut.WriteBlockHeader(12161);
      irOut << 4 << ID(3);
      irOut.FinishWriteBlock(12161);
    }
    irOut.FinishWriteBlock(12161);
  });
  CQRVUnitIDCollection* lpTwice = MakeUnits();
  KSerialization::ReadBlockStream lIn{std::vector<uint8_t>(lTwice)};
  lpTwice->ReadMobile(lIn, nullptr, 0);
  EXPECT_EQ(Pairs(lpTwice), (std::vector<Pair>{{4, ID(3)}, {4, ID(3)}}));
}

TEST_F(UnitIDCollectionTest, DamagedMobileDataThrowsWithBoundedCounts) {
  CQRVUnitIDCollection* lpUnits = Filled(MakeUnits(), {{4, ID(1)}, {12, ID(2)}, {5, ID(3)}});
  const std::vector<uint8_t> lWhole =
      Bytes([&](KSerialization::WriteBlockStream& irOut) { lpUnits->WriteMobile(irOut, nullptr, 0); });
  struct Case {
    const char* mName;
    std::vector<uint8_t> mBytes;
    bool mThrows;
    size_t mPairs;  // after the read
  };
  const Case kCases[] = {
      {"no block", {}, true, 0},
      {"count beyond the bytes", Bytes([](KSerialization::WriteBlockStream& irOut) {
         irOut.WriteBlockHeader(12161);
         irOut << 0x7FFFFFFF;
         irOut.FinishWriteBlock(12161);
       }),
       true, 0},
      {"negative count empties", Bytes([](KSerialization::WriteBlockStream& irOut) {
         irOut.WriteBlockHeader(12161);
         irOut << -4;
         irOut.FinishWriteBlock(12161);
       }),
       false, 0},
      {"truncated in the last pair", std::vector<uint8_t>(lWhole.begin(), lWhole.end() - 6), true, 3},
      {"a pair without its block", Bytes([](KSerialization::WriteBlockStream& irOut) {
         irOut.WriteBlockHeader(12161);
         irOut << 1 << 4 << ID(1) << 0 << 0 << 0 << 0;
         irOut.FinishWriteBlock(12161);
       }),
       true, 1},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    CQRVUnitIDCollection* lpCopy = Filled(MakeUnits(), {{1, ID(7)}});
    KSerialization::ReadBlockStream lIn{std::vector<uint8_t>(lCase.mBytes)};
    bool lThrew = false;
    try {
      lpCopy->ReadMobile(lIn, nullptr, 0);
    } catch (const KSerialization::ReadStreamException&) {
      lThrew = true;
    }
    EXPECT_EQ(lThrew, lCase.mThrows);
    EXPECT_LE(lpCopy->mCollection.size(), std::max<size_t>(lCase.mPairs, 1));
  }
}

// ---------------------------------------------------------------------------
// Light XML and JSON

TEST_F(UnitIDCollectionTest, LightXMLRoundTripAndEmptyForms) {
  CQRVUnitIDCollection* lpUnits = Filled(MakeUnits(), {{4, ID(1)}, {12, GUID_NULL}});
  CComPtr<IDispatch> lElement;
  EXPECT_EQ(lpUnits->WriteXML(nullptr, XMLNode(), nullptr, 0, L"u", &lElement, false), E_INVALIDARG);
  ASSERT_EQ(lpUnits->WriteXML(mContext, XMLNode(), nullptr, 0, L"u", &lElement, false), S_OK);
  const std::wstring lXML = XMLOf(lElement);
  EXPECT_EQ(lXML, L"<u><c_c><e tp=\"4\" id=\"" + std::wstring(KBase::Guid2String(ID(1)).c_str()) +
                      L"\"/><e tp=\"12\" id=\"" + std::wstring(KBase::Guid2String(GUID_NULL).c_str()) +
                      L"\"/></c_c></u>");
  for (size_t lBefore : {0u, 1u, 3u}) {
    SCOPED_TRACE(lBefore);
    CQRVUnitIDCollection* lpCopy = MakeUnits();
    for (size_t i = 0; i < lBefore; ++i) {
      GUID lID = ID(50 + static_cast<unsigned>(i));
      lpCopy->Add(kMetric, &lID);
    }
    CComPtr<IDispatch> lRead;
    ASSERT_EQ(lpCopy->ReadXML(mContext, XMLNode(), nullptr, 0, L"u", &lRead, false, true), S_OK);
    EXPECT_EQ(Pairs(lpCopy), Pairs(lpUnits));
    EXPECT_EQ(lRead, lElement);
  }

  // An empty collection has no "c_c"; reading that keeps what is there.
  CQRVUnitIDCollection* lpEmpty = MakeUnits();
  CComPtr<IDispatch> lBare;
  ASSERT_EQ(lpEmpty->WriteXML(mContext, XMLNode(), nullptr, 0, L"bare", &lBare, false), S_OK);
  EXPECT_EQ(XMLOf(lBare), L"<bare/>");
  ASSERT_EQ(lpUnits->ReadXML(mContext, lBare, nullptr, 0, L"bare", nullptr, false, false), S_OK);
  EXPECT_EQ(Pairs(lpUnits).size(), 2u);

  KBase::String lJSON;
  lpEmpty->WriteJSON(lJSON, nullptr, 0, nullptr, true, false);
  EXPECT_STREQ(lJSON.c_str(), L"{\"c_c\":[]}");
  lJSON = L"";
  lpUnits->WriteJSON(lJSON, nullptr, 0, L"units", false, false);
  EXPECT_EQ(std::wstring(lJSON.c_str()), L",\"units\":{\"c_c\":[{\"tp\":4,\"id\":\"" +
                                             std::wstring(KBase::Guid2String(ID(1)).c_str()) +
                                             L"\"},{\"tp\":12,\"id\":\"\"}]}");
}

TEST_F(UnitIDCollectionTest, LightXMLReadCases) {
  const std::wstring lOne = KBase::Guid2String(ID(1)).c_str();
  const std::wstring lTwo = KBase::Guid2String(ID(2)).c_str();
  struct Case {
    const char* mName;
    std::wstring mXML;
    HRESULT mExpected;
    std::vector<Pair> mPairs;
  };
  const std::vector<Case> kCases = {
      {"fewer pairs trim from the end", L"<x><c_c><e tp=\"3\" id=\"" + lTwo + L"\"/></c_c></x>", S_OK,
       {{3, ID(2)}}},
      {"duplicates are kept", L"<x><c_c><e tp=\"3\" id=\"" + lTwo + L"\"/><e tp=\"3\" id=\"" + lTwo + L"\"/></c_c></x>",
       S_OK, {{3, ID(2)}, {3, ID(2)}}},
      {"absent type reads 0", L"<x><c_c><e id=\"" + lOne + L"\"/></c_c></x>", S_OK, {{0, ID(1)}}},
      {"an id that is no id", L"<x><c_c><e tp=\"1\" id=\"" + lOne + L"\"/><e tp=\"2\" id=\"nope\"/></c_c></x>",
       kXMLSyntax, {{1, ID(1)}, {9, ID(9)}}},
      // The list is cut to the data's length before the pairs are read.
      {"a type that is no number", L"<x><c_c><e tp=\"q\" id=\"" + lOne + L"\"/></c_c></x>", DISP_E_TYPEMISMATCH,
       {{8, ID(8)}}},
      {"no c_c keeps", L"<x/>", S_OK, {{8, ID(8)}, {9, ID(9)}}},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    CQRVUnitIDCollection* lpUnits = Filled(MakeUnits(), {{8, ID(8)}, {9, ID(9)}});
    CComPtr<IDispatch> lRoot = LoadXML(lCase.mXML.c_str());
    const HRESULT hr = lpUnits->ReadXML(mContext, lRoot, nullptr, 0, L"x", nullptr, false, false);
    if (lCase.mExpected == S_OK || lCase.mExpected == kXMLSyntax) {
      EXPECT_EQ(hr, lCase.mExpected);
    } else {
      EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    }
    EXPECT_EQ(Pairs(lpUnits), lCase.mPairs);
  }
  CQRVUnitIDCollection* lpUnits = MakeUnits();
  EXPECT_EQ(lpUnits->ReadXML(nullptr, XMLNode(), nullptr, 0, L"x", nullptr, false, false), E_INVALIDARG);
  EXPECT_EQ(lpUnits->ReadXML(mContext, nullptr, nullptr, 0, L"x", nullptr, false, false), E_INVALIDARG);
}

// ---------------------------------------------------------------------------
// Universal visit

TEST_F(UnitIDCollectionTest, VisitWalksThePairsAndHonoursTheAnswers) {
  CQRVUnitIDCollection* lpUnits = Filled(MakeUnits(), {{4, ID(1)}, {12, ID(2)}});
  const std::vector<std::string> kAll = {"B3:4453", "BC",      "B0:4452", "I4",      "E0:4452",
                                         "B1:4452", "I12",     "E1:4452", "EC",      "E3:4453"};
  struct Case {
    const char* mWhen;
    VisitCode mAnswer;
    VisitCode mResult;
    std::vector<std::string> mCalls;
  };
  const std::vector<Case> kCases = {
      {"", VISIT_CONTINUE, VISIT_CONTINUE, kAll},
      {"B3:4453", VISIT_PRUNE, VISIT_CONTINUE, {"B3:4453"}},
      {"B3:4453", VISIT_ABORT, VISIT_ABORT, {"B3:4453"}},
      {"BC", VISIT_PRUNE, VISIT_CONTINUE, {"B3:4453", "BC", "E3:4453"}},
      {"BC", VISIT_ABORT, VISIT_ABORT, {"B3:4453", "BC"}},
      // A pruned pair opening or integer goes on with the next pair.
      {"B0:4452", VISIT_PRUNE, VISIT_CONTINUE,
       {"B3:4453", "BC", "B0:4452", "B1:4452", "I12", "E1:4452", "EC", "E3:4453"}},
      {"I4", VISIT_PRUNE, VISIT_CONTINUE,
       {"B3:4453", "BC", "B0:4452", "I4", "B1:4452", "I12", "E1:4452", "EC", "E3:4453"}},
      {"I4", VISIT_ABORT, VISIT_ABORT, {"B3:4453", "BC", "B0:4452", "I4"}},
      // A pruned pair closing ends the walk over the pairs.
      {"E0:4452", VISIT_PRUNE, VISIT_CONTINUE, {"B3:4453", "BC", "B0:4452", "I4", "E0:4452", "EC", "E3:4453"}},
      {"EC", VISIT_PRUNE, VISIT_CONTINUE, {"B3:4453", "BC", "B0:4452", "I4", "E0:4452", "B1:4452", "I12",
                                           "E1:4452", "EC"}},
      {"E3:4453", VISIT_ABORT, VISIT_ABORT, kAll},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(std::string(lCase.mWhen) + " " + std::to_string(lCase.mAnswer));
    RecordingVisitor lVisitor;
    lVisitor.mWhen = lCase.mWhen;
    lVisitor.mAnswer = lCase.mAnswer;
    EXPECT_EQ(lpUnits->VisitAll(lVisitor, 3), lCase.mResult);
    EXPECT_EQ(lVisitor.mCalls, lCase.mCalls);
  }
  // The pairs are names, not references.
  class Counting : public LeanReferenceVisitor {
   public:
    Counting() : LeanReferenceVisitor(nullptr, 0) {}
    VisitCode VisitInternal(KCOMShared::CQRVReferenceKey&, StructQRVObjectReference*) override {
      ++mCalls;
      return VISIT_CONTINUE;
    }
    int mCalls = 0;
  } lReferences;
  EXPECT_EQ(lpUnits->VisitReferences(lReferences), VISIT_CONTINUE);
  EXPECT_EQ(lReferences.mCalls, 0);
}

}  // namespace
}  // namespace code_collection_test
