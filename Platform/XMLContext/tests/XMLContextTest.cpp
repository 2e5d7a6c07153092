#include <gtest/gtest.h>

#include <string>

#include "COM/AtlBase.h"
#include "COM/OleAuto.h"
#include "COM/Registry.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "XMLDOM/XMLDOM.h"

using namespace MSXML20;

namespace {

std::wstring hText(BSTR iText) { return iText != nullptr ? std::wstring(iText, SysStringLen(iText)) : L""; }

class XMLContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(S_OK, XMLContext::RegisterClassObjects());
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QRVXMLContext, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVXMLContext,
                                     reinterpret_cast<void**>(&mContext)));
    CComPtr<IDispatch> doc;
    ASSERT_EQ(S_OK, mContext->get_Document(&doc));
    ASSERT_EQ(S_OK, mContext->CreateChildElement(doc, L"mi", &mRoot));
  }
  void TearDown() override {
    mRoot.Release();
    mContext.Release();
    XMLContext::RevokeClassObjects();
  }
  std::wstring hXml() {
    CComPtr<IDispatch> disp;
    mContext->get_Document(&disp);
    CComQIPtr<IXMLDOMNode> doc(disp);
    CComBSTR xml;
    doc->get_xml(&xml);
    return hText(xml);
  }

  CComPtr<ICQRVXMLContext> mContext;
  CComPtr<IDispatch> mRoot;
};

struct VariantCase {
  CComVariant mValue;
};

TEST_F(XMLContextTest, ValuesReadBackAsTheirType) {
  const VariantCase cases[] = {
      {CComVariant(-123456)}, {CComVariant(true)},         {CComVariant(false)},  {CComVariant(1.0 / 3.0)},
      {CComVariant(1e-300)},  {CComVariant(L"a<b>&\"c\"")}, {CComVariant(45000.5, VT_DATE)},
  };
  for (const VariantCase& c : cases) {
    // As an attribute.
    ASSERT_EQ(S_OK, mContext->SetAttribute(mRoot, L"v", c.mValue));
    CComVariant read;
    ASSERT_EQ(S_OK, mContext->GetTypedAttribute(mRoot, L"v", c.mValue.vt, &read));
    EXPECT_TRUE(read == c.mValue) << hXml();
    // As the value of a child element.
    CComPtr<IDispatch> child;
    ASSERT_EQ(S_OK, mContext->AddChildWithValue(mRoot, L"val", c.mValue, &child));
    CComVariant value;
    ASSERT_EQ(S_OK, mContext->ReadElementValue(child, L"val", c.mValue.vt, &value));
    EXPECT_TRUE(value == c.mValue) << hXml();
  }
}

TEST_F(XMLContextTest, AttributesPresentAndAbsent) {
  ASSERT_EQ(S_OK, mContext->SetAttribute(mRoot, L"cn", CComVariant(3)));
  CComVariant v;
  EXPECT_EQ(S_OK, mContext->GetAttribute(mRoot, L"cn", &v));
  EXPECT_EQ(VT_BSTR, v.vt);
  EXPECT_EQ(L"3", hText(v.bstrVal));
  v.Clear();
  EXPECT_EQ(S_FALSE, mContext->GetAttribute(mRoot, L"none", &v));
  EXPECT_EQ(VT_EMPTY, v.vt);
  EXPECT_EQ(S_FALSE, mContext->GetTypedAttribute(mRoot, L"none", VT_I4, &v));
  // Text that does not convert answers the conversion's failure.
  mContext->SetAttribute(mRoot, L"word", CComVariant(L"abc"));
  EXPECT_TRUE(FAILED(mContext->GetTypedAttribute(mRoot, L"word", VT_I4, &v)));
}

TEST_F(XMLContextTest, NodeArgumentsAreChecked) {
  CComVariant v;
  CComPtr<IDispatch> out;
  EXPECT_EQ(E_INVALIDARG, mContext->GetAttribute(nullptr, L"a", &v));
  EXPECT_EQ(E_INVALIDARG, mContext->CreateChildElement(nullptr, L"a", &out));
  // The context itself is no DOM node.
  EXPECT_EQ(E_NOINTERFACE, mContext->SetAttribute(mContext, L"a", v));
  EXPECT_EQ(E_NOINTERFACE, mContext->CreateChildElement(mContext, L"a", &out));
}

TEST_F(XMLContextTest, ChildrenTextAndFinding) {
  CComPtr<IDispatch> a, b, found;
  ASSERT_EQ(S_OK, mContext->CreateChildElement(mRoot, L"a", &a));
  ASSERT_EQ(S_OK, mContext->SetNodeText(a, L"x & y", 0));
  ASSERT_EQ(S_OK, mContext->CreateDetachedElement(L"b", &b));
  ASSERT_EQ(S_OK, mContext->AppendChild(a, b));
  EXPECT_EQ(L"<mi><a>x &amp; y<b/></a></mi>", hXml());
  EXPECT_EQ(S_OK, mContext->FindChildElement(mRoot, L"a", &found));
  CComPtr<IDispatch> none;
  EXPECT_EQ(S_FALSE, mContext->FindChildElement(mRoot, L"b", &none));
  EXPECT_EQ(nullptr, none.p);
  CComVariant v;
  EXPECT_EQ(S_FALSE, mContext->ReadElementValue(a, L"other", VT_BSTR, &v));
  // Without a current node there is nowhere to create.
  CComPtr<IDispatch> c;
  EXPECT_EQ(E_UNEXPECTED, mContext->CreateChildOfCurrent(L"c", &c));
  ASSERT_EQ(S_OK, mContext->put_CurrentNode(b));
  ASSERT_EQ(S_OK, mContext->CreateChildOfCurrent(L"c", &c));
  EXPECT_EQ(L"<mi><a>x &amp; y<b><c/></b></a></mi>", hXml());
}

TEST_F(XMLContextTest, ObjectTableAndReferenceIds) {
  GUID id = {0x8107C327, 0xDD99, 0x11D3, {0xB9, 0x81, 0x00, 0xC0, 0x4F, 0x22, 0x33, 0xEA}};
  CComPtr<IDispatch> info, ref;
  ASSERT_EQ(S_OK, mContext->CreateChildElement(mRoot, L"oi", &info));
  ASSERT_EQ(S_OK, mContext->CreateChildElement(info, L"rf", &ref));
  int nRef = -1;
  CComPtr<IDispatch> element;
  EXPECT_EQ(S_FALSE, mContext->LookupObject(id, &nRef, &element));
  EXPECT_EQ(0, nRef);
  ASSERT_EQ(S_OK, mContext->get_NextRefID(&nRef));
  EXPECT_EQ(1, nRef);
  ASSERT_EQ(S_OK, mContext->RegisterObject(ref, id, 5));
  ASSERT_EQ(S_OK, mContext->get_NextRefID(&nRef));
  EXPECT_EQ(6, nRef);
  ASSERT_EQ(S_OK, mContext->LookupObject(id, &nRef, &element));
  EXPECT_EQ(5, nRef);
  EXPECT_EQ(ref.p, element.p);
  GUID found = GUID_NULL;
  CComPtr<IDispatch> registered, infoNode;
  ASSERT_EQ(S_OK, mContext->LookupByRefID(5, &found, &registered, &infoNode));
  EXPECT_EQ(id, found);
  EXPECT_EQ(ref.p, registered.p);
  EXPECT_EQ(info.p, infoNode.p);
  EXPECT_EQ(S_FALSE, mContext->LookupByRefID(6, &found, nullptr, nullptr));
}

TEST_F(XMLContextTest, ObjectIdAndTypeOfAnElement) {
  GUID id = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
  CComPtr<IDispatch> ob;
  ASSERT_EQ(S_OK, mContext->WriteObjectByReference(mRoot, id, 8, nullptr, 2, 0, &ob));
  GUID read = GUID_NULL;
  int nType = 0;
  ASSERT_EQ(S_OK, mContext->ReadObjectIDAndType(ob, &read, &nType));
  EXPECT_EQ(id, read);
  EXPECT_EQ(8, nType);
  EXPECT_EQ(S_FALSE, mContext->ReadObjectIDAndType(mRoot, &read, &nType));
  EXPECT_EQ(GUID_NULL, read);
  mContext->SetAttribute(mRoot, L"did", CComVariant(L"not an id"));
  EXPECT_EQ(QRV_HR(0x80043038), mContext->ReadObjectIDAndType(mRoot, &read, &nType));
}

TEST_F(XMLContextTest, SettingsAndUserRuntime) {
  int n = -1;
  EXPECT_EQ(S_OK, mContext->get_Option(QrvXMLContextOptionNoReferenceLookup, &n));
  EXPECT_EQ(0, n);
  mContext->put_Option(QrvXMLContextOptionNoReferenceLookup, 1);
  mContext->get_Option(QrvXMLContextOptionNoReferenceLookup, &n);
  EXPECT_EQ(1, n);
  mContext->put_LongProperty(QrvXMLContextLongPropertyDocumentXMLFlags, 0x400);
  mContext->get_LongProperty(QrvXMLContextLongPropertyDocumentXMLFlags, &n);
  EXPECT_EQ(0x400, n);
  mContext->put_XMLFlags(0x200);
  EXPECT_EQ(0x200, mContext->GetXMLFlags());
  IQRVUserRuntime* pRuntime = reinterpret_cast<IQRVUserRuntime*>(1);
  ASSERT_EQ(S_OK, mContext->get_UserRuntime(&pRuntime));
  EXPECT_EQ(nullptr, pRuntime);
  // Any interface serves as a runtime here: the context only counts references.
  CComPtr<IDispatch> other;
  mContext->CreateDetachedElement(L"u", &other);
  mContext->put_UserRuntime(reinterpret_cast<IQRVUserRuntime*>(other.p));
  ASSERT_EQ(S_OK, mContext->get_UserRuntime(&pRuntime));
  EXPECT_EQ(reinterpret_cast<IQRVUserRuntime*>(other.p), pRuntime);
  reinterpret_cast<IUnknown*>(pRuntime)->Release();
  mContext->put_UserRuntime(nullptr);
  CComPtr<ICQRVXMLContext> working;
  ASSERT_EQ(S_OK, mContext->get_WorkingContext(&working));
  EXPECT_EQ(mContext.p, working.p);
}

}  // namespace
