#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KGenerics/Tree.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanMapSetHolders.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/tests/Fakes.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"
#include "XMLFixture.h"

using Fakes::FakeContext;
using Fakes::FakeGovernor;

namespace {

class BufferGovernor : public FakeGovernor {
 public:
  BufferGovernor() : FakeGovernor(nullptr, KBase::CreateBuffer(1, 1, 0, false)) {}
  ~BufferGovernor() override { mpBuffer->Delete(); }
};

template <class H>
std::wstring Json(const H& irHolder) {
  KBase::String lOut;
  irHolder.WriteJSON(lOut, nullptr, true);
  return lOut.c_str();
}

template <class H>
std::vector<uint8_t> Bytes(const H& irHolder) {
  KSerialization::WriteBlockStream lOut;
  lOut.WriteBlockHeader(12161);
  irHolder.Write(lOut, 0);
  lOut.FinishWriteBlock(12161);
  return lOut.TakeBytes();
}

template <class H>
void ReadBytes(H& irHolder, CQRVGovernor* ipGovernor, std::vector<uint8_t> iBytes) {
  KSerialization::ReadBlockStream lIn(std::move(iBytes));
  ASSERT_EQ(lIn.ReadBlockHeader(), 12161);
  irHolder.Read(ipGovernor, lIn, 0);
  EXPECT_FALSE(lIn.MoreDataInBlock());
  lIn.FinishReadBlock();
}

// Each holder kind: how to fill it with entries given out of order, and the
// JSON of that content (ascending, escaped).
struct IntegerMapKind {
  typedef LeanIntegerMap Holder;
  static void Fill(Holder& irHolder, CQRVGovernor*) {
    irHolder.Set(2, 20);
    irHolder.Set(-5, -50);
    irHolder.Set(1, 10);
  }
  static constexpr const wchar_t* kJSON = L"[{\"k\":-5,\"v\":-50},{\"k\":1,\"v\":10},{\"k\":2,\"v\":20}]";
};
struct StrIntMapKind {
  typedef LeanStrIntMap Holder;
  static void Fill(Holder& irHolder, CQRVGovernor* ipGovernor) {
    irHolder.Insert(ipGovernor, L"a", 1);
    irHolder.Insert(ipGovernor, L"q\"", 3);
    irHolder.Insert(ipGovernor, L"B", 2);
    irHolder.Insert(ipGovernor, L"", 0);
  }
  static constexpr const wchar_t* kJSON =
      L"[{\"k\":\"\",\"v\":0},{\"k\":\"B\",\"v\":2},{\"k\":\"a\",\"v\":1},{\"k\":\"q\\\"\",\"v\":3}]";
};
struct StringSetKind {
  typedef LeanStringSet Holder;
  static void Fill(Holder& irHolder, CQRVGovernor* ipGovernor) {
    irHolder.Insert(ipGovernor, L"a");
    irHolder.Insert(ipGovernor, L"x<y\\");
    irHolder.Insert(ipGovernor, L"B");
  }
  static constexpr const wchar_t* kJSON = L"[\"B\",\"a\",\"x<y\\\\\"]";
};
struct IntegerSetKind {
  typedef LeanIntegerSet Holder;
  static void Fill(Holder& irHolder, CQRVGovernor*) {
    irHolder.mSet.insert(2);
    irHolder.mSet.insert(-5);
    irHolder.mSet.insert(2147483647);
  }
  static constexpr const wchar_t* kJSON = L"[-5,2,2147483647]";
};

template <class Kind>
class MapSetForms : public XMLContextTest {
 protected:
  typedef typename Kind::Holder Holder;
  FakeGovernor mHeap;
  BufferGovernor mBuffered;
  std::vector<CQRVGovernor*> Governors() { return {&mHeap, &mBuffered}; }
};

typedef ::testing::Types<IntegerMapKind, StrIntMapKind, StringSetKind, IntegerSetKind> Kinds;
TYPED_TEST_SUITE(MapSetForms, Kinds);

TYPED_TEST(MapSetForms, JSONIsAscendingAndEscaped) {
  typename TypeParam::Holder lHolder;
  TypeParam::Fill(lHolder, nullptr);
  EXPECT_EQ(Json(lHolder), TypeParam::kJSON);
  KBase::String lOut(L"{\"x\":1");
  lHolder.WriteJSON(lOut, L"m", false);
  EXPECT_EQ(std::wstring(lOut.c_str()), std::wstring(L"{\"x\":1,\"m\":") + TypeParam::kJSON);
}

TYPED_TEST(MapSetForms, BlockStreamRoundTripInHeapAndBuffer) {
  for (CQRVGovernor* lpGovernor : this->Governors()) {
    typename TypeParam::Holder lSource(lpGovernor->GetBuffer());
    TypeParam::Fill(lSource, lpGovernor);
    typename TypeParam::Holder lRead(lpGovernor->GetBuffer());
    TypeParam::Fill(lRead, lpGovernor);  // a read replaces what was there
    const std::vector<uint8_t> lBytes = Bytes(lSource);
    ReadBytes(lRead, lpGovernor, lBytes);
    EXPECT_EQ(Json(lRead), TypeParam::kJSON);
    // The size counted bounds the bytes written (less the block's own frame).
    StreamSize lSize;
    lSource.Size(lSize, 0);
    EXPECT_GE(KSerialization::EncodedSize(lSize.mIntegerCount, lSize.mDoubleCount, lSize.mGUIDCount,
                                          lSize.mBooleanCount, lSize.mBlockCount, lSize.mStringCount,
                                          lSize.mStringLength, lSize.mByteCount),
              lBytes.size() - 7);
  }
}

TYPED_TEST(MapSetForms, XMLRoundTripAndPopulate) {
  for (CQRVGovernor* lpGovernor : this->Governors()) {
    typename TypeParam::Holder lSource(lpGovernor->GetBuffer());
    TypeParam::Fill(lSource, lpGovernor);
    CComPtr<IDispatch> lParent;
    ASSERT_EQ(S_OK, this->mContext->CreateChildElement(this->mNode, L"p", &lParent));
    ASSERT_EQ(S_OK, lSource.WriteXML(this->mContext, lParent, L"t"));
    typename TypeParam::Holder lRead(lpGovernor->GetBuffer());
    ASSERT_EQ(S_OK, lRead.ReadXML(lpGovernor, this->mContext, lParent, L"t"));
    EXPECT_EQ(Json(lRead), TypeParam::kJSON);

    typename TypeParam::Holder lCopy(lpGovernor->GetBuffer());
    lCopy.Populate(lpGovernor, lSource);
    lCopy.Populate(lpGovernor, lCopy);  // from itself: nothing happens
    EXPECT_EQ(Json(lCopy), TypeParam::kJSON);
  }
}

TYPED_TEST(MapSetForms, EmptyHolderWritesNoElementAndACountOfZero) {
  typename TypeParam::Holder lEmpty;
  ASSERT_EQ(S_OK, lEmpty.WriteXML(this->mContext, this->mNode, L"t"));
  CComPtr<IDispatch> lChild;
  EXPECT_NE(S_OK, this->mContext->FindChildElement(this->mNode, L"t", &lChild));
  EXPECT_EQ(Json(lEmpty), L"[]");
  KSerialization::WriteBlockStream lExpected;
  lExpected.WriteBlockHeader(12161);
  lExpected << 0;
  lExpected.FinishWriteBlock(12161);
  EXPECT_EQ(Bytes(lEmpty), lExpected.TakeBytes());
}

// Counts read from stored bytes are refused when negative or beyond what
// the stream can hold, and a stream that ends early is an error too.
TYPED_TEST(MapSetForms, CorruptCountsAreRefused) {
  struct Case {
    const char* mName;
    std::vector<int> mIntegers;
  };
  const Case lCases[] = {
      {"negative", {-1}},
      {"huge", {0x7FFFFFFF, 1, 2}},
      {"short", {3, 1}},
  };
  for (const Case& c : lCases) {
    KSerialization::WriteBlockStream lOut;
    lOut.WriteBlockHeader(12161);
    for (int l : c.mIntegers) lOut << l;
    lOut.FinishWriteBlock(12161);
    KSerialization::ReadBlockStream lIn(lOut.TakeBytes());
    ASSERT_EQ(lIn.ReadBlockHeader(), 12161);
    typename TypeParam::Holder lHolder;
    EXPECT_THROW(lHolder.Read(nullptr, lIn, 0), KSerialization::ReadStreamException) << c.mName;
  }
}

TYPED_TEST(MapSetForms, XMLOfTheWrongShapeIsAnError) {
  typename TypeParam::Holder lHolder;
  EXPECT_EQ(E_NOINTERFACE, lHolder.ReadXML(nullptr, this->mContext, nullptr, L"t"));
  // A missing element reads as success with nothing changed.
  EXPECT_EQ(S_OK, lHolder.ReadXML(nullptr, this->mContext, this->mNode, L"absent"));
  CComPtr<IDispatch> lElement, lChild;
  ASSERT_EQ(S_OK, this->mContext->CreateChildElement(this->mNode, L"t", &lElement));
  ASSERT_EQ(S_OK, this->mContext->CreateChildElement(lElement, L"x", &lChild));
  EXPECT_EQ(E_ZKT_XML_SYNTAX_ERROR, lHolder.ReadXML(nullptr, this->mContext, this->mNode, L"t"));
}

// --- What differs between the holders -----------------------------------------------

struct XMLMergeTest : XMLContextTest {
  // An element "t" under the node with one "e" per entry, given as attribute
  // pairs (k, v) or as text.
  IDispatch* Element(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> iEntries, bool iText) {
    CComPtr<IDispatch> lElement;
    EXPECT_EQ(S_OK, mContext->CreateChildElement(mNode, L"t", &lElement));
    for (const auto& lr : iEntries) {
      CComPtr<IDispatch> lEntry;
      EXPECT_EQ(S_OK, mContext->CreateChildElement(lElement, L"e", &lEntry));
      if (iText) {
        mContext->SetNodeText(lEntry, lr.first, 0);
      } else {
        mContext->SetAttribute(lEntry, L"k", CComVariant(lr.first));
        mContext->SetAttribute(lEntry, L"v", CComVariant(lr.second));
      }
    }
    return mNode;
  }
};

TEST_F(XMLMergeTest, IntegerHoldersAddAndKeepTheFirstOfARepeatedEntry) {
  IDispatch* lpNode = Element({{L"3", L"30"}, {L"1", L"11"}, {L"3", L"99"}}, false);
  LeanIntegerMap lMap;
  lMap.Set(1, 100);
  lMap.Set(7, 70);
  ASSERT_EQ(S_OK, lMap.ReadXML(nullptr, mContext, lpNode, L"t"));
  EXPECT_EQ(Json(lMap), L"[{\"k\":1,\"v\":100},{\"k\":3,\"v\":30},{\"k\":7,\"v\":70}]");
}

TEST_F(XMLMergeTest, StringHoldersReplaceAndReadEmptyTextAsEmpty) {
  IDispatch* lpNode = Element({{L"b", L"2"}, {L"", nullptr}, {L"b", L"3"}}, true);
  LeanStringSet lSet;
  lSet.Insert(nullptr, L"old");
  ASSERT_EQ(S_OK, lSet.ReadXML(nullptr, mContext, lpNode, L"t"));
  EXPECT_EQ(Json(lSet), L"[\"\",\"b\"]");
}

TEST_F(XMLMergeTest, StringMapReplacesAndKeepsTheFirstOfARepeatedKey) {
  IDispatch* lpNode = Element({{L"b", L"2"}, {L"a", L"1"}, {L"b", L"3"}}, false);
  LeanStrIntMap lMap;
  lMap.Insert(nullptr, L"old", 5);
  ASSERT_EQ(S_OK, lMap.ReadXML(nullptr, mContext, lpNode, L"t"));
  EXPECT_EQ(Json(lMap), L"[{\"k\":\"a\",\"v\":1},{\"k\":\"b\",\"v\":2}]");
}

TEST_F(XMLMergeTest, IntegerSetTextThatIsNoNumberStopsTheReadKeepingWhatWasRead) {
  IDispatch* lpNode = Element({{L"4", nullptr}, {L"x1", nullptr}, {L"6", nullptr}}, true);
  LeanIntegerSet lSet;
  lSet.mSet.insert(9);
  EXPECT_EQ(E_ZKT_XML_SYNTAX_ERROR, lSet.ReadXML(nullptr, mContext, lpNode, L"t"));
  EXPECT_EQ(Json(lSet), L"[4,9]");
}

TEST_F(XMLMergeTest, SetsWriteEntriesStraightIntoAnElementAndLoadThem) {
  LeanIntegerSet lIntegers;
  lIntegers.mSet = {3, -1};
  LeanStringSet lStrings;
  lStrings.Insert(nullptr, L"z");
  lStrings.Insert(nullptr, L"y");
  CComPtr<IDispatch> lA, lB;
  ASSERT_EQ(S_OK, mContext->CreateChildElement(mNode, L"a", &lA));
  ASSERT_EQ(S_OK, mContext->CreateChildElement(mNode, L"b", &lB));
  ASSERT_EQ(S_OK, lIntegers.WriteToXML(mContext, lA));
  ASSERT_EQ(S_OK, lStrings.WriteToXML(mContext, lB));
  LeanIntegerSet lIntegersRead;
  LeanStringSet lStringsRead;
  ASSERT_EQ(S_OK, lIntegersRead.LoadFromXML(mContext, lA));
  ASSERT_EQ(S_OK, lStringsRead.LoadFromXML(nullptr, mContext, lB));
  EXPECT_EQ(Json(lIntegersRead), L"[-1,3]");
  EXPECT_EQ(Json(lStringsRead), L"[\"y\",\"z\"]");
  EXPECT_EQ(E_NOINTERFACE, lIntegersRead.LoadFromXML(mContext, nullptr));
}

TEST(MapSetTree, SetsRoundTripThroughTheirTreeNodes) {
  KGenerics::Map lRoot;
  LeanIntegerSet lIntegers;
  lIntegers.mSet = {5, -2};
  LeanStringSet lStrings;
  lStrings.Insert(nullptr, L"b");
  lStrings.Insert(nullptr, L"A");
  lIntegers.WriteTree(&lRoot, 3);
  lStrings.WriteTree(&lRoot, 4);
  EXPECT_EQ(lRoot.GetMember(3)->GetNodeType(), KGenerics::NODE_INTEGER_SET);
  EXPECT_EQ(lRoot.GetMember(4)->GetNodeType(), KGenerics::NODE_STRING_SET);

  LeanIntegerSet lIntegersRead;
  lIntegersRead.mSet = {100};
  lIntegersRead.ReadTree(&lRoot, 3);
  EXPECT_EQ(Json(lIntegersRead), L"[-2,5]");
  LeanStringSet lStringsRead;
  lStringsRead.ReadTree(nullptr, &lRoot, 4);
  EXPECT_EQ(Json(lStringsRead), L"[\"A\",\"b\"]");
  // A member of another kind reads as an empty set.
  lIntegersRead.ReadTree(&lRoot, 4);
  EXPECT_EQ(lIntegersRead.Count(), 0);

  LeanIntegerMap lMap;
  lMap.Set(4, 40);
  lMap.WriteTree(&lRoot, 5);
  auto* lpMap = static_cast<KGenerics::Map*>(lRoot.GetMember(5));
  ASSERT_NE(lpMap, nullptr);
  EXPECT_EQ(static_cast<KGenerics::Integer*>(lpMap->GetMember(4))->Get(), 40);
}

// --- Accessors with the holder context ---------------------------------------------

TEST(MapSetAccessors, SetPositionsCountFromOneAndOutsideIsBadIndex) {
  FakeContext lContext(nullptr);
  LeanIntegerSet lIntegers;
  lIntegers.mSet = {7, 3};
  LeanStringSet lStrings;
  lStrings.Insert(nullptr, L"b");
  lStrings.Insert(nullptr, L"a");
  for (int lPosition : {0, -1, 3}) {
    int lMember = 42;
    EXPECT_EQ(DISP_E_BADINDEX, lIntegers.Item(&lContext, lPosition, &lMember)) << lPosition;
    EXPECT_EQ(lMember, 0);
    CComBSTR lText;
    EXPECT_EQ(DISP_E_BADINDEX, lStrings.ItemNS(&lContext, lPosition, &lText)) << lPosition;
    EXPECT_EQ(lText.m_str, nullptr);
  }
  int lMember = 0;
  EXPECT_EQ(S_OK, lIntegers.ItemNS(&lContext, 2, &lMember));
  EXPECT_EQ(lMember, 7);
  CComBSTR lText;
  EXPECT_EQ(S_OK, lStrings.Item(&lContext, 1, &lText));
  EXPECT_STREQ(lText.m_str, L"a");
  EXPECT_EQ(lContext.mRightsAsked, 4);
}

TEST(MapSetAccessors, ChangesAreCheckedAndMarkTheOwnerDirtyOnlyWhenSomethingChanged) {
  FakeContext lContext(nullptr);
  LeanIntegerSet lSet;
  EXPECT_EQ(S_OK, lSet.Add(&lContext, 4));
  EXPECT_EQ(lContext.mDirtyBits, 0x200);
  lContext.mDirtyBits = 0;
  EXPECT_EQ(S_FALSE, lSet.AddNS(&lContext, 4));
  EXPECT_EQ(S_FALSE, lSet.Remove(&lContext, 5));
  EXPECT_EQ(lContext.mDirtyBits, 0);
  VARIANT_BOOL lExists = VARIANT_FALSE;
  EXPECT_EQ(S_OK, lSet.Exists(&lContext, 4, &lExists));
  EXPECT_EQ(lExists, VARIANT_TRUE);

  // A failed definition check is answered and nothing changes.
  lContext.mChecksResult = E_ACCESSDENIED;
  EXPECT_EQ(E_ACCESSDENIED, lSet.ClearNS(&lContext));
  EXPECT_EQ(lSet.Count(), 1);
  LeanStringSet lStrings;
  EXPECT_EQ(E_ACCESSDENIED, lStrings.AddNS(&lContext, L"x"));
  EXPECT_EQ(lStrings.Count(), 0);
  lContext.mChecksResult = S_OK;
  lContext.mRefusedRights = 8;
  EXPECT_EQ(E_ACCESSDENIED, lStrings.Add(&lContext, L"x"));
  EXPECT_EQ(S_OK, lStrings.AddNS(&lContext, L"x"));
  EXPECT_EQ(S_OK, lStrings.RemoveNS(&lContext, L"x"));
  EXPECT_EQ(lStrings.Count(), 0);
}

TEST(MapSetAccessors, IntegerMapValues) {
  FakeContext lContext(nullptr);
  LeanIntegerMap lMap;
  EXPECT_EQ(S_OK, lMap.put_Value(&lContext, 3, 30));
  EXPECT_EQ(lContext.mDirtyBits, 0x200);
  int lValue = -1;
  EXPECT_EQ(S_OK, lMap.get_Value(&lContext, 3, &lValue));
  EXPECT_EQ(lValue, 30);
  EXPECT_EQ(S_FALSE, lMap.get_ValueNS(&lContext, 4, &lValue));
  EXPECT_EQ(lValue, 0);
  EXPECT_EQ(E_POINTER, lMap.get_ValueNSNoCheck(3, nullptr));
  LeanIntegerMap::MapType lOther;
  lOther[8] = 80;
  EXPECT_EQ(S_OK, lMap.UpdateNS(&lContext, lOther));
  EXPECT_EQ(Json(lMap), L"[{\"k\":8,\"v\":80}]");
  EXPECT_EQ(S_OK, lMap.RemoveNS(&lContext, 8));
  EXPECT_EQ(lMap.GetSize(), 0);
}

TEST(MapSetAccessors, StringMapLookups) {
  BufferGovernor lGovernor;
  LeanStrIntMap lMap(lGovernor.GetBuffer());
  EXPECT_TRUE(lMap.Insert(&lGovernor, L"k", 1));
  EXPECT_FALSE(lMap.Insert(&lGovernor, L"k", 2));
  int lValue = 0;
  EXPECT_TRUE(lMap.GetValueByKey(L"k", lValue));
  EXPECT_EQ(lValue, 1);
  EXPECT_TRUE(lMap.Erase(&lGovernor, L"k"));
  EXPECT_FALSE(lMap.Exists(L"k"));
  EXPECT_EQ(lMap.GetIterator(), lMap.GetEnd());
}

}  // namespace
