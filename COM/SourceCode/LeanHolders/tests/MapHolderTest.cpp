#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KBase/Conversions.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanMapHolder.h"
#include "LeanHolders/LeanMapStructs.h"
#include "LeanHolders/LeanReferenceVisitor.h"
#include "LeanHolders/LeanTypedReferences.h"
#include "LeanHolders/LeanUniversalVisitor.h"
#include "LeanHolders/tests/Fakes.h"
#include "LeanHolders/tests/ReferenceHolderScene.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"
#include "XMLFixture.h"

namespace {

using TableMap = LeanMap<LeanNoGovernorPtr<LeanString>, LeanNoGovernorPtr<TableReference>, LeanStringPredicate>;
using MetricMap =
    LeanMap<LeanNoGovernorPtr<StringPairKey>, LeanNoGovernorPtr<MetricReference>, StringPairKey::Predicate>;
using VariantsMap =
    LeanMap<LeanNoGovernorPtr<StringIntegerKey>, LeanNoGovernorPtr<VariantMapStruct>, StringIntegerKey::Predicate>;
using TextMap = LeanMap<LeanNoGovernorPtr<StringIntegerKey>, LeanNoGovernorPtr<LeanString>, StringIntegerKey::Predicate>;
using SetMap = LeanMap<LeanNoGovernorPtr<LeanString>, LeanNoGovernorPtr<IntergerSetStruct>, LeanStringPredicate>;

const HRESULT kSyntaxError = static_cast<HRESULT>(0x80043038);

GUID ID(uint32_t iValue) { return Fakes::MakeID(iValue); }

// Heap mode (no governor) and buffer mode (a governor with a buffer); the
// map's own nodes come from the same place.
class Modes {
 public:
  Modes() : mpBuffer(KBase::CreateBuffer(1, 1, 0, false)), mBuffered(nullptr, mpBuffer) {}
  ~Modes() { mpBuffer->Delete(); }
  std::vector<CQRVGovernor*> All() { return {nullptr, &mBuffered}; }
  static KBase::Buffer* BufferOf(CQRVGovernor* ipGovernor) {
    return ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr;
  }

  KBase::Buffer* mpBuffer;
  Fakes::FakeGovernor mBuffered;
};

LeanString* Text(CQRVGovernor* ipGovernor, const wchar_t* ipText) {
  LeanString* lp = new (Modes::BufferOf(ipGovernor)) LeanString(ipGovernor);
  lp->Set(ipText);
  return lp;
}

template <class T>
T* Reference(CQRVGovernor* ipGovernor, uint32_t iID) {
  T* lp = new (Modes::BufferOf(ipGovernor)) T(ipGovernor);
  lp->mValueRef.mID = iID != 0 ? ID(iID) : GUID_NULL;
  return lp;
}

StringPairKey* Pair(CQRVGovernor* ipGovernor, const wchar_t* ip1, const wchar_t* ip2) {
  return new (Modes::BufferOf(ipGovernor)) StringPairKey(ipGovernor, ip1, ip2);
}

// Entries of a name-keyed reference map as "name=id".
template <class Map>
std::vector<std::wstring> Names(const Map& irMap) {
  std::vector<std::wstring> lNames;
  irMap.ForEach([&](const LeanString* ipKey, const auto* ipValue) {
    lNames.push_back(std::wstring(ipKey->Get()) + L"=" + std::to_wstring(ipValue->GetValueID().Data1));
  });
  return lNames;
}

std::vector<std::wstring> Pairs(const MetricMap& irMap) {
  std::vector<std::wstring> lNames;
  irMap.ForEach([&](const StringPairKey* ipKey, const MetricReference* ipValue) {
    lNames.push_back(std::wstring(ipKey->GetStr1()) + L"," + ipKey->GetStr2() + L"=" +
                     std::to_wstring(ipValue->GetValueID().Data1));
  });
  return lNames;
}

TableMap& FillTables(TableMap& orMap, CQRVGovernor* ipGovernor,
                     std::initializer_list<std::pair<const wchar_t*, uint32_t>> iEntries) {
  for (const auto& [lpName, lID] : iEntries)
    orMap.Insert(ipGovernor, Text(ipGovernor, lpName), Reference<TableReference>(ipGovernor, lID));
  return orMap;
}

// --- Insert, clear, order --------------------------------------------------------------------

TEST(LeanMapHolder, InsertKeepsKeyOrderAndReplacesAnEqualKey) {
  Modes lModes;
  for (CQRVGovernor* lpGovernor : lModes.All()) {
    SCOPED_TRACE(lpGovernor != nullptr ? "buffer" : "heap");
    TableMap lMap(Modes::BufferOf(lpGovernor));
    FillTables(lMap, lpGovernor, {{L"b", 2}, {L"B", 3}, {L"a", 1}, {L"", 4}});
    EXPECT_EQ(Names(lMap), (std::vector<std::wstring>{L"=4", L"B=3", L"a=1", L"b=2"}));
    FillTables(lMap, lpGovernor, {{L"a", 9}});
    EXPECT_EQ(lMap.Count(), 4);
    const LeanString lProbe(L"a", nullptr);
    ASSERT_NE(lMap.Find(&lProbe), nullptr);
    EXPECT_EQ(lMap.Find(&lProbe)->GetValueID(), ID(9));
    lMap.Clear(lpGovernor);
    EXPECT_EQ(lMap.Count(), 0);
    EXPECT_EQ(lMap.Find(&lProbe), nullptr);
    // What is left at the end goes with the map (heap) or the buffer.
    FillTables(lMap, lpGovernor, {{L"z", 5}});

    MetricMap lMetrics(Modes::BufferOf(lpGovernor));
    for (const auto& [lp1, lp2, lID] : std::vector<std::tuple<const wchar_t*, const wchar_t*, uint32_t>>{
             {L"b", L"", 1}, {L"a", L"c", 2}, {L"a", L"b", 3}, {L"a", L"c", 4}})
      lMetrics.Insert(lpGovernor, Pair(lpGovernor, lp1, lp2), Reference<MetricReference>(lpGovernor, lID));
    EXPECT_EQ(Pairs(lMetrics), (std::vector<std::wstring>{L"a,b=3", L"a,c=4", L"b,=1"}));
  }
}

// --- Block stream ----------------------------------------------------------------------------

template <class Map>
std::vector<uint8_t> Written(const Map& irMap) {
  KSerialization::WriteBlockStream lOut;
  irMap.Write(lOut, 0);
  return lOut.TakeBytes();
}

template <class Map>
void ReadInto(Map& orMap, CQRVGovernor* ipGovernor, const std::vector<uint8_t>& irBytes) {
  KSerialization::ReadBlockStream lIn(irBytes.data(), irBytes.size());
  orMap.Read(ipGovernor, lIn, 0);
  EXPECT_FALSE(lIn.MoreDataInBlock());
}

TEST(LeanMapHolder, EveryInstanceRoundTripsThroughTheBlockStream) {
  Modes lModes;
  for (CQRVGovernor* lpGovernor : lModes.All()) {
    SCOPED_TRACE(lpGovernor != nullptr ? "buffer" : "heap");
    KBase::Buffer* lpBuffer = Modes::BufferOf(lpGovernor);

    TableMap lTables;
    FillTables(lTables, nullptr, {{L"t1", 1}, {L"t0", 2}});
    TableMap lTablesRead(lpBuffer);
    FillTables(lTablesRead, lpGovernor, {{L"old", 7}});
    ReadInto(lTablesRead, lpGovernor, Written(lTables));
    EXPECT_EQ(Names(lTablesRead), (std::vector<std::wstring>{L"t0=2", L"t1=1"}));

    MetricMap lMetrics;
    lMetrics.Insert(nullptr, Pair(nullptr, L"x", L"y"), Reference<MetricReference>(nullptr, 5));
    MetricMap lMetricsRead(lpBuffer);
    ReadInto(lMetricsRead, lpGovernor, Written(lMetrics));
    EXPECT_EQ(Pairs(lMetricsRead), (std::vector<std::wstring>{L"x,y=5"}));

    VariantsMap lVariants;
    auto* lpValues = new VariantMapStruct(nullptr);
    CComVariant lSeven(7);
    lpValues->mValue.Insert(nullptr, 3, &lSeven);
    lVariants.Insert(nullptr, new StringIntegerKey(L"p", -1), lpValues);
    VariantsMap lVariantsRead(lpBuffer);
    ReadInto(lVariantsRead, lpGovernor, Written(lVariants));
    ASSERT_EQ(lVariantsRead.Count(), 1);
    lVariantsRead.ForEach([](const StringIntegerKey* ipKey, const VariantMapStruct* ipValue) {
      EXPECT_STREQ(ipKey->GetStr(), L"p");
      EXPECT_EQ(ipKey->GetInt(), -1);
      CComVariant lValue;
      EXPECT_EQ(ipValue->mValue.GetItem(3, &lValue), S_OK);
      EXPECT_EQ(lValue, CComVariant(7));
    });

    TextMap lTexts;
    lTexts.Insert(nullptr, new StringIntegerKey(L"c", 2), Text(nullptr, L"two"));
    lTexts.Insert(nullptr, new StringIntegerKey(L"c", 1), Text(nullptr, L"one"));
    TextMap lTextsRead(lpBuffer);
    ReadInto(lTextsRead, lpGovernor, Written(lTexts));
    std::wstring lSeen;
    lTextsRead.ForEach([&](const StringIntegerKey* ipKey, const LeanString* ipValue) {
      lSeen += std::to_wstring(ipKey->GetInt()) + ipValue->Get() + L";";
    });
    EXPECT_EQ(lSeen, L"1one;2two;");

    SetMap lSets;
    auto* lpSet = new IntergerSetStruct(nullptr);
    lpSet->mValue.mSet.insert({4, 2});
    lSets.Insert(nullptr, Text(nullptr, L"n"), lpSet);
    SetMap lSetsRead(lpBuffer);
    ReadInto(lSetsRead, lpGovernor, Written(lSets));
    lSetsRead.ForEach([](const LeanString*, const IntergerSetStruct* ipValue) {
      EXPECT_EQ(ipValue->GetValueCount(), 2);
      EXPECT_TRUE(ipValue->IsValueExists(4));
    });

    StreamSize lSize;
    lSets.Size(lSize, 0);
    EXPECT_EQ(lSize.mIntegerCount, 1 + 3);
    EXPECT_EQ(lSize.mStringCount, 1);
    EXPECT_EQ(lSize.mBlockCount, 1);
  }
}

TEST(LeanMapHolder, ReadKeepsTheFirstOfEqualKeys) {
  KSerialization::WriteBlockStream lOut;
  lOut << 3;
  for (const auto& [lpName, lID] : std::vector<std::pair<const wchar_t*, uint32_t>>{{L"b", 1}, {L"a", 2}, {L"b", 3}}) {
    lOut << lpName;
    TableReference lValue(nullptr);
    lValue.mValueRef.mID = ID(lID);
    lValue.Write(lOut, 0);
  }
  TableMap lMap;
  ReadInto(lMap, nullptr, lOut.TakeBytes());
  EXPECT_EQ(Names(lMap), (std::vector<std::wstring>{L"a=2", L"b=1"}));
}

TEST(LeanMapHolder, DamagedCountsAndEntriesThrowAndLeaveNothingBehind) {
  auto lStream = [](int iCount, bool iEntry) {
    KSerialization::WriteBlockStream lOut;
    lOut << iCount;
    if (iEntry) {
      lOut << L"k";
      lOut.WriteBlockHeader(kLeanMapStructBlock);
      lOut << 5;  // no set count of the right shape follows
      lOut.FinishWriteBlock();
    }
    return lOut.TakeBytes();
  };
  const std::vector<std::vector<uint8_t>> lInputs = {{}, lStream(-1, false), lStream(0x7FFFFFFF, true),
                                                     lStream(2, true), lStream(1, true)};
  Modes lModes;
  for (CQRVGovernor* lpGovernor : lModes.All()) {
    for (const auto& lBytes : lInputs) {
      SetMap lMap(Modes::BufferOf(lpGovernor));
      lMap.Insert(lpGovernor, Text(lpGovernor, L"old"), new (Modes::BufferOf(lpGovernor)) IntergerSetStruct(lpGovernor));
      KSerialization::ReadBlockStream lIn(lBytes.data(), lBytes.size());
      EXPECT_THROW(lMap.Read(lpGovernor, lIn, 0), KSerialization::ReadStreamException);
      EXPECT_EQ(lMap.Count(), 0);
    }
  }
}

// --- Light XML and JSON ----------------------------------------------------------------------

class LeanMapHolderXML : public XMLContextTest {
 protected:
  std::wstring Xml(IDispatch* ipNode) {
    CComPtr<MSXML20::IXMLDOMNode> lNode;
    EXPECT_EQ(S_OK, ipNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode)));
    CComBSTR lXML;
    EXPECT_EQ(S_OK, lNode->get_xml(&lXML));
    return lXML.m_str != nullptr ? std::wstring(lXML.m_str) : std::wstring();
  }
  std::wstring ReferenceXml(uint32_t iID, int iType) {
    return L"<v><va did=\"" + std::wstring(KBase::Guid2String(ID(iID)).c_str()) + L"\" tp=\"" +
           std::to_wstring(iType) + L"\" ql=\"0\"/></v>";
  }
};

TEST_F(LeanMapHolderXML, WritesOneEntryPerKeyAndReadsItBack) {
  Modes lModes;
  for (CQRVGovernor* lpGovernor : lModes.All()) {
    CComPtr<IDispatch> lTop;
    ASSERT_EQ(S_OK, mContext->CreateChildElement(mNode, L"top", &lTop));
    TableMap lTables;
    FillTables(lTables, nullptr, {{L"b&", 2}, {L"a", 1}});
    MetricMap lMetrics;
    lMetrics.Insert(nullptr, Pair(nullptr, L"m", L"n"), Reference<MetricReference>(nullptr, 3));
    TextMap lTexts;
    lTexts.Insert(nullptr, new StringIntegerKey(L"s", 4), Text(nullptr, L"four"));
    TableMap lEmpty;
    ASSERT_EQ(lTables.WriteXML(mContext, lTop, nullptr, 0, L"tm"), S_OK);
    ASSERT_EQ(lMetrics.WriteXML(mContext, lTop, nullptr, 0, L"mm"), S_OK);
    ASSERT_EQ(lTexts.WriteXML(mContext, lTop, nullptr, 0, L"xm"), S_OK);
    ASSERT_EQ(lEmpty.WriteXML(mContext, lTop, nullptr, 0, L"em"), S_OK);
    EXPECT_EQ(Xml(lTop), L"<top><tm><e k=\"a\">" + ReferenceXml(1, 15) + L"</e><e k=\"b&amp;\">" + ReferenceXml(2, 15) +
                             L"</e></tm><mm><e><k str1=\"m\" str2=\"n\"/>" + ReferenceXml(3, 4) +
                             L"</e></mm><xm><e v=\"four\"><k str0=\"s\" int=\"4\"/></e></xm></top>");

    TableMap lTablesRead(Modes::BufferOf(lpGovernor));
    FillTables(lTablesRead, lpGovernor, {{L"old", 9}});
    ASSERT_EQ(lTablesRead.ReadXML(lpGovernor, mContext, lTop, nullptr, 0, L"tm"), S_OK);
    EXPECT_EQ(Names(lTablesRead), (std::vector<std::wstring>{L"a=1", L"b&=2"}));
    MetricMap lMetricsRead(Modes::BufferOf(lpGovernor));
    ASSERT_EQ(lMetricsRead.ReadXML(lpGovernor, mContext, lTop, nullptr, 0, L"mm"), S_OK);
    EXPECT_EQ(Pairs(lMetricsRead), (std::vector<std::wstring>{L"m,n=3"}));
    TextMap lTextsRead(Modes::BufferOf(lpGovernor));
    ASSERT_EQ(lTextsRead.ReadXML(lpGovernor, mContext, lTop, nullptr, 0, L"xm"), S_OK);
    lTextsRead.ForEach([](const StringIntegerKey* ipKey, const LeanString* ipValue) {
      EXPECT_EQ(ipKey->GetInt(), 4);
      EXPECT_STREQ(ipValue->Get(), L"four");
    });
    // No element: the map is left empty.
    ASSERT_EQ(lTablesRead.ReadXML(lpGovernor, mContext, lTop, nullptr, 0, L"em"), S_OK);
    EXPECT_EQ(lTablesRead.Count(), 0);
    EXPECT_EQ(lTablesRead.ReadXML(lpGovernor, mContext, nullptr, nullptr, 0, L"tm"), E_NOINTERFACE);
    EXPECT_EQ(lTablesRead.ReadXML(lpGovernor, nullptr, lTop, nullptr, 0, L"tm"), E_INVALIDARG);
  }
}

TEST_F(LeanMapHolderXML, AChildNotNamedEStopsTheReadKeepingEarlierEntries) {
  CComPtr<IDispatch> lMapElement;
  ASSERT_EQ(S_OK, mContext->CreateChildElement(mNode, L"sm", &lMapElement));
  for (const wchar_t* lpName : {L"e", L"x", L"e"}) {
    CComPtr<IDispatch> lEntry;
    ASSERT_EQ(S_OK, mContext->CreateChildElement(lMapElement, lpName, &lEntry));
    ASSERT_EQ(S_OK, mContext->SetAttribute(lEntry, L"k", CComVariant(lpName)));
  }
  SetMap lMap;
  EXPECT_EQ(lMap.ReadXML(nullptr, mContext, mNode, nullptr, 0, L"sm"), kSyntaxError);
  ASSERT_EQ(lMap.Count(), 1);
  lMap.ForEach([](const LeanString* ipKey, const IntergerSetStruct* ipValue) {
    EXPECT_STREQ(ipKey->Get(), L"e");
    EXPECT_EQ(ipValue->GetValueCount(), 0);
  });
}

TEST(LeanMapHolderJSON, WritesAnArrayOfKeyValueObjects) {
  TableMap lTables;
  FillTables(lTables, nullptr, {{L"n\"", 1}});
  MetricMap lMetrics;
  lMetrics.Insert(nullptr, Pair(nullptr, L"a", L"b"), Reference<MetricReference>(nullptr, 0));
  TableMap lEmpty;
  KBase::String lOut;
  lTables.WriteJSON(lOut, nullptr, 0, L"t", true);
  lMetrics.WriteJSON(lOut, nullptr, 0, nullptr, false);
  lEmpty.WriteJSON(lOut, nullptr, 0, L"e", false);
  const std::wstring lID = KBase::Guid2String(ID(1)).c_str();
  EXPECT_EQ(std::wstring(lOut.c_str()),
            L"\"t\":[{\"k\":\"n\\\"\",\"v\":{\"va\":{\"did\":\"" + lID +
                L"\",\"tp\":15,\"ql\":0}}}],"
                L"[{\"k\":{\"str1\":\"a\",\"str2\":\"b\"},\"v\":{\"va\":{\"did\":\"\",\"tp\":4,\"ql\":0}}}],\"e\":[]");
}

// --- Visits and populate ---------------------------------------------------------------------

// Answers by the id's first word; everything else goes on.
class ScriptedVisitor : public LeanReferenceVisitor {
 public:
  explicit ScriptedVisitor(std::map<uint32_t, VisitCode> iAnswers)
      : LeanReferenceVisitor(nullptr, 0), mAnswers(std::move(iAnswers)) {
    ValidateQualities();
  }
  VisitCode VisitInternal(KCOMShared::CQRVReferenceKey& irKey, StructQRVObjectReference*) override {
    mSeen.push_back(irKey.mID.Data1);
    auto lFound = mAnswers.find(irKey.mID.Data1);
    return lFound != mAnswers.end() ? lFound->second : VISIT_CONTINUE;
  }
  std::map<uint32_t, VisitCode> mAnswers;
  std::vector<uint32_t> mSeen;
};

TEST(LeanMapHolderVisits, ReferenceValuesAnswerTheWalkAndAbortIsPassedUp) {
  struct Case {
    const char* mName;
    std::map<uint32_t, VisitCode> mAnswers;
    VisitCode mAnswer;
    std::vector<uint32_t> mSeen;
    std::vector<std::wstring> mLeft;
  } lCases[] = {
      {"all go on", {}, VISIT_CONTINUE, {1, 2, 3}, {L"a=1", L"b=2", L"c=3"}},
      {"abort stops the walk", {{2, VISIT_ABORT}}, VISIT_ABORT, {1, 2}, {L"a=1", L"b=2", L"c=3"}},
      {"prune goes on", {{1, VISIT_PRUNE}}, VISIT_CONTINUE, {1, 2, 3}, {L"a=1", L"b=2", L"c=3"}},
      // A reference value nulls itself and keeps its entry.
      {"removed reference", {{2, VISIT_REMOVE}}, VISIT_CONTINUE, {1, 2, 3}, {L"a=1", L"b=0", L"c=3"}},
  };
  Modes lModes;
  for (CQRVGovernor* lpGovernor : lModes.All()) {
    for (const Case& c : lCases) {
      SCOPED_TRACE(c.mName);
      TableMap lMap(Modes::BufferOf(lpGovernor));
      FillTables(lMap, lpGovernor, {{L"a", 1}, {L"b", 2}, {L"c", 3}});
      ScriptedVisitor lVisitor(c.mAnswers);
      std::vector<LeanNoGovernorPtr<TableReference>> lRemoved;
      EXPECT_EQ(lMap.hVisitReferences(lpGovernor, lVisitor, &lRemoved, true), c.mAnswer);
      EXPECT_EQ(lVisitor.mSeen, c.mSeen);
      EXPECT_EQ(Names(lMap), c.mLeft);
      EXPECT_TRUE(lRemoved.empty());
    }
  }
}

// The map's walk itself, with keys and values that are each one reference
// (its id's first word) and pass every answer up.
struct FakeItem {
  uint32_t mID;
  bool* mpDisposed;
};

VisitCode VisitFake(void* ipItem, LeanReferenceVisitor& irVisitor) {
  FakeItem* lp = static_cast<FakeItem*>(ipItem);
  KCOMShared::CQRVReferenceKey lKey(ID(lp->mID), static_cast<EnumQRVObjectType>(4), ID(0x900), QrvReferenceStrong);
  StructQRVObjectReference lNew{};
  const VisitCode lCode = irVisitor.Visit(lKey, &lNew);
  if (lCode == VISIT_CHANGE) lp->mID = lNew.mID.Data1;
  return lCode;
}

const LeanMapCore::Ops& FakeOps() {
  static const LeanMapCore::Ops sOps = {
      .mLess = [](const void* ipLeft, const void* ipRight) {
        return static_cast<const FakeItem*>(ipLeft)->mID < static_cast<const FakeItem*>(ipRight)->mID;
      },
      .mDisposeKey = [](CQRVGovernor*, void* ip, bool) { delete static_cast<FakeItem*>(ip); },
      .mDisposeValue =
          [](CQRVGovernor*, void* ip, bool) {
            *static_cast<FakeItem*>(ip)->mpDisposed = true;
            delete static_cast<FakeItem*>(ip);
          },
      .mVisitKeyReferences = [](CQRVGovernor*, void* ip, LeanReferenceVisitor& irVisitor) { return VisitFake(ip, irVisitor); },
      .mVisitValueReferences = [](CQRVGovernor*, void* ip,
                                  LeanReferenceVisitor& irVisitor) { return VisitFake(ip, irVisitor); },
  };
  return sOps;
}

// Answers by id; a change moves the id to the given one.
class ChangingVisitor : public ScriptedVisitor {
 public:
  ChangingVisitor(std::map<uint32_t, VisitCode> iAnswers, std::map<uint32_t, uint32_t> iChanges)
      : ScriptedVisitor(std::move(iAnswers)), mChanges(std::move(iChanges)) {}
  VisitCode VisitInternal(KCOMShared::CQRVReferenceKey& irKey, StructQRVObjectReference* opNew) override {
    const VisitCode lCode = ScriptedVisitor::VisitInternal(irKey, opNew);
    if (lCode == VISIT_CHANGE && opNew != nullptr) opNew->mID = ID(mChanges[irKey.mID.Data1]);
    return lCode;
  }
  std::map<uint32_t, uint32_t> mChanges;
};

TEST(LeanMapHolderVisits, RemoveShortensTheMapAndChangedKeysMove) {
  struct Case {
    const char* mName;
    std::map<uint32_t, VisitCode> mAnswers;
    std::map<uint32_t, uint32_t> mChanges;
    bool mIncludeKeys;
    bool mWithList;
    VisitCode mAnswer;
    std::vector<std::pair<uint32_t, uint32_t>> mLeft;  // key, value
    std::vector<uint32_t> mRemoved;
    int mDisposed;
  } lCases[] = {
      {"remove to the list", {{102, VISIT_REMOVE}}, {}, false, true, VISIT_CONTINUE, {{1, 101}, {3, 103}}, {102}, 0},
      {"remove disposed", {{101, VISIT_REMOVE}, {103, VISIT_REMOVE}}, {}, false, false, VISIT_CONTINUE, {{2, 102}},
       {}, 2},
      {"abort passed up", {{101, VISIT_ABORT}}, {}, false, true, VISIT_ABORT, {{1, 101}, {2, 102}, {3, 103}}, {}, 0},
      {"abort on a key", {{2, VISIT_ABORT}}, {}, true, true, VISIT_ABORT, {{1, 101}, {2, 102}, {3, 103}}, {}, 0},
      {"key moves", {{1, VISIT_CHANGE}}, {{1, 9}}, true, true, VISIT_CONTINUE, {{2, 102}, {3, 103}, {9, 101}}, {}, 0},
      {"keys ignored", {{1, VISIT_CHANGE}}, {{1, 9}}, false, true, VISIT_CONTINUE, {{1, 101}, {2, 102}, {3, 103}},
       {}, 0},
      {"moved key meets an entry", {{1, VISIT_CHANGE}}, {{1, 3}}, true, true, VISIT_CONTINUE, {{2, 102}, {3, 103}},
       {101}, 0},
      {"moved key's value removed", {{1, VISIT_CHANGE}, {101, VISIT_REMOVE}}, {{1, 9}}, true, true, VISIT_CONTINUE,
       {{2, 102}, {3, 103}}, {101}, 0},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    bool lDisposed[3] = {false, false, false};
    int lDisposedCount = 0;
    {
      LeanMapCore lCore(FakeOps(), nullptr);
      for (uint32_t i = 1; i <= 3; ++i)
        lCore.Insert(nullptr, new FakeItem{i, nullptr}, new FakeItem{100 + i, &lDisposed[i - 1]});
      ChangingVisitor lVisitor(c.mAnswers, c.mChanges);
      std::vector<void*> lRemoved;
      EXPECT_EQ(lCore.hVisitReferences(nullptr, lVisitor, c.mWithList ? &lRemoved : nullptr, c.mIncludeKeys),
                c.mAnswer);
      std::vector<std::pair<uint32_t, uint32_t>> lLeft;
      for (const auto& [lpKey, lrItem] : lCore.mMap)
        lLeft.push_back({static_cast<FakeItem*>(lpKey)->mID, static_cast<FakeItem*>(lrItem.mpValue)->mID});
      EXPECT_EQ(lLeft, c.mLeft);
      std::vector<uint32_t> lRemovedIDs;
      for (void* lp : lRemoved) lRemovedIDs.push_back(static_cast<FakeItem*>(lp)->mID);
      EXPECT_EQ(lRemovedIDs, c.mRemoved);
      for (bool l : lDisposed) lDisposedCount += l ? 1 : 0;
      EXPECT_EQ(lDisposedCount, c.mDisposed);
      for (void* lp : lRemoved) lCore.DisposeValue(nullptr, lp);
    }
  }
}

class NotingUniversalVisitor : public LeanUniversalVisitor {
 public:
  explicit NotingUniversalVisitor(VisitCode iValueBegin) : mValueBegin(iValueBegin) {}
  VisitCode BeginVisitCollection(int iIndex) override {
    mSeen.push_back(L"[" + std::to_wstring(iIndex));
    return VISIT_CONTINUE;
  }
  VisitCode EndVisitCollection(int iIndex) override {
    mSeen.push_back(std::to_wstring(iIndex) + L"]");
    return VISIT_CONTINUE;
  }
  VisitCode BeginVisitStructure(int iIndex, KHolder::Context*, KGenerics::SemanticTag iTag) override {
    mSeen.push_back(std::to_wstring(iIndex) + L":" + std::to_wstring(iTag));
    return iIndex == 1 ? mValueBegin : VISIT_CONTINUE;
  }
  VisitCode mValueBegin;
  std::vector<std::wstring> mSeen;
};

TEST(LeanMapHolderVisits, VisitAllWalksTheValuesInKeyOrder) {
  struct Case {
    VisitCode mSecond;
    VisitCode mAnswer;
    std::vector<std::wstring> mSeen;
  } lCases[] = {
      {VISIT_CONTINUE, VISIT_CONTINUE, {L"[7", L"0:4476", L"1:4476", L"2:4476", L"7]"}},
      {VISIT_ABORT, VISIT_ABORT, {L"[7", L"0:4476", L"1:4476"}},
  };
  for (const Case& c : lCases) {
    TableMap lMap;
    FillTables(lMap, nullptr, {{L"c", 3}, {L"a", 1}, {L"b", 2}});
    NotingUniversalVisitor lVisitor(c.mSecond);
    EXPECT_EQ(lMap.VisitAll(lVisitor, nullptr, 7), c.mAnswer);
    EXPECT_EQ(lVisitor.mSeen, c.mSeen);
  }
}

TEST(LeanMapHolderPopulate, CopiesEveryEntryThroughTheContext) {
  RefScene::Scene lScene;
  PopulationContext* lpContext = lScene.MakePopulation(QrvPopulationEmbed, QrvPopulationSetToNull);
  ASSERT_NE(lpContext, nullptr);
  Modes lModes;
  for (CQRVGovernor* lpGovernor : lModes.All()) {
    MetricMap lSource;
    lSource.Insert(nullptr, Pair(nullptr, L"x", L""), Reference<MetricReference>(nullptr, 20));
    lSource.Insert(nullptr, Pair(nullptr, L"a", L"b"), Reference<MetricReference>(nullptr, 0));
    MetricMap lCopy(Modes::BufferOf(lpGovernor));
    lCopy.Insert(lpGovernor, Pair(lpGovernor, L"old", L""), Reference<MetricReference>(lpGovernor, 5));
    HRESULT hr = S_FALSE;
    lCopy.Populate(hr, lpGovernor, *lpContext, lSource);
    lCopy.Populate(hr, lpGovernor, *lpContext, lCopy);
    EXPECT_EQ(hr, S_FALSE);
    // The external reference is set to null by the context's strategy.
    EXPECT_EQ(Pairs(lCopy), (std::vector<std::wstring>{L"a,b=0", L"x,=0"}));
    EXPECT_EQ(Pairs(lSource), (std::vector<std::wstring>{L"a,b=0", L"x,=20"}));
  }
}

}  // namespace
