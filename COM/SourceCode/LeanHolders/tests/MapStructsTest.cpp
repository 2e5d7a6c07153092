#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanMapStructs.h"
#include "LeanHolders/LeanTypedReferences.h"
#include "LeanHolders/LeanUniversalVisitor.h"
#include "LeanHolders/LeanVariant.h"
#include "LeanHolders/tests/Fakes.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"
#include "XMLFixture.h"

namespace {

const HRESULT kSyntaxError = static_cast<HRESULT>(0x80043038);

// Heap mode (no governor) and buffer mode (a governor with a buffer).
class GovernorModes {
 public:
  GovernorModes() : mpBuffer(KBase::CreateBuffer(1, 1, 0, false)), mBuffered(nullptr, mpBuffer) {}
  ~GovernorModes() { mpBuffer->Delete(); }
  std::vector<CQRVGovernor*> All() { return {nullptr, &mBuffered}; }

  KBase::Buffer* mpBuffer;
  Fakes::FakeGovernor mBuffered;
};

template <class T>
std::vector<uint8_t> Written(const T& irValue, bool iMobile) {
  KSerialization::WriteBlockStream lOut;
  if (iMobile)
    irValue.WriteMobile(nullptr, lOut, nullptr, 0);
  else
    irValue.Write(lOut, 0);
  return lOut.TakeBytes();
}

template <class T>
void ReadInto(T& orValue, CQRVGovernor* ipGovernor, const std::vector<uint8_t>& irBytes, bool iMobile) {
  KSerialization::ReadBlockStream lIn(irBytes.data(), irBytes.size());
  if (iMobile)
    orValue.ReadMobile(ipGovernor, lIn, nullptr, 0);
  else
    orValue.Read(ipGovernor, lIn, 0);
  EXPECT_FALSE(lIn.MoreDataInBlock());
}

std::set<int> Members(const IntergerSetStruct& irValue) {
  return std::set<int>(irValue.mValue.mSet.begin(), irValue.mValue.mSet.end());
}

std::vector<std::pair<int, int>> Entries(const VariantMapStruct& irValue) {
  std::vector<std::pair<int, int>> lEntries;
  for (const auto& [lKey, lpValue] : irValue.mValue.mMap) {
    CComVariant lValue;
    EXPECT_EQ(irValue.mValue.GetItem(lKey, &lValue), S_OK);
    EXPECT_EQ(lValue.ChangeType(VT_I4), S_OK);
    lEntries.push_back({lKey, lValue.lVal});
  }
  return lEntries;
}

void Fill(VariantMapStruct& orValue, CQRVGovernor* ipGovernor, std::initializer_list<std::pair<int, int>> iEntries) {
  for (const auto& [lKey, lValue] : iEntries) {
    CComVariant lVariant(lValue);
    orValue.mValue.Insert(ipGovernor, lKey, &lVariant);
  }
}

// --- Orderings -------------------------------------------------------------------------------

TEST(MapKeyOrderings, ByCharacterCodeThenSecondField) {
  struct PairCase {
    const wchar_t* mLeft1;
    const wchar_t* mLeft2;
    const wchar_t* mRight1;
    const wchar_t* mRight2;
    bool mLess;
  } lPairs[] = {
      {L"a", L"b", L"b", L"", true},  {L"a", L"c", L"b", L"", true},  {L"a", L"b", L"a", L"c", true},
      {L"B", L"x", L"a", L"x", true}, {L"a", L"x", L"B", L"x", false}, {L"a", L"b", L"a", L"b", false},
      {L"", L"z", L"a", L"", true},
  };
  for (const PairCase& c : lPairs) {
    const StringPairKey lLeft(c.mLeft1, c.mLeft2);
    const StringPairKey lRight(c.mRight1, c.mRight2);
    EXPECT_EQ(StringPairKey::Predicate()(&lLeft, &lRight), c.mLess) << c.mLeft1 << "," << c.mLeft2;
  }
  struct IntegerCase {
    const wchar_t* mLeft;
    int mLeftInt;
    const wchar_t* mRight;
    int mRightInt;
    bool mLess;
  } lIntegers[] = {
      {L"x", -1, L"x", 0, true}, {L"x", 0, L"x", -1, false}, {L"", 5, L"a", 0, true},
      {L"a", 0, L"", 5, false},  {L"x", 3, L"x", 3, false},  {L"B", 9, L"a", 0, true},
  };
  for (const IntegerCase& c : lIntegers) {
    const StringIntegerKey lLeft(c.mLeft, c.mLeftInt);
    const StringIntegerKey lRight(c.mRight, c.mRightInt);
    EXPECT_EQ(StringIntegerKey::Predicate()(&lLeft, &lRight), c.mLess) << c.mLeft << "," << c.mLeftInt;
  }
}

// --- Life cycle ------------------------------------------------------------------------------

TEST(MapStructLifeCycle, ClearAndResetEmptyWhatTheyOwn) {
  GovernorModes lModes;
  for (CQRVGovernor* lpGovernor : lModes.All()) {
    SCOPED_TRACE(lpGovernor != nullptr ? "buffer" : "heap");
    StringPairKey lPair(lpGovernor, nullptr, L"two");
    EXPECT_STREQ(lPair.GetStr1(), L"");
    lPair.SetStr1(L"one");
    lPair.LeanClear(lpGovernor);
    EXPECT_STREQ(lPair.GetStr1(), L"");
    EXPECT_STREQ(lPair.GetStr2(), L"");

    StringIntegerKey lKey(lpGovernor, L"s", 7);
    lKey.LeanClear(lpGovernor);
    EXPECT_STREQ(lKey.GetStr(), L"");
    EXPECT_EQ(lKey.GetInt(), 7);
    lKey.SetStr(L"s");
    lKey.LeanReset(lpGovernor);
    EXPECT_STREQ(lKey.GetStr(), L"");
    EXPECT_EQ(lKey.GetInt(), 0);

    IntergerSetStruct lSet(lpGovernor);
    lSet.mValue.mSet.insert({1, 2});
    EXPECT_TRUE(lSet.IsValueExists(2));
    lSet.LeanReset(lpGovernor);
    EXPECT_EQ(lSet.GetValueCount(), 0);

    VariantMapStruct lMap(lpGovernor);
    Fill(lMap, lpGovernor, {{1, 10}, {2, 20}});
    EXPECT_EQ(lMap.GetValueCount(), 2);
    lMap.LeanClear(lpGovernor);
    EXPECT_EQ(lMap.GetValueCount(), 0);
    Fill(lMap, lpGovernor, {{3, 30}});
    lMap.LeanDestruct();
    EXPECT_EQ(lMap.GetValueCount(), 0);
  }
}

// --- Block and mobile forms ------------------------------------------------------------------

TEST(MapStructForms, BlockAndMobileRoundTrips) {
  GovernorModes lModes;
  for (CQRVGovernor* lpGovernor : lModes.All()) {
    for (bool lMobile : {false, true}) {
      SCOPED_TRACE(std::string(lpGovernor != nullptr ? "buffer " : "heap ") + (lMobile ? "mobile" : "block"));
      const StringPairKey lPair(L"a\u00e9", L"");
      StringPairKey lPairRead(lpGovernor, L"x", L"y");
      ReadInto(lPairRead, lpGovernor, Written(lPair, lMobile), lMobile);
      EXPECT_STREQ(lPairRead.GetStr1(), L"a\u00e9");
      EXPECT_STREQ(lPairRead.GetStr2(), L"");

      const StringIntegerKey lKey(L"k", -3);
      StringIntegerKey lKeyRead(lpGovernor);
      ReadInto(lKeyRead, lpGovernor, Written(lKey, lMobile), lMobile);
      EXPECT_STREQ(lKeyRead.GetStr(), L"k");
      EXPECT_EQ(lKeyRead.GetInt(), -3);

      VariantMapStruct lMap(nullptr);
      Fill(lMap, nullptr, {{-1, 5}, {4, 40}});
      VariantMapStruct lMapRead(lpGovernor);
      Fill(lMapRead, lpGovernor, {{9, 90}});
      ReadInto(lMapRead, lpGovernor, Written(lMap, lMobile), lMobile);
      EXPECT_EQ(Entries(lMapRead), (std::vector<std::pair<int, int>>{{-1, 5}, {4, 40}}));

      // The mobile form of the set carries nothing: a reader keeps what it had.
      IntergerSetStruct lSet(nullptr);
      lSet.mValue.mSet.insert({3, -2});
      IntergerSetStruct lFresh(lpGovernor);
      ReadInto(lFresh, lpGovernor, Written(lSet, lMobile), lMobile);
      EXPECT_EQ(Members(lFresh), (lMobile ? std::set<int>{} : std::set<int>{-2, 3}));
      IntergerSetStruct lHolding(lpGovernor);
      lHolding.mValue.mSet.insert(8);
      ReadInto(lHolding, lpGovernor, Written(lSet, lMobile), lMobile);
      EXPECT_EQ(Members(lHolding), (lMobile ? std::set<int>{8} : std::set<int>{-2, 3}));
    }
  }
}

TEST(MapStructForms, SizeCountsWhatWriteWrites) {
  StreamSize lSize;
  StringPairKey(L"ab", L"c").Size(lSize, 0);
  StringIntegerKey(L"xyz", 1).Size(lSize, 0);
  IntergerSetStruct lSet(nullptr);
  lSet.mValue.mSet.insert({1, 2, 3});
  lSet.Size(lSize, 0);
  EXPECT_EQ(lSize.mStringCount, 3);
  EXPECT_EQ(lSize.mStringLength, 6);
  EXPECT_EQ(lSize.mBlockCount, 3);
  EXPECT_EQ(lSize.mIntegerCount, 1 + 4);
}

// An older layout: version 0 with named items resets, then takes the items it knows.
TEST(MapStructForms, VersionZeroBlockResetsThenReadsNamedItems) {
  KSerialization::WriteBlockStream lOut;
  lOut.WriteBlockHeader(static_cast<uint16_t>(0x8000 | (kLeanMapStructBlock & ~0x3F)));
  lOut.WriteBlockHeader(1);
  lOut << "Other" << 99;
  lOut.FinishWriteBlock(1);
  lOut.WriteBlockHeader(1);
  lOut << "Str" << L"named";
  lOut.FinishWriteBlock(1);
  lOut.FinishWriteBlock();
  const std::vector<uint8_t> lBytes = lOut.TakeBytes();

  StringIntegerKey lKey(L"before", 7);
  ReadInto(lKey, nullptr, lBytes, false);
  EXPECT_STREQ(lKey.GetStr(), L"named");
  EXPECT_EQ(lKey.GetInt(), 0);

  StringPairKey lPair(L"one", L"two");
  ReadInto(lPair, nullptr, lBytes, false);
  EXPECT_STREQ(lPair.GetStr1(), L"");
  EXPECT_STREQ(lPair.GetStr2(), L"");
}

TEST(MapStructForms, DamagedBlocksThrowTheStreamException) {
  const std::vector<std::vector<uint8_t>> lInputs = {
      {},
      [] {
        KSerialization::WriteBlockStream lOut;  // a set count beyond the stream
        lOut.WriteBlockHeader(kLeanMapStructBlock);
        lOut << 0x7FFFFFFF << 1;
        lOut.FinishWriteBlock();
        return lOut.TakeBytes();
      }(),
      [] {
        KSerialization::WriteBlockStream lOut;  // a negative count
        lOut.WriteBlockHeader(kLeanMapStructBlock);
        lOut << -4;
        lOut.FinishWriteBlock();
        return lOut.TakeBytes();
      }(),
  };
  for (const auto& lBytes : lInputs) {
    IntergerSetStruct lSet(nullptr);
    VariantMapStruct lMap(nullptr);
    KSerialization::ReadBlockStream lIn1(lBytes.data(), lBytes.size());
    EXPECT_THROW(lSet.Read(nullptr, lIn1, 0), KSerialization::ReadStreamException);
    KSerialization::ReadBlockStream lIn2(lBytes.data(), lBytes.size());
    EXPECT_THROW(lMap.Read(nullptr, lIn2, 0), KSerialization::ReadStreamException);
  }
}

// --- Light XML and JSON ----------------------------------------------------------------------

class MapStructXML : public XMLContextTest {
 protected:
  std::wstring Xml() {
    CComPtr<MSXML20::IXMLDOMNode> lNode;
    EXPECT_EQ(S_OK, mNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode)));
    CComBSTR lXML;
    EXPECT_EQ(S_OK, lNode->get_xml(&lXML));
    return lXML.m_str != nullptr ? std::wstring(lXML.m_str) : std::wstring();
  }
  // An element "s" holding "va" with one child per name, the name's text its number.
  CComPtr<IDispatch> SetElement(const std::vector<std::pair<const wchar_t*, const wchar_t*>>& irChildren) {
    CComPtr<IDispatch> lElement, lValue;
    EXPECT_EQ(S_OK, mContext->CreateChildElement(mNode, L"s", &lElement));
    EXPECT_EQ(S_OK, mContext->CreateChildElement(lElement, L"va", &lValue));
    for (const auto& [lpName, lpText] : irChildren) {
      CComPtr<IDispatch> lChild;
      EXPECT_EQ(S_OK, mContext->CreateChildElement(lValue, lpName, &lChild));
      EXPECT_EQ(S_OK, mContext->SetNodeText(lChild, lpText, 0));
    }
    return lElement;
  }
};

TEST_F(MapStructXML, KeysWriteAttributesAndReadBack) {
  const StringPairKey lPair(L"a<b", L"");
  const StringIntegerKey lKey(L"s", -2);
  CComPtr<IDispatch> lOut;
  ASSERT_EQ(lPair.WriteXML(mContext, mNode, nullptr, 0, L"p", &lOut, false), S_OK);
  EXPECT_TRUE(lOut);
  ASSERT_EQ(lKey.WriteXML(mContext, mNode, nullptr, 0, L"i", nullptr, false), S_OK);
  IntergerSetStruct lEmptySet(nullptr);
  ASSERT_EQ(lEmptySet.WriteXML(mContext, mNode, nullptr, 0, L"n", nullptr, false), S_OK);
  EXPECT_EQ(Xml(), L"<mi><p str1=\"a&lt;b\" str2=\"\"/><i str0=\"s\" int=\"-2\"/><n/></mi>");

  StringPairKey lPairRead(L"x", L"y");
  ASSERT_EQ(lPairRead.ReadXML(nullptr, mContext, mNode, nullptr, 0, L"p", nullptr, false, true), S_OK);
  EXPECT_STREQ(lPairRead.GetStr1(), L"a<b");
  EXPECT_STREQ(lPairRead.GetStr2(), L"");
  StringIntegerKey lKeyRead(L"x", 5);
  ASSERT_EQ(lKeyRead.ReadXML(nullptr, mContext, mNode, nullptr, 0, L"i", nullptr, false, true), S_OK);
  EXPECT_STREQ(lKeyRead.GetStr(), L"s");
  EXPECT_EQ(lKeyRead.GetInt(), -2);
  // A missing element reads nothing; a missing attribute stores the empty string.
  ASSERT_EQ(lKeyRead.ReadXML(nullptr, mContext, mNode, nullptr, 0, L"none", nullptr, false, true), S_OK);
  EXPECT_STREQ(lKeyRead.GetStr(), L"s");
  StringPairKey lFromSet(L"x", L"y");
  ASSERT_EQ(lFromSet.ReadXML(nullptr, mContext, mNode, nullptr, 0, L"n", nullptr, false, true), S_OK);
  EXPECT_STREQ(lFromSet.GetStr1(), L"");

  EXPECT_EQ(lKeyRead.ReadXML(nullptr, nullptr, mNode, nullptr, 0, L"i", nullptr, false, true), E_INVALIDARG);
  EXPECT_EQ(lPair.WriteXML(mContext, nullptr, nullptr, 0, L"p", nullptr, false), E_INVALIDARG);
}

TEST_F(MapStructXML, SetReadJoinsWhileVariantMapReadReplaces) {
  GovernorModes lModes;
  for (CQRVGovernor* lpGovernor : lModes.All()) {
    IntergerSetStruct lSet(lpGovernor);
    lSet.mValue.mSet.insert({3, 2});
    VariantMapStruct lMap(lpGovernor);
    Fill(lMap, lpGovernor, {{2, 20}});
    CComPtr<IDispatch> lTop;
    ASSERT_EQ(S_OK, mContext->CreateChildElement(mNode, L"t", &lTop));
    ASSERT_EQ(lSet.WriteXML(mContext, lTop, nullptr, 0, L"s", nullptr, false), S_OK);
    ASSERT_EQ(lMap.WriteXML(mContext, lTop, nullptr, 0, L"m", nullptr, false), S_OK);

    IntergerSetStruct lSetRead(lpGovernor);
    lSetRead.mValue.mSet.insert(1);
    ASSERT_EQ(lSetRead.ReadXML(lpGovernor, mContext, lTop, nullptr, 0, L"s", nullptr, false, true), S_OK);
    EXPECT_EQ(Members(lSetRead), (std::set<int>{1, 2, 3}));
    VariantMapStruct lMapRead(lpGovernor);
    Fill(lMapRead, lpGovernor, {{1, 10}});
    ASSERT_EQ(lMapRead.ReadXML(lpGovernor, mContext, lTop, nullptr, 0, L"m", nullptr, false, true), S_OK);
    EXPECT_EQ(Entries(lMapRead), (std::vector<std::pair<int, int>>{{2, 20}}));
  }
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  ASSERT_EQ(S_OK, mNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode)));
  CComBSTR lXML;
  ASSERT_EQ(S_OK, lNode->get_xml(&lXML));
  EXPECT_EQ(std::wstring(lXML.m_str).substr(0, 42), L"<mi><t><s><va><e>2</e><e>3</e></va></s><m>");
}

TEST_F(MapStructXML, AChildNotNamedEStopsTheSetReadKeepingEarlierValues) {
  CComPtr<IDispatch> lElement = SetElement({{L"e", L"4"}, {L"x", L"5"}, {L"e", L"6"}});
  IntergerSetStruct lSet(nullptr);
  EXPECT_EQ(lSet.ReadXML(nullptr, mContext, lElement, nullptr, 0, L"s", nullptr, false, false), kSyntaxError);
  EXPECT_EQ(Members(lSet), (std::set<int>{4}));
}

TEST(MapStructJSON, WritesCompactMembers) {
  IntergerSetStruct lSet(nullptr);
  IntergerSetStruct lEmpty(nullptr);
  lSet.mValue.mSet.insert({5, -1});
  VariantMapStruct lMap(nullptr);
  VariantMapStruct lEmptyMap(nullptr);
  Fill(lMap, nullptr, {{1, 7}});
  KBase::String lOut;
  StringPairKey(L"a\"b", L"").WriteJSON(lOut, nullptr, 0, L"p", true, false);
  StringIntegerKey(L"s", -2).WriteJSON(lOut, nullptr, 0, nullptr, false, false);
  lSet.WriteJSON(lOut, nullptr, 0, L"i", false, false);
  lEmpty.WriteJSON(lOut, nullptr, 0, L"e", false, false);
  lEmptyMap.WriteJSON(lOut, nullptr, 0, L"m", false, false);
  EXPECT_EQ(std::wstring(lOut.c_str()),
            L"\"p\":{\"str1\":\"a\\\"b\",\"str2\":\"\"},{\"str0\":\"s\",\"int\":-2},"
            L"\"i\":{\"va\":[-1,5]},\"e\":{\"va\":[]},\"m\":{\"va\":[]}");
  KBase::String lMapOut;
  lMap.WriteJSON(lMapOut, nullptr, 0, nullptr, true, false);
  EXPECT_EQ(std::wstring(lMapOut.c_str()).substr(0, 18), L"{\"va\":[{\"k\":1,\"v\":");
  EXPECT_EQ(std::wstring(lMapOut.c_str()).substr(lMapOut.size() - 3), L"}]}");
}

// --- Visits and populate ---------------------------------------------------------------------

class NotingUniversalVisitor : public LeanUniversalVisitor {
 public:
  explicit NotingUniversalVisitor(VisitCode iBegin) : mBegin(iBegin) {}
  VisitCode BeginVisitStructure(int iIndex, KHolder::Context*, KGenerics::SemanticTag iTag) override {
    mSeen.push_back(L"begin " + std::to_wstring(iIndex) + L" " + std::to_wstring(iTag));
    return mBegin;
  }
  VisitCode EndVisitStructure(int iIndex, KHolder::Context*, KGenerics::SemanticTag iTag) override {
    mSeen.push_back(L"end " + std::to_wstring(iIndex) + L" " + std::to_wstring(iTag));
    return VISIT_CONTINUE;
  }
  VisitCode VisitInteger(int iPosition, int iValue) override {
    mSeen.push_back(L"int " + std::to_wstring(iPosition) + L" " + std::to_wstring(iValue));
    return VISIT_CONTINUE;
  }
  VisitCode mBegin;
  std::vector<std::wstring> mSeen;
};

TEST(MapStructVisits, StructuresCarryTheirTagsAndTheKeyItsInteger) {
  struct Case {
    VisitCode mBegin;
    VisitCode mAnswer;
    std::vector<std::wstring> mIntegerKeySeen;
  } lCases[] = {
      {VISIT_CONTINUE, VISIT_CONTINUE, {L"begin 3 4472", L"int 1 -6", L"end 3 4472"}},
      {VISIT_PRUNE, VISIT_CONTINUE, {L"begin 3 4472"}},
      {VISIT_ABORT, VISIT_ABORT, {L"begin 3 4472"}},
  };
  for (const Case& c : lCases) {
    NotingUniversalVisitor lVisitor(c.mBegin);
    StringIntegerKey lKey(L"s", -6);
    EXPECT_EQ(lKey.VisitAll(lVisitor, nullptr, 3), c.mAnswer);
    EXPECT_EQ(lVisitor.mSeen, c.mIntegerKeySeen);
  }
  NotingUniversalVisitor lVisitor(VISIT_CONTINUE);
  StringPairKey(L"a", L"b").VisitAll(lVisitor, nullptr, 0);
  IntergerSetStruct(nullptr).VisitAll(lVisitor, nullptr, 1);
  VariantMapStruct(nullptr).VisitAll(lVisitor, nullptr, 2);
  EXPECT_EQ(lVisitor.mSeen, (std::vector<std::wstring>{L"begin 0 4473", L"end 0 4473", L"begin 1 25616",
                                                       L"end 1 25616", L"begin 2 25617", L"end 2 25617"}));
}

TEST(MapStructPopulate, CopiesFieldsAndCollections) {
  GovernorModes lModes;
  PopulationContext lContext(nullptr, 0, 0, QrvPopulationEmbed, QrvPopulationDoNotCopy, nullptr);
  for (CQRVGovernor* lpGovernor : lModes.All()) {
    HRESULT hr = S_FALSE;
    const StringPairKey lPair(L"a", L"b");
    StringPairKey lPairCopy(lpGovernor);
    lPairCopy.Populate(hr, lpGovernor, lContext, &lPair);
    EXPECT_STREQ(lPairCopy.GetStr2(), L"b");
    const StringIntegerKey lKey(L"k", 4);
    StringIntegerKey lKeyCopy(lpGovernor);
    lKeyCopy.Populate(hr, lpGovernor, lContext, &lKey);
    EXPECT_EQ(lKeyCopy.GetInt(), 4);

    IntergerSetStruct lSet(nullptr);
    lSet.mValue.mSet.insert({1, 9});
    IntergerSetStruct lSetCopy(lpGovernor);
    lSetCopy.mValue.mSet.insert(5);
    lSetCopy.Populate(hr, lpGovernor, lContext, &lSet);
    EXPECT_EQ(Members(lSetCopy), (std::set<int>{1, 9}));
    lSetCopy.Populate(hr, lpGovernor, lContext, &lSetCopy);
    EXPECT_EQ(Members(lSetCopy), (std::set<int>{1, 9}));

    VariantMapStruct lMap(nullptr);
    Fill(lMap, nullptr, {{1, 10}, {2, 20}});
    VariantMapStruct lMapCopy(lpGovernor);
    Fill(lMapCopy, lpGovernor, {{3, 30}});
    lMapCopy.Populate(hr, lpGovernor, lContext, &lMap);
    lMapCopy.Populate(hr, lpGovernor, lContext, &lMapCopy);
    EXPECT_EQ(Entries(lMapCopy), (std::vector<std::pair<int, int>>{{1, 10}, {2, 20}}));
    EXPECT_EQ(hr, S_FALSE);
  }
}

}  // namespace
