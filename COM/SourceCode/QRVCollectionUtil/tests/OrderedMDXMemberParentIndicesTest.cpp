#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QRVCollectionUtil/OrderedMDXMemberParentIndices.h"
#include "QRVSerialize/StreamSize.h"
#include "QRVCollectionUtil/tests/CodeCollectionFixture.h"

namespace code_collection_test {
namespace {

typedef CQRVOrderedMDXMemberParentIndices Indices;

std::vector<int> Items(Indices* ipList) {
  std::vector<int> lItems;
  int lCount = 0;
  EXPECT_EQ(ipList->CountNS(&lCount), S_OK);
  for (int i = 1; i <= lCount; ++i) {
    int lValue = -1;
    EXPECT_EQ(ipList->ItemNS(i, &lValue), S_OK);
    lItems.push_back(lValue);
  }
  return lItems;
}

Indices* Filled(Indices* ipList, std::initializer_list<int> iItems) {
  for (int l : iItems) EXPECT_EQ(ipList->AddNS(l), S_OK);
  return ipList;
}

TEST_F(CodeCollectionTest, IndicesKeepInsertionOrderAndDuplicates) {
  Indices* lpList = Make<Indices>();
  struct Step {
    const char* mName;
    std::function<HRESULT()> mCall;
    std::vector<int> mAfter;
  };
  const Step kSteps[] = {
      {"Add 2", [&] { return lpList->Add(2); }, {2}},
      {"Add 2 again", [&] { return lpList->Add(2); }, {2, 2}},
      {"AddNS 0", [&] { return lpList->AddNS(0); }, {2, 2, 0}},
      {"AddNS -7", [&] { return lpList->AddNS(-7); }, {2, 2, 0, -7}},
      {"Remove 1", [&] { return lpList->Remove(1); }, {2, 0, -7}},
      {"RemoveNS last", [&] { return lpList->RemoveNS(3); }, {2, 0}},
      {"Clear", [&] { return lpList->Clear(); }, {}},
      {"ClearNS", [&] { return lpList->ClearNS(); }, {}},
  };
  for (const Step& lStep : kSteps) {
    SCOPED_TRACE(lStep.mName);
    CleanState();
    EXPECT_EQ(lStep.mCall(), S_OK);
    EXPECT_TRUE(IsDirty());
    EXPECT_EQ(Items(lpList), lStep.mAfter);
  }
  EXPECT_EQ(lpList->HolderContextGetIID(), IID_IQRVOrderedMDXMemberParentIndices);
  EXPECT_EQ(lpList->InterfaceSupportsErrorInfo(IID_ICQRVOrderedMDXMemberParentIndices), S_OK);
  EXPECT_EQ(lpList->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

TEST_F(CodeCollectionTest, IndexPositionsOutsideTheListAreReportedAndChangeNothing) {
  Indices* lpList = Filled(Make<Indices>(), {7, 8, 9});
  struct Case {
    const char* mName;
    std::function<HRESULT(int)> mCall;
  };
  int lValue = 0;
  const Case kCases[] = {
      {"Item", [&](int i) { return lpList->Item(i, &lValue); }},
      {"ItemNS", [&](int i) { return lpList->ItemNS(i, &lValue); }},
      {"Remove", [&](int i) { return lpList->Remove(i); }},
      {"RemoveNS", [&](int i) { return lpList->RemoveNS(i); }},
  };
  for (const Case& lCase : kCases) {
    for (int lPosition : {0, -1, 4, 0x7FFFFFFF}) {
      SCOPED_TRACE(std::string(lCase.mName) + " " + std::to_string(lPosition));
      LogSink lErrors;
      lValue = 99;
      EXPECT_EQ(lCase.mCall(lPosition), kIndexOutOfRange);
      EXPECT_EQ(lErrors.mCodes, std::vector<HRESULT>{kIndexOutOfRange});
      EXPECT_EQ(Items(lpList), (std::vector<int>{7, 8, 9}));
    }
  }
  Indices* lpEmpty = Make<Indices>();
  lValue = 5;
  EXPECT_EQ(lpEmpty->Item(1, &lValue), kIndexOutOfRange);
  EXPECT_EQ(lValue, 0);
  EXPECT_EQ(lpEmpty->Item(1, nullptr), E_POINTER);
  EXPECT_EQ(lpEmpty->Count(nullptr), E_POINTER);
}

// Only the changing methods check rights; Item reads without a read check,
// as the string list's does.
TEST_F(CodeCollectionTest, IndicesPublicMethodsCheckRightsAndDeletionStopsCheckedMethods) {
  Indices* lpList = Filled(Make<Indices>(), {4});
  struct Case {
    const char* mName;
    std::function<HRESULT()> mCall;
    int mRights;
  };
  int lValue = 0;
  int lCount = 0;
  const Case kCases[] = {
      {"Item", [&] { return lpList->Item(1, &lValue); }, 0},
      {"Add", [&] { return lpList->Add(1); }, 8},
      {"Remove", [&] { return lpList->Remove(1); }, 8},
      {"Clear", [&] { return lpList->Clear(); }, 8},
      {"ItemNS", [&] { return lpList->ItemNS(1, &lValue); }, 0},
      {"Count", [&] { return lpList->Count(&lCount); }, 0},
      {"CountNS", [&] { return lpList->CountNS(&lCount); }, 0},
      {"AddNS", [&] { return lpList->AddNS(1); }, 0},
      {"RemoveNS", [&] { return lpList->RemoveNS(1); }, 0},
      {"ClearNS", [&] { return lpList->ClearNS(); }, 0},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    State()->mAccessAnswer = E_ACCESSDENIED;
    State()->mRightsAsked = 0;
    lValue = 77;
    EXPECT_EQ(lCase.mCall(), lCase.mRights != 0 ? E_ACCESSDENIED : S_OK);
    EXPECT_EQ(State()->mRightsAsked, lCase.mRights);
    if (lCase.mName == std::string("Item")) EXPECT_EQ(lValue, 4);
    State()->mAccessAnswer = S_OK;
    lpList->ClearNS();
    lpList->AddNS(4);
  }
  lpList->SetDeleted();
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    LogSink lErrors;
    EXPECT_EQ(lCase.mCall(), kObjectDeleted);
    EXPECT_EQ(lErrors.mCodes, std::vector<HRESULT>{kObjectDeleted});
  }
  // Making room needs no check.
  EXPECT_EQ(lpList->ReserveNS(16), S_OK);
}

TEST_F(CodeCollectionTest, IndicesReserveRefusesMoreThanTheListCanHold) {
  Indices* lpList = Filled(Make<Indices>(), {1, 2});
  EXPECT_EQ(lpList->ReserveNS(Indices::kMaxCount + 1), E_INVALIDARG);
  EXPECT_EQ(lpList->ReserveNS(-5), S_OK);
  EXPECT_EQ(lpList->ReserveNS(100), S_OK);
  EXPECT_EQ(Items(lpList), (std::vector<int>{1, 2}));
}

TEST_F(CodeCollectionTest, IndicesPopulateCopiesTheSourceItems) {
  Indices* lpTarget = Filled(Make<Indices>(), {1, 1, 1, 1});
  Indices* lpSource = Filled(Make<Indices>(), {5, -2, 5});
  CleanState();
  ASSERT_EQ(lpTarget->ManagedPopulate(static_cast<ICQRVOrderedMDXMemberParentIndices*>(lpSource), 0), S_OK);
  EXPECT_EQ(Items(lpTarget), (std::vector<int>{5, -2, 5}));
  ASSERT_EQ(lpTarget->ManagedPopulate(static_cast<ICQRVOrderedMDXMemberParentIndices*>(lpTarget), 0), S_OK);
  EXPECT_EQ(Items(lpTarget), (std::vector<int>{5, -2, 5}));
  EXPECT_FALSE(IsDirty());
}

// ---------------------------------------------------------------------------
// Block stream

TEST_F(CodeCollectionTest, IndicesBlockStreamRoundTripAndSize) {
  Indices* lpList = Filled(Make<Indices>(), {3, 1});
  const std::vector<uint8_t> lBytes =
      Bytes([&](KSerialization::WriteBlockStream& irOut) { lpList->Write(irOut, 0); });
  EXPECT_EQ(lBytes, Bytes([](KSerialization::WriteBlockStream& irOut) {
              irOut.WriteBlockHeader(12161);
              irOut << 2 << 3 << 1;
              irOut.FinishWriteBlock(12161);
            }));
  StreamSize lSize;
  lpList->Size(lSize, 0);
  EXPECT_EQ(lSize.mIntegerCount, 3);
  EXPECT_EQ(lSize.mBlockCount, 1);

  Indices* lpCopy = Filled(Make<Indices>(), {9, 9, 9, 9, 9});
  KSerialization::ReadBlockStream lIn{std::vector<uint8_t>(lBytes)};
  lpCopy->Read(lIn, 0);
  EXPECT_EQ(Items(lpCopy), (std::vector<int>{3, 1}));

  const std::vector<uint8_t> lMobile =
      Bytes([&](KSerialization::WriteBlockStream& irOut) { lpList->WriteMobile(irOut, nullptr, 0); });
  KSerialization::ReadBlockStream lMobileIn{std::vector<uint8_t>(lMobile)};
  lpCopy->ReadMobile(lMobileIn, nullptr, 0);
  EXPECT_EQ(Items(lpCopy), (std::vector<int>{3, 1}));
  EXPECT_TRUE(lMobileIn.IsEnd());
}

TEST_F(CodeCollectionTest, IndicesReadOlderLayoutsAndRefuseDamagedStreams) {
  auto lNamed = [](uint16_t iHeader, const char* ipName, std::vector<int> iValues) {
    return Bytes([&](KSerialization::WriteBlockStream& irOut) {
      irOut.WriteBlockHeader(iHeader);
      irOut.WriteBlockHeader(1);
      irOut << ipName << static_cast<int>(iValues.size());
      for (int l : iValues) irOut << l;
      irOut.FinishWriteBlock(1);
      irOut.FinishWriteBlock();
    });
  };
  auto lPlain = [](std::function<void(KSerialization::WriteBlockStream&)> iBody) {
    return Bytes([&](KSerialization::WriteBlockStream& irOut) {
      irOut.WriteBlockHeader(12161);
      iBody(irOut);
      irOut.FinishWriteBlock(12161);
    });
  };
  const uint16_t kVersion0Named = static_cast<uint16_t>(0x8000 | (12161 & ~0x3F));
  const std::vector<uint8_t> lWhole = lPlain([](auto& irOut) { irOut << 3 << 4 << 5 << 6; });
  struct Case {
    const char* mName;
    std::vector<uint8_t> mBytes;
    bool mThrows;
    std::vector<int> mItems;
  };
  const Case kCases[] = {
      {"named Indices", lNamed(kVersion0Named, "Indices", {5}), false, {5}},
      {"other names are skipped", lNamed(kVersion0Named, "Other", {5, 6}), false, {}},
      // A header with layout version 0 empties the list and reads no count.
      {"version 0 empties", Bytes([](KSerialization::WriteBlockStream& irOut) {
         irOut.WriteBlockHeader(12161 & ~0x3F);
         irOut.FinishWriteBlock();
       }),
       false, {}},
      {"negative count", lPlain([](auto& irOut) { irOut << -1; }), false, {}},
      {"no block", {}, true, {}},
      {"count beyond the bytes", lPlain([](auto& irOut) { irOut << 1000000 << 1; }), true, {}},
      {"truncated", std::vector<uint8_t>(lWhole.begin(), lWhole.end() - 4), true, {}},
      {"wrong value type", lPlain([](auto& irOut) { irOut << 1 << L"x"; }), true, {}},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    Indices* lpList = Filled(Make<Indices>(), {8, 8});
    KSerialization::ReadBlockStream lIn{std::vector<uint8_t>(lCase.mBytes)};
    bool lThrew = false;
    try {
      lpList->Read(lIn, 0);
    } catch (const KSerialization::ReadStreamException&) {
      lThrew = true;
    }
    EXPECT_EQ(lThrew, lCase.mThrows);
    if (!lCase.mThrows) EXPECT_EQ(Items(lpList), lCase.mItems);
    int lCount = 0;
    lpList->CountNS(&lCount);
    EXPECT_LE(lCount, 4);
  }
}

// ---------------------------------------------------------------------------
// Light XML and JSON

TEST_F(CodeCollectionTest, IndicesLightXMLRoundTripReplacesTheItems) {
  Indices* lpList = Filled(Make<Indices>(), {4, 6, 4});
  CComPtr<IDispatch> lElement;
  EXPECT_EQ(lpList->WriteXML(nullptr, XMLNode(), nullptr, 0, L"ommpi", &lElement, false), E_INVALIDARG);
  ASSERT_EQ(lpList->WriteXML(mContext, XMLNode(), nullptr, 0, L"ommpi", &lElement, false), S_OK);
  EXPECT_EQ(XMLOf(lElement), L"<ommpi><indi><e v=\"4\"/><e v=\"6\"/><e v=\"4\"/></indi></ommpi>");

  Indices* lpCopy = Filled(Make<Indices>(), {1, 2, 3, 4, 5});
  CleanState();
  CComPtr<IDispatch> lRead;
  ASSERT_EQ(lpCopy->ReadXML(mContext, XMLNode(), nullptr, 0, L"ommpi", &lRead, false, true), S_OK);
  EXPECT_EQ(Items(lpCopy), (std::vector<int>{4, 6, 4}));
  EXPECT_EQ(lRead, lElement);
  EXPECT_FALSE(IsDirty());

  Indices* lpEmpty = Make<Indices>();
  CComPtr<IDispatch> lBare;
  ASSERT_EQ(lpEmpty->WriteXML(mContext, XMLNode(), nullptr, 0, L"bare", &lBare, true), S_OK);
  EXPECT_EQ(XMLOf(lBare), L"<bare/>");
  // A missing "indi" keeps the list.
  ASSERT_EQ(lpCopy->ReadXML(mContext, lBare, nullptr, 0, L"bare", nullptr, false, false), S_OK);
  EXPECT_EQ(Items(lpCopy), (std::vector<int>{4, 6, 4}));
}

TEST_F(CodeCollectionTest, IndicesLightXMLReadCases) {
  struct Case {
    const char* mName;
    const wchar_t* mXML;
    HRESULT mExpected;
    std::vector<int> mItems;
  };
  const Case kCases[] = {
      {"any child name", L"<x><indi><e v=\"4\"/><q v=\"6\"/></indi></x>", S_OK, {4, 6}},
      {"no children empties", L"<x><indi/></x>", S_OK, {}},
      {"no indi keeps", L"<x/>", S_OK, {1, 2}},
      {"no v reads 0", L"<x><indi><e/></indi></x>", S_OK, {0}},
      {"v not a number", L"<x><indi><e v=\"3\"/><e v=\"zz\"/><e v=\"5\"/></indi></x>", DISP_E_TYPEMISMATCH, {3, 0}},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    Indices* lpList = Filled(Make<Indices>(), {1, 2});
    CComPtr<IDispatch> lRoot = LoadXML(lCase.mXML);
    const HRESULT hr = lpList->ReadXML(mContext, lRoot, nullptr, 0, L"x", nullptr, false, false);
    if (lCase.mExpected == S_OK) {
      EXPECT_EQ(hr, S_OK);
    } else {
      EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    }
    EXPECT_EQ(Items(lpList), lCase.mItems);
  }
}

TEST_F(CodeCollectionTest, IndicesJSON) {
  struct Case {
    std::initializer_list<int> mItems;
    const wchar_t* mName;
    bool mFirst;
    const wchar_t* mExpected;
  };
  const Case kCases[] = {
      {{3, -1, 3}, nullptr, true, L"{\"indi\":[3,-1,3]}"},
      {{}, L"n", false, L",\"n\":{\"indi\":[]}"},
  };
  for (const Case& lCase : kCases) {
    Indices* lpList = Filled(Make<Indices>(), lCase.mItems);
    KBase::String lText;
    lpList->WriteJSON(lText, nullptr, 0, lCase.mName, lCase.mFirst, true);
    EXPECT_STREQ(lText.c_str(), lCase.mExpected);
  }
  RecordingVisitor lVisitor;
  EXPECT_EQ(Make<Indices>()->VisitAll(lVisitor, 0), VISIT_CONTINUE);
  EXPECT_EQ(lVisitor.mCalls, (std::vector<std::string>{"B0:5120", "E0:5120"}));
}

}  // namespace
}  // namespace code_collection_test
