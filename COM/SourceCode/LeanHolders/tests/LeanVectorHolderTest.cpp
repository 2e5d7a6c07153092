#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KGenerics/Tree.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/LeanVectorHolder.h"
#include "LeanHolders/tests/Fakes.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLFixture.h"

using Fakes::FakeContext;
using Fakes::FakeGovernor;

namespace {

const HRESULT kOutOfRange = static_cast<HRESULT>(0x80041018);

class BufferGovernor : public FakeGovernor {
 public:
  BufferGovernor() : FakeGovernor(nullptr, KBase::CreateBuffer(1, 1, 0, false)) {}
  ~BufferGovernor() override { mpBuffer->Delete(); }
};

std::vector<int> Values(const LeanVector<LeanInteger>& irVector) {
  std::vector<int> lValues;
  for (int i = 0; i < irVector.size(); ++i) lValues.push_back(irVector[i].Get());
  return lValues;
}

std::vector<std::wstring> Values(const LeanVector<LeanString>& irVector) {
  std::vector<std::wstring> lValues;
  for (int i = 0; i < irVector.size(); ++i) lValues.push_back(irVector[i].Get());
  return lValues;
}

void Fill(LeanVector<LeanInteger>& irVector, std::initializer_list<int> iValues) {
  for (int l : iValues) irVector.push_back(l);
}

void Fill(LeanVector<LeanString>& irVector, std::initializer_list<const wchar_t*> iValues) {
  for (const wchar_t* lp : iValues) irVector.push_back(const_cast<wchar_t*>(lp));
}

TEST(LeanVector, ItemByIndexAnswersOutOfRangeOutsideOneToCount) {
  FakeContext lContext(nullptr);
  LeanVector<LeanInteger> lIntegers;
  Fill(lIntegers, {4, 5});
  LeanVector<LeanString> lStrings;
  Fill(lStrings, {L"a", L""});
  for (int lPosition : {0, -1, 3}) {
    int lValue = 9;
    EXPECT_EQ(kOutOfRange, lIntegers.ItemByIndexNS(&lContext, lPosition, &lValue)) << lPosition;
    EXPECT_EQ(lValue, 0);
    wchar_t* lpText = nullptr;
    EXPECT_EQ(kOutOfRange, lStrings.ItemByIndexNS(&lContext, lPosition, &lpText)) << lPosition;
    EXPECT_EQ(lpText, nullptr);
  }
  int lValue = 0;
  EXPECT_EQ(S_OK, lIntegers.ItemByIndexNS(&lContext, 2, &lValue));
  EXPECT_EQ(lValue, 5);
  wchar_t* lpText = nullptr;
  EXPECT_EQ(S_OK, lStrings.ItemByIndexNS(&lContext, 1, &lpText));
  EXPECT_STREQ(lpText, L"a");
  SysFreeString(lpText);
  // The empty string comes back as a null BSTR.
  EXPECT_EQ(S_OK, lStrings.ItemByIndexNS(&lContext, 2, &lpText));
  EXPECT_EQ(lpText, nullptr);

  // A null out pointer is refused before the definition check.
  lContext.mChecksResult = E_ACCESSDENIED;
  EXPECT_EQ(E_POINTER, lIntegers.ItemByIndexNS(&lContext, 1, nullptr));
  lValue = 9;
  EXPECT_EQ(E_ACCESSDENIED, lIntegers.ItemByIndexNS(&lContext, 1, &lValue));
  EXPECT_EQ(lValue, 0);
}

TEST(LeanVector, AddAtBackByUniquenessMode) {
  struct Case {
    const char* mName;
    EnumQRVInsertUnique mMode;
    int mValue;
    std::vector<int> mExpected;
    bool mDirty;
  };
  const Case lCases[] = {
      {"move", QrvInsertUniqueMove, 5, {7, 5}, true},
      {"move above 2", static_cast<EnumQRVInsertUnique>(3), 5, {7, 5}, true},
      {"none", QrvInsertUniqueNone, 5, {5, 5, 7, 5}, true},
      {"keep present", QrvInsertUniqueKeep, 5, {5, 5, 7}, false},
      {"keep new", QrvInsertUniqueKeep, 9, {5, 5, 7, 9}, true},
  };
  for (const Case& c : lCases) {
    FakeContext lContext(nullptr);
    LeanVector<LeanInteger> lVector;
    Fill(lVector, {5, 5, 7});
    EXPECT_EQ(S_OK, lVector.AddAtBackNS(&lContext, c.mValue, c.mMode)) << c.mName;
    EXPECT_EQ(Values(lVector), c.mExpected) << c.mName;
    EXPECT_EQ(lContext.mDirtyBits, c.mDirty ? 0x200 : 0) << c.mName;
  }
}

TEST(LeanVector, RemoveAndClear) {
  BufferGovernor lGovernor;
  for (KBase::Buffer* lpBuffer : {static_cast<KBase::Buffer*>(nullptr), lGovernor.GetBuffer()}) {
    FakeContext lContext(nullptr);
    LeanVector<LeanString> lVector(lpBuffer);
    Fill(lVector, {L"a", L"b", L"c"});
    EXPECT_EQ(kOutOfRange, lVector.RemoveByIndexNS(&lContext, 4));
    EXPECT_EQ(lContext.mDirtyBits, 0);
    EXPECT_EQ(S_OK, lVector.RemoveByIndexNS(&lContext, 3));
    EXPECT_EQ(S_OK, lVector.RemoveByIndexNS(&lContext, 1));
    EXPECT_EQ(Values(lVector), std::vector<std::wstring>{L"b"});
    EXPECT_EQ(lContext.mDirtyBits, 0x200);

    lContext.mChecksResult = E_ACCESSDENIED;
    EXPECT_EQ(E_ACCESSDENIED, lVector.ClearNS(&lContext));
    EXPECT_EQ(lVector.size(), 1);
    lContext.mChecksResult = S_OK;
    EXPECT_EQ(S_OK, lVector.ClearNS(&lContext));
    EXPECT_EQ(lVector.size(), 0);
    // Clearing an empty list still marks the owner dirty.
    lContext.mDirtyBits = 0;
    EXPECT_EQ(S_OK, lVector.ClearNS(&lContext));
    EXPECT_EQ(lContext.mDirtyBits, 0x200);
    Fill(lVector, {L"left for the destructor"});
  }
}

TEST(LeanVector, RemoveByValueAndOrderedSearch) {
  FakeContext lContext(nullptr);
  LeanVector<LeanInteger> lVector;
  for (int l : {8, 2, 5, 2}) lVector.InsertOrdered(l);
  EXPECT_EQ(Values(lVector), (std::vector<int>{2, 5, 8}));
  int lIndex = -1;
  EXPECT_TRUE(lVector.FindOrdered(5, &lIndex));
  EXPECT_EQ(lIndex, 1);
  EXPECT_FALSE(lVector.FindOrdered(6, &lIndex));
  EXPECT_EQ(lIndex, 2);
  EXPECT_EQ(S_OK, lVector.RemoveByValueNS(&lContext, 5));
  EXPECT_EQ(static_cast<HRESULT>(0x80041007), lVector.RemoveByValueNS(&lContext, 5));
  EXPECT_EQ(Values(lVector), (std::vector<int>{2, 8}));
}

TEST(LeanVector, SetSizeGrowsWithEmptyItemsAndRefusesTooLongLists) {
  LeanVector<LeanString> lStrings;
  Fill(lStrings, {L"x"});
  lStrings.SetSize(3);
  EXPECT_EQ(Values(lStrings), (std::vector<std::wstring>{L"x", L"", L""}));
  lStrings.SetSize(1);
  EXPECT_EQ(lStrings.size(), 3);
  LeanVector<LeanInteger> lIntegers;
  EXPECT_THROW(lIntegers.SetSize(0x40000000), std::length_error);
  EXPECT_THROW(lStrings.SetSize(0x20000000), std::length_error);
}

class LeanVectorForms : public XMLContextTest {
 protected:
  FakeGovernor mHeap;
  BufferGovernor mBuffered;
};

TEST_F(LeanVectorForms, RoundTripsThroughEveryForm) {
  for (CQRVGovernor* lpGovernor : {static_cast<CQRVGovernor*>(&mHeap), static_cast<CQRVGovernor*>(&mBuffered)}) {
    KBase::Buffer* lpBuffer = lpGovernor->GetBuffer();
    LeanVector<LeanString> lStrings(lpBuffer);
    Fill(lStrings, {L"b", L"", L"a\"", L"b"});
    LeanVector<LeanInteger> lIntegers(lpBuffer);
    Fill(lIntegers, {3, -1, 3});

    // Block stream.
    KSerialization::WriteBlockStream lOut;
    lOut.WriteBlockHeader(12161);
    lStrings.Write(lOut, 0);
    lIntegers.Write(lOut, 0);
    lOut.FinishWriteBlock(12161);
    LeanVector<LeanString> lStringsRead(lpBuffer);
    Fill(lStringsRead, {L"replaced"});
    LeanVector<LeanInteger> lIntegersRead(lpBuffer);
    KSerialization::ReadBlockStream lIn(lOut.TakeBytes());
    ASSERT_EQ(lIn.ReadBlockHeader(), 12161);
    lStringsRead.Read(lpGovernor, lIn, 0);
    lIntegersRead.Read(lpGovernor, lIn, 0);
    EXPECT_FALSE(lIn.MoreDataInBlock());
    EXPECT_EQ(Values(lStringsRead), Values(lStrings));
    EXPECT_EQ(Values(lIntegersRead), Values(lIntegers));
    StreamSize lSize;
    lStrings.Size(lSize, 0);
    lIntegers.Size(lSize, 0);
    EXPECT_EQ(lSize.mIntegerCount, 2 + 3);
    EXPECT_EQ(lSize.mStringCount, 4);

    // Light XML.
    CComPtr<IDispatch> lParent;
    ASSERT_EQ(S_OK, mContext->CreateChildElement(mNode, L"p", &lParent));
    ASSERT_EQ(S_OK, lStrings.WriteXML(mContext, lParent, L"s"));
    ASSERT_EQ(S_OK, lIntegers.WriteXML(mContext, lParent, L"i"));
    LeanVector<LeanString> lStringsXML(lpBuffer);
    LeanVector<LeanInteger> lIntegersXML(lpBuffer);
    ASSERT_EQ(S_OK, lStringsXML.ReadXML(lpGovernor, mContext, lParent, L"s"));
    ASSERT_EQ(S_OK, lIntegersXML.ReadXML(lpGovernor, mContext, lParent, L"i"));
    EXPECT_EQ(Values(lStringsXML), Values(lStrings));
    EXPECT_EQ(Values(lIntegersXML), Values(lIntegers));

    // JSON.
    KBase::String lJSON;
    lStrings.WriteJSON(lJSON, L"s", true);
    lIntegers.WriteJSON(lJSON, L"i", false);
    EXPECT_STREQ(lJSON.c_str(), L"\"s\":[\"b\",\"\",\"a\\\"\",\"b\"],\"i\":[3,-1,3]");

    // Generic tree.
    KGenerics::Map lRoot;
    lStrings.WriteTree(&lRoot, 1);
    lIntegers.WriteTree(&lRoot, 2);
    LeanVector<LeanString> lStringsTree(lpBuffer);
    LeanVector<LeanInteger> lIntegersTree(lpBuffer);
    lStringsTree.ReadTree(lpGovernor, &lRoot, 1);
    lIntegersTree.ReadTree(lpGovernor, &lRoot, 2);
    EXPECT_EQ(Values(lStringsTree), Values(lStrings));
    EXPECT_EQ(Values(lIntegersTree), Values(lIntegers));

    // Populate.
    LeanVector<LeanString> lCopy(lpBuffer);
    Fill(lCopy, {L"old"});
    lCopy.Populate(lpGovernor, lStrings);
    lCopy.Populate(lpGovernor, lCopy);
    EXPECT_EQ(Values(lCopy), Values(lStrings));
  }
}

TEST_F(LeanVectorForms, FixedSizeReadKeepsTheOwnersLength) {
  LeanVector<LeanInteger> lStored;
  Fill(lStored, {1, 2, 3});
  KSerialization::WriteBlockStream lOut;
  lOut.WriteBlockHeader(12161);
  lStored.Write(lOut, 0);
  lOut << 99;
  lOut.FinishWriteBlock(12161);
  const std::vector<uint8_t> lBytes = lOut.TakeBytes();
  struct Case {
    int mLength;
    std::vector<int> mExpected;
  };
  for (const Case& c : {Case{2, {1, 2}}, Case{5, {1, 2, 3, 0, 0}}}) {
    LeanVector<LeanInteger> lRead(c.mLength, nullptr);
    KSerialization::ReadBlockStream lIn(lBytes.data(), lBytes.size());
    ASSERT_EQ(lIn.ReadBlockHeader(), 12161);
    lRead.ReadFixedSize(nullptr, lIn, 0);
    int lNext = 0;
    lIn >> lNext;
    EXPECT_EQ(lNext, 99);
    EXPECT_EQ(Values(lRead), c.mExpected);
  }
}

TEST_F(LeanVectorForms, CorruptInputIsAnError) {
  struct Case {
    const char* mName;
    std::vector<int> mIntegers;
  };
  for (const Case& c : {Case{"negative", {-2}}, Case{"huge", {0x7FFFFFF0, 1}}, Case{"short", {3, 1}}}) {
    KSerialization::WriteBlockStream lOut;
    lOut.WriteBlockHeader(12161);
    for (int l : c.mIntegers) lOut << l;
    lOut.FinishWriteBlock(12161);
    KSerialization::ReadBlockStream lIn(lOut.TakeBytes());
    ASSERT_EQ(lIn.ReadBlockHeader(), 12161);
    LeanVector<LeanString> lVector;
    EXPECT_THROW(lVector.Read(nullptr, lIn, 0), KSerialization::ReadStreamException) << c.mName;
  }
  LeanVector<LeanInteger> lVector;
  EXPECT_EQ(E_NOINTERFACE, lVector.ReadXML(nullptr, mContext, nullptr, L"i"));
  CComPtr<IDispatch> lElement, lChild;
  ASSERT_EQ(S_OK, mContext->CreateChildElement(mNode, L"i", &lElement));
  ASSERT_EQ(S_OK, mContext->CreateChildElement(lElement, L"x", &lChild));
  EXPECT_EQ(E_ZKT_XML_SYNTAX_ERROR, lVector.ReadXML(nullptr, mContext, mNode, L"i"));
}

TEST(LeanVector, EnumeratorHandsOutTheValues) {
  FakeContext lContext(nullptr);
  LeanVector<LeanString> lVector;
  Fill(lVector, {L"p", L"q"});
  CComPtr<IUnknown> lUnknown;
  ASSERT_EQ(S_OK, lVector.get__NewEnum(&lContext, &lUnknown));
  CComPtr<IEnumVARIANT> lEnum;
  ASSERT_EQ(S_OK, lUnknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&lEnum)));
  CComVariant lValues[3];
  ULONG lFetched = 0;
  EXPECT_EQ(S_FALSE, lEnum->Next(3, lValues, &lFetched));
  ASSERT_EQ(lFetched, 2u);
  EXPECT_STREQ(lValues[0].bstrVal, L"p");
  EXPECT_STREQ(lValues[1].bstrVal, L"q");
}

// --- The map key visitor -----------------------------------------------------------

class AnsweringVisitor : public LeanReferenceVisitor {
 public:
  explicit AnsweringVisitor(VisitCode iAnswer) : LeanReferenceVisitor(nullptr, 0), mAnswer(iAnswer) {
    ValidateQualities();
  }
  VisitCode VisitInternal(KCOMShared::CQRVReferenceKey& irKey, StructQRVObjectReference* opNew) override {
    // A change made here would reorder a map; the wrapper must keep it away.
    if (opNew != nullptr) opNew->mID = Fakes::MakeID(99);
    (void)irKey;
    ++mVisits;
    return mAnswer;
  }
  VisitCode mAnswer;
  int mVisits = 0;
};

TEST(LeanMapReferenceVisitor, NotesWantedChangesInsteadOfMakingThem) {
  struct Case {
    VisitCode mWrapped;
    VisitCode mAnswer;
    bool mMakeChange;
    bool mAbort;
  };
  const Case lCases[] = {
      {VISIT_CONTINUE, VISIT_CONTINUE, false, false},   {VISIT_PRUNE, VISIT_CONTINUE, false, false},
      {VISIT_ABORT, VISIT_ABORT, false, true},          {VISIT_REMOVE, VISIT_ABORT, true, false},
      {VISIT_CHANGE, VISIT_ABORT, true, false},         {VISIT_CHANGE_FRESH, VISIT_ABORT, true, false},
  };
  for (const Case& c : lCases) {
    AnsweringVisitor lWrapped(c.mWrapped);
    LeanMapReferenceVisitor lVisitor(lWrapped);
    EXPECT_EQ(lVisitor.GetQualities(), static_cast<int>(0xFFFFFFFF));
    KCOMShared::CQRVReferenceKey lKey(Fakes::MakeID(5), static_cast<EnumQRVObjectType>(4), Fakes::MakeID(0x900),
                                      QrvReferenceStrong);
    EXPECT_EQ(lVisitor.Visit(lKey, nullptr), c.mAnswer) << c.mWrapped;
    EXPECT_EQ(lVisitor.mMakeChange, c.mMakeChange) << c.mWrapped;
    EXPECT_EQ(lVisitor.mAbort, c.mAbort) << c.mWrapped;
    EXPECT_EQ(lWrapped.mVisits, 1);
    EXPECT_EQ(lKey.mID, Fakes::MakeID(5));
  }
}

// How an ordered map uses the wrapper: a key whose visit wants a change is
// taken out of the ordering, visited again by the caller's visitor (which
// then makes the change) and put back under its new key, or dropped.
TEST(LeanMapReferenceVisitor, LetsAMapReKeyItsEntries) {
  struct Case {
    VisitCode mAnswer;
    std::vector<uint32_t> mExpectedKeys;
  };
  for (const Case& c : {Case{VISIT_CHANGE, {3, 7, 99}}, Case{VISIT_REMOVE, {3, 7}}, Case{VISIT_PRUNE, {3, 5, 7}}}) {
    std::map<uint32_t, int> lMap{{3, 30}, {5, 50}, {7, 70}};
    // The caller's visitor acts only on the key with id 5.
    class OnlyFive : public AnsweringVisitor {
     public:
      using AnsweringVisitor::AnsweringVisitor;
      VisitCode VisitInternal(KCOMShared::CQRVReferenceKey& irKey, StructQRVObjectReference* opNew) override {
        if (irKey.mID != Fakes::MakeID(5)) return VISIT_CONTINUE;
        return AnsweringVisitor::VisitInternal(irKey, opNew);
      }
    } lCaller(c.mAnswer);
    for (auto lIt = lMap.begin(); lIt != lMap.end();) {
      KCOMShared::CQRVReferenceKey lKey(Fakes::MakeID(lIt->first), static_cast<EnumQRVObjectType>(4),
                                        Fakes::MakeID(0x900), QrvReferenceStrong);
      LeanMapReferenceVisitor lWrapper(lCaller);
      lWrapper.Visit(lKey, nullptr);
      ASSERT_FALSE(lWrapper.mAbort);
      if (!lWrapper.mMakeChange) {
        ++lIt;
        continue;
      }
      auto lEntry = lMap.extract(lIt++);
      StructQRVObjectReference lNew{};
      if (lCaller.Visit(lKey, &lNew) == VISIT_CHANGE) {
        lEntry.key() = lNew.mID.Data1;
        lMap.insert(std::move(lEntry));
      }
    }
    std::vector<uint32_t> lKeys;
    for (const auto& lr : lMap) lKeys.push_back(lr.first);
    EXPECT_EQ(lKeys, c.mExpectedKeys) << c.mAnswer;
    if (c.mAnswer == VISIT_CHANGE) {
      EXPECT_EQ(lMap[99], 50);
    }
  }
}

}  // namespace
