#include <gtest/gtest.h>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "LeanHolders/tests/Fakes.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ObjectNames.h"
#include "XMLDOM/XMLDOM.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"

namespace {

const HRESULT kTooLong = static_cast<HRESULT>(0x800411A5);
const HRESULT kInvalidChar = static_cast<HRESULT>(0x800411A6);
const HRESULT kRequired = static_cast<HRESULT>(0x800411A8);

class ObjectNames : public ::testing::Test {
 protected:
  void SetUp() override { ObjectServer::gModuleMainPtr.Attach(); }
  void TearDown() override { ObjectServer::gModuleMainPtr.Detach(); }
};

struct NameCase {
  const wchar_t* mName;
  int mMax;
  bool mRequired;
  HRESULT mExpected;
  const wchar_t* mStored;  // null: not checked
};

TEST_F(ObjectNames, CheckNameTrimsThenLimits) {
  const NameCase lCases[] = {
      {L"  Sales  ", 5, true, S_OK, L"Sales"},
      {L"  Sales  ", 4, true, kTooLong, nullptr},
      {L"\t\r\n\x85Sales\x0B\x0C", 5, true, S_OK, L"Sales"},
      {L"   ", 10, true, kRequired, nullptr},
      {L"   ", 10, false, S_OK, L""},
      {L"", 0, false, S_OK, L""},
      {L"", 10, true, kRequired, nullptr},
      {nullptr, 10, false, S_OK, L""},
      {nullptr, 10, true, kRequired, nullptr},
      {L"a very long name indeed", -1, true, S_OK, L"a very long name indeed"},
      {L"x", 0, false, kTooLong, nullptr},
      {L"Revenue/Cost", 50, true, kInvalidChar, nullptr},
      {L"  what?  ", 50, true, kInvalidChar, nullptr},
      {L"Revenue_2024 (EU)", 50, true, S_OK, L"Revenue_2024 (EU)"},
  };
  for (const NameCase& c : lCases) {
    KBase::String lStored(L"before");
    EXPECT_EQ(CheckName(CLSID_QRVObjectServer, IID_IQRVObjectInfo, c.mName, lStored, c.mMax, c.mRequired),
              c.mExpected)
        << (c.mName ? c.mName : L"(null)");
    if (c.mStored != nullptr) {
      EXPECT_EQ(lStored, c.mStored);
    }
  }
}

TEST(NameDelimiters, WhichNamesNeedThem) {
  const std::pair<const wchar_t*, bool> lCases[] = {
      {L"Revenue", false}, {L"Revenue_2", false}, {L"_x", false},     {L"2Revenue", true},
      {L"Net Sales", true}, {L"a-b", true},       {L"", false},       {nullptr, false}};
  for (const auto& c : lCases) EXPECT_EQ(NeedsNameDelimiters(c.first), c.second) << (c.first ? c.first : L"(null)");
}

TEST(NameDelimiters, DelimitByModeAndDelimiters) {
  struct Case {
    const wchar_t* mName;
    bool mAppend;
    bool mSquare;
    int mMode;
    const wchar_t* mLeft;
    const wchar_t* mRight;
    const wchar_t* mExpected;
  } lCases[] = {{L"Net Sales", false, true, 2, nullptr, nullptr, L"[Net Sales]"},
                {L"Revenue", false, true, 2, nullptr, nullptr, L"Revenue"},
                {L"Revenue", false, false, 1, nullptr, nullptr, L"{Revenue}"},
                {L"Net Sales", false, true, 0, nullptr, nullptr, L"Net Sales"},
                {L"Revenue", true, true, 1, L"<", nullptr, L"pre:<Revenue]"}};
  for (const Case& c : lCases) {
    CComBSTR lName(c.mName);
    CComBSTR lOut(L"pre:");
    DelimitNameIfNeeded(lName, c.mAppend, lOut, c.mSquare, c.mMode, c.mLeft, c.mRight);
    EXPECT_STREQ(static_cast<BSTR>(lOut), c.mExpected);
  }
}

TEST(MergeUserCommand, SplitsAtTheFirstColon) {
  GUID lA = Fakes::MakeID(0xA), lB = Fakes::MakeID(0xB);
  KBase::String lText = KBase::Guid2String(lA) + L":" + KBase::Guid2String(lB);
  CComVariant lArgument(lText.c_str());
  GUID lInto, lFrom;
  EXPECT_EQ(CrackDeleteMergeUserCommand(&lArgument, &lInto, &lFrom), S_OK);
  EXPECT_EQ(lInto, lA);
  EXPECT_EQ(lFrom, lB);

  CComVariant lOne(KBase::Guid2String(lA).c_str());
  EXPECT_EQ(CrackDeleteMergeUserCommand(&lOne, &lInto, &lFrom), S_OK);
  EXPECT_EQ(lInto, lA);
  EXPECT_EQ(lFrom, lA);

  CComVariant lInteger(7);
  EXPECT_EQ(CrackDeleteMergeUserCommand(&lInteger, &lInto, &lFrom), E_INVALIDARG);
  CComVariant lBad(L"nonsense:also");
  EXPECT_EQ(CrackDeleteMergeUserCommand(&lBad, &lInto, &lFrom), E_INVALIDARG);
  EXPECT_EQ(CrackDeleteMergeUserCommand(&lArgument, &lInto, nullptr), E_POINTER);
  EXPECT_EQ(CrackDeleteMergeUserCommand(&lArgument, nullptr, &lFrom), E_POINTER);
  EXPECT_EQ(lFrom, GUID_NULL);
}

}  // namespace

namespace {

class ReferencedObject : public Fakes::FakeObject {
 public:
  using FakeObject::FakeObject;
  HRESULT SaveRefToXMLDOM(ICQRVXMLContext* ipContext, int, IDispatch** oppNode) override {
    HRESULT hr = ipContext->CreateDetachedElement(L"rf", oppNode);
    CComVariant lID(KBase::Guid2String(mID).c_str());
    if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(*oppNode, L"id", lID);
    return hr;
  }
};

class FakeExtendedType : public Fakes::Counted<ICQRVExtendedType> {
 public:
  HRESULT Count(int* opCount) override { return *opCount = static_cast<int>(mMembers.size()), S_OK; }
  HRESULT GetItem(int i, ICQRVObjectInfo** opp) override {
    if (i < 1 || i > static_cast<int>(mMembers.size())) return E_INVALIDARG;
    *opp = mMembers[static_cast<size_t>(i - 1)];
    (*opp)->AddRef();
    return S_OK;
  }
  std::vector<ICQRVObjectInfo*> mMembers;
};

TEST(ExtendedTypeXML, WritesOneReferencePerMemberUnderExt) {
  ASSERT_EQ(S_OK, XMLContext::RegisterClassObjects());
  CComPtr<ICQRVXMLContext> lContext;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QRVXMLContext, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVXMLContext,
                                   reinterpret_cast<void**>(&lContext)));
  CComPtr<IDispatch> lDocument, lRoot;
  ASSERT_EQ(S_OK, lContext->get_Document(&lDocument));
  ASSERT_EQ(S_OK, lContext->CreateChildElement(lDocument, L"mi", &lRoot));

  EXPECT_EQ(SaveExtendedType2XML(lContext, nullptr, lRoot), S_OK);
  FakeExtendedType lEmpty;
  EXPECT_EQ(SaveExtendedType2XML(lContext, &lEmpty, lRoot), S_OK);

  ReferencedObject lFirst(Fakes::MakeID(1), static_cast<EnumQRVObjectType>(4), GUID_NULL);
  ReferencedObject lSecond(Fakes::MakeID(2), static_cast<EnumQRVObjectType>(4), GUID_NULL);
  FakeExtendedType lTwo;
  lTwo.mMembers = {&lFirst, &lSecond};
  EXPECT_EQ(SaveExtendedType2XML(lContext, &lTwo, lRoot), S_OK);
  EXPECT_EQ(lFirst.mRefs, 0);

  CComQIPtr<MSXML20::IXMLDOMNode> lNode(lRoot);
  ASSERT_TRUE(lNode);
  CComBSTR lXml;
  ASSERT_EQ(lNode->get_xml(&lXml), S_OK);
  const std::wstring lExpected = L"<mi><ext/><ext><rf id=\"" + std::wstring(KBase::Guid2String(Fakes::MakeID(1)).c_str()) +
                                 L"\"/><rf id=\"" + std::wstring(KBase::Guid2String(Fakes::MakeID(2)).c_str()) +
                                 L"\"/></ext></mi>";
  EXPECT_EQ(std::wstring(static_cast<BSTR>(lXml)), lExpected);
}

}  // namespace
