#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KBase/Conversions.h"
#include "KGenerics/Tree.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/tests/Fakes.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"
#include "XMLFixture.h"

using Fakes::FakeContext;
using Fakes::MakeID;

namespace {

// One field of every kind, with values other than the empty ones.
struct Fields {
  LeanInteger mInteger{7};
  LeanBoolean mBoolean{true};
  LeanDouble mDouble{2.5};
  LeanString mString{L"a \"quoted\" \\ text", nullptr};
  LeanId mId{MakeID(0x1234)};
};

void ExpectEqualFields(const Fields& irLeft, const Fields& irRight) {
  EXPECT_EQ(irLeft.mInteger.Get(), irRight.mInteger.Get());
  EXPECT_EQ(irLeft.mBoolean.Get(), irRight.mBoolean.Get());
  EXPECT_EQ(irLeft.mDouble.Get(), irRight.mDouble.Get());
  EXPECT_STREQ(irLeft.mString.Get(), irRight.mString.Get());
  EXPECT_EQ(irLeft.mId.Get(), irRight.mId.Get());
}

void ClearFields(Fields& ioFields) {
  ioFields.mInteger.Clear(nullptr);
  ioFields.mBoolean.Clear(nullptr);
  ioFields.mDouble.Clear(nullptr);
  ioFields.mString.Clear(nullptr);
  ioFields.mId.Clear(nullptr);
}

TEST(ScalarHolders, BlockStreamRoundTripAndSize) {
  Fields lWritten;
  KSerialization::WriteBlockStream lOut;
  lOut.WriteBlockHeader(12161);
  lWritten.mInteger.Write(lOut, 0);
  lWritten.mBoolean.Write(lOut, 0);
  lWritten.mDouble.Write(lOut, 0);
  lWritten.mString.Write(lOut, 0);
  lWritten.mId.Write(lOut, 0);
  lOut.FinishWriteBlock(12161);

  Fields lRead;
  ClearFields(lRead);
  KSerialization::ReadBlockStream lIn(lOut.TakeBytes());
  ASSERT_EQ(lIn.ReadBlockHeader(), 12161);
  lRead.mInteger.Read(nullptr, lIn, 0);
  lRead.mBoolean.Read(nullptr, lIn, 0);
  lRead.mDouble.Read(nullptr, lIn, 0);
  lRead.mString.Read(nullptr, lIn, 0);
  lRead.mId.Read(nullptr, lIn, 0);
  lIn.FinishReadBlock();
  ExpectEqualFields(lWritten, lRead);

  StreamSize lSize;
  lWritten.mInteger.Size(lSize, 0);
  lWritten.mBoolean.Size(lSize, 0);
  lWritten.mDouble.Size(lSize, 0);
  lWritten.mString.Size(lSize, 0);
  lWritten.mId.Size(lSize, 0);
  EXPECT_EQ(lSize.mIntegerCount, 1);
  EXPECT_EQ(lSize.mBooleanCount, 1);
  EXPECT_EQ(lSize.mDoubleCount, 1);
  EXPECT_EQ(lSize.mGUIDCount, 1);
  EXPECT_EQ(lSize.mStringCount, 1);
  EXPECT_EQ(lSize.mStringLength, static_cast<int>(std::wcslen(lWritten.mString.Get())));
}

TEST(ScalarHolders, TreeRoundTrip) {
  Fields lWritten;
  KGenerics::Map lRoot;
  lWritten.mInteger.WriteTree(&lRoot, 1);
  lWritten.mBoolean.WriteTree(&lRoot, 2);
  lWritten.mString.WriteTree(&lRoot, 3);
  lWritten.mId.WriteTree(&lRoot, 4);
  EXPECT_EQ(lRoot.GetMember(1)->GetNodeType(), KGenerics::NODE_INTEGER);
  EXPECT_EQ(lRoot.GetMember(2)->GetNodeType(), KGenerics::NODE_BOOLEAN);
  EXPECT_EQ(lRoot.GetMember(3)->GetNodeType(), KGenerics::NODE_STRING);
  EXPECT_EQ(lRoot.GetMember(4)->GetNodeType(), KGenerics::NODE_GUID);

  Fields lRead;
  ClearFields(lRead);
  lRead.mDouble.Set(lWritten.mDouble.Get());  // doubles have no tree form
  lRead.mInteger.ReadTree(&lRoot, 1);
  lRead.mBoolean.ReadTree(&lRoot, 2, false);
  lRead.mString.ReadTree(&lRoot, 3);
  lRead.mId.ReadTree(&lRoot, 4);
  ExpectEqualFields(lWritten, lRead);
}

TEST(ScalarHolders, TreeReadOfMissingOrMistypedMembers) {
  KGenerics::Map lRoot;
  lRoot.AddMember(1, KGenerics::NODE_INTEGER, 0, 0);
  LeanBoolean lBoolean;
  lBoolean.ReadTree(&lRoot, 1, true);  // an integer is no boolean: the default stays
  EXPECT_TRUE(lBoolean.Get());
  LeanId lId(MakeID(5));
  lId.ReadTree(&lRoot, 9);
  EXPECT_EQ(lId.Get(), GUID_NULL);
  LeanInteger lInteger(3);
  lInteger.ReadTree(nullptr, 1, 8);
  lInteger.ReadTree(&lRoot, 2, 8);
  EXPECT_EQ(lInteger.Get(), 3);
  LeanString lString(L"kept", nullptr);
  lString.ReadTree(&lRoot, 1);
  EXPECT_STREQ(lString.Get(), L"kept");
}

struct JSONCase {
  const char* mName;
  std::function<void(KBase::String&)> mWrite;
  const wchar_t* mExpected;
};

TEST(ScalarHolders, JSONPunctuation) {
  const GUID lID = MakeID(0x1234);
  const KBase::String lIDText = KBase::Guid2String(lID);
  const KBase::String lIDExpected = L",\"i\":\"" + lIDText + L"\"";
  const JSONCase lCases[] = {
      {"integer not first", [](KBase::String& o) { LeanInteger(7).WriteJSON(o, L"x", false); }, L",\"x\":7"},
      {"negative integer first", [](KBase::String& o) { LeanInteger(-12).WriteJSON(o, L"x", true); }, L"\"x\":-12"},
      {"boolean true first", [](KBase::String& o) { LeanBoolean(true).WriteJSON(o, L"x", true); }, L"\"x\":1"},
      {"boolean false", [](KBase::String& o) { LeanBoolean(false).WriteJSON(o, L"b", false); }, L",\"b\":0"},
      {"double quoted", [](KBase::String& o) { LeanDouble(2.5).WriteJSON(o, L"x", true); }, L"\"x\":\"2.5\""},
      {"string escaped",
       [](KBase::String& o) { LeanString(L"a\"b\\c\n", nullptr).WriteJSON(o, L"s", true); },
       L"\"s\":\"a\\\"b\\\\c\\n\""},
      {"empty string", [](KBase::String& o) { LeanString().WriteJSON(o, L"s", false); }, L",\"s\":\"\""},
      {"id", [&](KBase::String& o) { LeanId(lID).WriteJSON(o, L"i", false); }, lIDExpected.c_str()},
      {"no name", [](KBase::String& o) { LeanInteger(7).WriteJSON(o, nullptr, false); }, L",7"},
  };
  for (const JSONCase& c : lCases) {
    KBase::String lOut;
    c.mWrite(lOut);
    EXPECT_EQ(lOut, c.mExpected) << c.mName;
  }
}

class ScalarHoldersXML : public XMLContextTest {
 protected:
  std::wstring Attribute(const wchar_t* ipName) {
    CComVariant lValue;
    if (mContext->GetAttribute(mNode, ipName, &lValue) != S_OK || lValue.vt != VT_BSTR) return L"(none)";
    return lValue.bstrVal;
  }
};

TEST_F(ScalarHoldersXML, RoundTripThroughAttributes) {
  Fields lWritten;
  ASSERT_EQ(lWritten.mInteger.WriteXML(mContext, mNode, L"in"), S_OK);
  ASSERT_EQ(lWritten.mBoolean.WriteXML(mContext, mNode, L"bo"), S_OK);
  ASSERT_EQ(lWritten.mDouble.WriteXML(mContext, mNode, L"do"), S_OK);
  ASSERT_EQ(lWritten.mString.WriteXML(mContext, mNode, L"st"), S_OK);
  ASSERT_EQ(lWritten.mId.WriteXML(mContext, mNode, L"id"), S_OK);
  EXPECT_EQ(Attribute(L"in"), L"7");
  EXPECT_EQ(Attribute(L"do"), L"2.5");
  EXPECT_EQ(Attribute(L"id"), std::wstring(KBase::Guid2String(lWritten.mId.Get()).c_str()));

  Fields lRead;
  ClearFields(lRead);
  EXPECT_EQ(lRead.mInteger.ReadXML(mContext, mNode, L"in"), S_OK);
  EXPECT_EQ(lRead.mBoolean.ReadXML(mContext, mNode, L"bo"), S_OK);
  EXPECT_EQ(lRead.mDouble.ReadXML(mContext, mNode, L"do"), S_OK);
  EXPECT_EQ(lRead.mString.ReadXML(mContext, mNode, L"st"), S_OK);
  EXPECT_EQ(lRead.mId.ReadXML(mContext, mNode, L"id"), S_OK);
  ExpectEqualFields(lWritten, lRead);
}

TEST_F(ScalarHoldersXML, MissingAndMalformedAttributes) {
  LeanBoolean lBoolean(true);
  EXPECT_EQ(lBoolean.ReadXML(mContext, mNode, L"absent"), S_OK);
  EXPECT_FALSE(lBoolean.Get());

  LeanInteger lInteger(5);
  EXPECT_EQ(lInteger.ReadXML(mContext, mNode, L"absent"), S_OK);
  EXPECT_EQ(lInteger.Get(), 5);

  // No text, a missing attribute as well as a present empty one, is the empty string.
  LeanString lString(L"old", nullptr);
  EXPECT_EQ(lString.ReadXML(mContext, mNode, L"absent"), S_OK);
  EXPECT_STREQ(lString.Get(), L"");
  lString.Set(L"old");
  EXPECT_EQ(lString.ReadXML(mContext, mNode, L"absent", nullptr, 0), S_OK);
  EXPECT_STREQ(lString.Get(), L"");
  lString.Set(L"old");
  CComVariant lEmptyText(L"");
  ASSERT_EQ(mContext->SetAttribute(mNode, L"st", lEmptyText), S_OK);
  EXPECT_EQ(lString.ReadXML(mContext, mNode, L"st"), S_OK);
  EXPECT_STREQ(lString.Get(), L"");
  EXPECT_EQ(lString.ReadXML(nullptr, mNode, L"st", nullptr, 0), E_INVALIDARG);

  CComVariant lNotAnId(L"not an id");
  ASSERT_EQ(mContext->SetAttribute(mNode, L"id", lNotAnId), S_OK);
  LeanId lId(MakeID(9));
  EXPECT_EQ(lId.ReadXML(mContext, mNode, L"id"), E_ZKT_XML_SYNTAX_ERROR);
  EXPECT_EQ(lId.Get(), MakeID(9));

  CComVariant lNotANumber(L"many");
  ASSERT_EQ(mContext->SetAttribute(mNode, L"in", lNotANumber), S_OK);
  EXPECT_TRUE(FAILED(lInteger.ReadXML(mContext, mNode, L"in")));
  EXPECT_EQ(lInteger.Get(), 5);

  EXPECT_EQ(lInteger.ReadXML(nullptr, mNode, L"in"), E_INVALIDARG);
  LeanDouble lDouble(1.0);
  EXPECT_EQ(lDouble.ReadXML(mContext, mContext, L"do"), E_NOINTERFACE);
  EXPECT_EQ(lDouble.ReadXML(mContext, mNode, L"absent"), S_OK);
  EXPECT_EQ(lDouble.Get(), 1.0);
}

// Text with control characters goes through a saved and reloaded document unchanged.
TEST_F(ScalarHoldersXML, StringWithControlCharactersSurvivesTheSavedDocument) {
  const wchar_t kText[] = L"bell\x07 form\x0c esc\x1b tab\t end\x01";
  LeanString lWritten(kText, nullptr);
  ASSERT_EQ(lWritten.WriteXML(mContext, mNode, L"st"), S_OK);
  CComPtr<IDispatch> lDocument;
  ASSERT_EQ(mContext->get_Document(&lDocument), S_OK);
  CComQIPtr<MSXML20::IXMLDOMNode> lSaved(lDocument);
  ASSERT_TRUE(lSaved);
  CComBSTR lXml;
  ASSERT_EQ(lSaved->get_xml(&lXml), S_OK);
  EXPECT_NE(std::wstring(lXml).find(L"st=\"bell&#x7; form&#xC; esc&#x1B; tab&#9; end&#x1;\""), std::wstring::npos)
      << std::wstring(lXml);

  CComPtr<MSXML20::IXMLDOMDocument2> lReloaded;
  ASSERT_EQ(XMLDOM::CreateDocument(&lReloaded), S_OK);
  VARIANT_BOOL lLoaded = VARIANT_FALSE;
  ASSERT_EQ(lReloaded->loadXML(lXml, &lLoaded), S_OK);
  ASSERT_EQ(lLoaded, VARIANT_TRUE);
  CComPtr<MSXML20::IXMLDOMElement> lRoot;
  ASSERT_EQ(lReloaded->get_documentElement(&lRoot), S_OK);
  LeanString lRead(static_cast<KBase::Buffer*>(nullptr));
  ASSERT_EQ(lRead.ReadXML(mContext, lRoot, L"st"), S_OK);
  EXPECT_STREQ(lRead.Get(), kText);
}

// --- accessors ----------------------------------------------------------------------

// The state check may answer a success code other than S_OK; a getter that
// passes its checks answers S_OK with the value.
TEST(ScalarHolders, GettersAnswerSOkWhenTheStateCheckAnswersSFalse) {
  FakeContext lContext(nullptr);
  lContext.mChecksResult = S_FALSE;
  const Fields lFields;
  struct Getter {
    const char* mName;
    std::function<HRESULT(bool iChecked)> mGet;  // also checks the value handed out
  };
  const std::vector<Getter> lGetters = {
      {"integer", [&](bool c) {
         int v = 0;
         HRESULT hr = c ? lFields.mInteger.get_Value(&lContext, &v) : lFields.mInteger.get_ValueNS(&lContext, &v);
         EXPECT_EQ(v, 7);
         return hr;
       }},
      {"double", [&](bool c) {
         double v = 0;
         HRESULT hr = c ? lFields.mDouble.get_Value(&lContext, &v) : lFields.mDouble.get_ValueNS(&lContext, &v);
         EXPECT_EQ(v, 2.5);
         return hr;
       }},
      {"boolean", [&](bool c) {
         VARIANT_BOOL v = 0;
         HRESULT hr = c ? lFields.mBoolean.get_Value(&lContext, &v) : lFields.mBoolean.get_ValueNS(&lContext, &v);
         EXPECT_EQ(v, VARIANT_TRUE);
         return hr;
       }},
      {"string", [&](bool c) {
         CComBSTR v;
         HRESULT hr = c ? lFields.mString.get_Value(&lContext, &v) : lFields.mString.get_ValueNS(&lContext, &v);
         EXPECT_STREQ(static_cast<BSTR>(v), lFields.mString.Get());
         return hr;
       }},
      {"id", [&](bool c) {
         QRV_ID v = GUID_NULL;
         HRESULT hr = c ? lFields.mId.get_Value(&lContext, &v) : lFields.mId.get_ValueNS(&lContext, &v);
         EXPECT_EQ(v, MakeID(0x1234));
         return hr;
       }},
      {"id text", [&](bool c) {
         CComBSTR v;
         HRESULT hr = c ? lFields.mId.get_Value(&lContext, &v) : lFields.mId.get_ValueNS(&lContext, &v);
         EXPECT_STREQ(static_cast<BSTR>(v), KBase::Guid2String(MakeID(0x1234)).c_str());
         return hr;
       }},
  };
  for (const Getter& g : lGetters) {
    for (bool lChecked : {true, false}) {
      EXPECT_EQ(g.mGet(lChecked), S_OK) << g.mName << (lChecked ? "" : " NS");
    }
  }
}

TEST(ScalarHolders, CheckedSetterAsksForWriteAccessAndMarksDirty) {
  FakeContext lContext(nullptr);
  LeanInteger lInteger(1);
  EXPECT_EQ(lInteger.put_Value(&lContext, 2), S_OK);
  EXPECT_EQ(lContext.mRightsAsked, 8);
  EXPECT_EQ(lContext.mDirtyBits, 0x200);
  EXPECT_EQ(lInteger.Get(), 2);

  FakeContext lRefusing(nullptr);
  lRefusing.mRefusedRights = 8;
  EXPECT_EQ(lInteger.put_Value(&lRefusing, 3), E_ACCESSDENIED);
  EXPECT_EQ(lRefusing.mDirtyBits, 0);
  EXPECT_EQ(lInteger.Get(), 2);
  // The NS form asks no rights, only the state checks.
  EXPECT_EQ(lInteger.put_ValueNS(&lRefusing, 3), S_OK);
  EXPECT_EQ(lInteger.Get(), 3);

  FakeContext lDeleted(nullptr);
  lDeleted.mChecksResult = static_cast<HRESULT>(0x80041008);
  EXPECT_EQ(lInteger.put_ValueNS(&lDeleted, 4), static_cast<HRESULT>(0x80041008));
  EXPECT_EQ(lInteger.Get(), 3);
}

TEST(ScalarHolders, CheckedGetters) {
  FakeContext lContext(nullptr);
  LeanInteger lInteger(7);
  EXPECT_EQ(lInteger.get_Value(&lContext, static_cast<int*>(nullptr)), E_POINTER);
  int lValue = 0;
  EXPECT_EQ(lInteger.get_Value(&lContext, &lValue), S_OK);
  EXPECT_EQ(lValue, 7);
  EXPECT_EQ(lContext.mRightsAsked, 4);

  FakeContext lRefusing(nullptr);
  lRefusing.mRefusedRights = 4;
  lValue = 9;
  EXPECT_EQ(lInteger.get_Value(&lRefusing, &lValue), E_ACCESSDENIED);
  EXPECT_EQ(lValue, 0);

  LeanBoolean lBoolean(true);
  VARIANT_BOOL lVB = 0;
  EXPECT_EQ(lBoolean.get_Value(&lContext, &lVB), S_OK);
  EXPECT_EQ(lVB, VARIANT_TRUE);
  EXPECT_EQ(lBoolean.put_Value(&lContext, VARIANT_BOOL(5)), S_OK);
  EXPECT_TRUE(lBoolean.Get());

  LeanString lString(L"text", nullptr);
  CComBSTR lText;
  EXPECT_EQ(lString.get_Value(&lContext, &lText), S_OK);
  EXPECT_STREQ(static_cast<BSTR>(lText), L"text");
  EXPECT_EQ(lString.put_Value(&lContext, BSTR(nullptr)), S_OK);
  EXPECT_STREQ(lString.Get(), L"");
}

TEST(ScalarHolders, IdTextIsCheckedBeforeAccess) {
  FakeContext lRefusing(nullptr);
  lRefusing.mRefusedRights = 8;
  LeanId lId(MakeID(1));
  CComBSTR lBad(L"nonsense");
  EXPECT_EQ(lId.put_Value(&lRefusing, static_cast<BSTR>(lBad)), E_INVALIDARG);
  EXPECT_EQ(lRefusing.mRightsAsked, 0);

  FakeContext lContext(nullptr);
  CComBSTR lGood(KBase::Guid2String(MakeID(2)).c_str());
  EXPECT_EQ(lId.put_Value(&lContext, static_cast<BSTR>(lGood)), S_OK);
  EXPECT_EQ(lId.Get(), MakeID(2));
  QRV_ID lOut = MakeID(3);
  EXPECT_EQ(lId.get_Value(&lContext, &lOut), S_OK);
  EXPECT_EQ(lOut, MakeID(2));
  EXPECT_EQ(lId.put_Value(&lContext, static_cast<const QRV_ID*>(nullptr)), E_POINTER);
  EXPECT_TRUE(LeanId(MakeID(1)) < LeanId(MakeID(2)));
}

TEST(ScalarHolders, StringsLiveInTheOwnersBufferAndPopulateCopiesTheText) {
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 4096, false);
  {
    LeanString lSource(L"source text that is long enough to leave the small-string room", nullptr);
    LeanString lDestination(lpBuffer);
    lDestination.Populate(nullptr, lSource);
    lSource.Set(L"changed");
    EXPECT_STREQ(lDestination.Get(), L"source text that is long enough to leave the small-string room");
    EXPECT_EQ(lDestination.mValue.get_allocator().GetBuffer(), lpBuffer);
    lDestination.Set(nullptr);
    EXPECT_STREQ(lDestination.Get(), L"");
  }
  lpBuffer->Delete();
}

// A value other than the empty one for each holder kept in place in a list.
template <class Holder>
struct Sample;
template <>
struct Sample<LeanInteger> {
  static int Value() { return -42; }
};
template <>
struct Sample<LeanBoolean> {
  static bool Value() { return true; }
};
template <>
struct Sample<LeanDouble> {
  static double Value() { return 2.5; }
};
template <>
struct Sample<LeanId> {
  static QRV_ID Value() { return MakeID(0x77); }
};

template <class Holder>
class ValueListItems : public ::testing::Test {};
using ValueHolders = ::testing::Types<LeanInteger, LeanBoolean, LeanDouble, LeanId>;
TYPED_TEST_SUITE(ValueListItems, ValueHolders);

TYPED_TEST(ValueListItems, ItemsAreMadeInPlaceAndHandTheirValueToClients) {
  using Member = typename TypeParam::MemberType;
  TypeParam lItem(Sample<TypeParam>::Value());
  TypeParam::CreateVectorItem(lItem, nullptr);
  EXPECT_TRUE(lItem == TypeParam());

  TypeParam::CreateVectorItem(lItem, Sample<TypeParam>::Value(), nullptr);
  TypeParam::DeleteVectorItem(lItem, nullptr);
  EXPECT_EQ(&TypeParam::AsLeanHolder(lItem), &lItem);
  Member lValue{};
  EXPECT_EQ(lItem.GetAsMember(&lValue), S_OK);
  EXPECT_TRUE(lValue == Sample<TypeParam>::Value());
  EXPECT_EQ(lItem.GetAsMember(nullptr), E_POINTER);
}

class StringListItems : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) mpBuffer = KBase::CreateBuffer(1, 1, 4096, false);
  }
  void TearDown() override {
    if (mpBuffer != nullptr) mpBuffer->Delete();
  }
  KBase::Buffer* mpBuffer = nullptr;
};

TEST_P(StringListItems, ItemsComeFromTheBufferOrTheHeapAndOnlyHeapItemsAreFreed) {
  wchar_t lText[] = L"list item";
  LeanString* lpItem = nullptr;
  LeanString::CreateVectorItem(lpItem, lText, mpBuffer);
  ASSERT_NE(lpItem, nullptr);
  EXPECT_EQ(&LeanString::AsLeanHolder(lpItem), lpItem);
  BSTR lValue = nullptr;
  ASSERT_EQ(lpItem->GetAsMember(&lValue), S_OK);
  ASSERT_NE(lValue, nullptr);
  EXPECT_NE(lValue, lpItem->Get());
  EXPECT_STREQ(lValue, L"list item");
  SysFreeString(lValue);
  LeanString::DeleteVectorItem(lpItem, mpBuffer);
  EXPECT_EQ(lpItem == nullptr, mpBuffer == nullptr);

  LeanString* lpEmpty = nullptr;
  LeanString::CreateVectorItem(lpEmpty, mpBuffer);
  ASSERT_NE(lpEmpty, nullptr);
  lValue = SysAllocString(L"stale");
  BSTR lStale = lValue;
  EXPECT_EQ(lpEmpty->GetAsMember(&lValue), S_OK);
  EXPECT_EQ(lValue, nullptr);
  SysFreeString(lStale);
  EXPECT_EQ(lpEmpty->GetAsMember(nullptr), E_POINTER);
  LeanString::DeleteVectorItem(lpEmpty, mpBuffer);
}

INSTANTIATE_TEST_SUITE_P(Storage, StringListItems, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "Buffer" : "Heap");
                         });

}  // namespace
