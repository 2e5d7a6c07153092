#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COM/AtlBase.h"
#include "COM/OleAuto.h"
#include "COM/Registry.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "XMLDOM/XMLDOM.h"

using namespace MSXML20;

namespace {

std::wstring hText(BSTR iText) { return iText != nullptr ? std::wstring(iText, SysStringLen(iText)) : L""; }

CComPtr<IXMLDOMDocument2> hNewDocument() {
  CComPtr<IXMLDOMDocument2> doc;
  EXPECT_EQ(S_OK, XMLDOM::CreateDocument(&doc));
  return doc;
}

std::wstring hXml(IXMLDOMNode* ipNode) {
  CComBSTR xml;
  EXPECT_EQ(S_OK, ipNode->get_xml(&xml));
  return hText(xml);
}

CComPtr<IXMLDOMElement> hChild(IXMLDOMDocument* ipDoc, IXMLDOMNode* ipParent, const wchar_t* ipName) {
  CComPtr<IXMLDOMElement> element;
  EXPECT_EQ(S_OK, ipDoc->createElement(ipName, &element));
  EXPECT_EQ(S_OK, ipParent->appendChild(element, nullptr));
  return element;
}

TEST(XMLDOMTest, BuildSerializeAndParseBack) {
  CComPtr<IXMLDOMDocument2> doc = hNewDocument();
  CComPtr<IXMLDOMElement> root = hChild(doc, doc, L"mi");
  CComPtr<IXMLDOMElement> a = hChild(doc, root, L"a");
  ASSERT_EQ(S_OK, a->setAttribute(L"n", CComVariant(L"x<\"&'y\u00e9")));
  ASSERT_EQ(S_OK, a->setAttribute(L"cn", CComVariant(3)));
  ASSERT_EQ(S_OK, a->put_text(L"t & <u> \U0001F600"));
  hChild(doc, root, L"b");
  std::wstring sXml = hXml(doc);

  CComPtr<IXMLDOMDocument2> doc2 = hNewDocument();
  VARIANT_BOOL bOk = VARIANT_FALSE;
  ASSERT_EQ(S_OK, doc2->loadXML(sXml.c_str(), &bOk));
  EXPECT_EQ(VARIANT_TRUE, bOk);
  EXPECT_EQ(sXml, hXml(doc2));
  CComPtr<IXMLDOMNode> node;
  ASSERT_EQ(S_OK, doc2->selectSingleNode(L"mi/a", &node));
  CComQIPtr<IXMLDOMElement> element(node);
  ASSERT_TRUE(element);
  CComVariant value;
  ASSERT_EQ(S_OK, element->getAttribute(L"n", &value));
  EXPECT_EQ(L"x<\"&'y\u00e9", hText(value.bstrVal));
  CComBSTR text;
  ASSERT_EQ(S_OK, node->get_text(&text));
  EXPECT_EQ(L"t & <u> \U0001F600", hText(text));
}

TEST(XMLDOMTest, ChildrenInDocumentOrderAndNavigation) {
  CComPtr<IXMLDOMDocument2> doc = hNewDocument();
  ASSERT_EQ(S_OK, doc->loadXML(L"<r>\n  <e i='0'/>\n  <f/>text<e i='2'/>\n</r>", nullptr));
  CComPtr<IXMLDOMElement> root;
  ASSERT_EQ(S_OK, doc->get_documentElement(&root));
  CComPtr<IXMLDOMNodeList> list;
  ASSERT_EQ(S_OK, root->get_childNodes(&list));
  LONG n = 0;
  ASSERT_EQ(S_OK, list->get_length(&n));
  // White space between elements is not kept; other text is.
  const wchar_t* names[] = {L"e", L"f", L"#text", L"e"};
  ASSERT_EQ(4, n);
  for (LONG i = 0; i < n; ++i) {
    CComPtr<IXMLDOMNode> item;
    ASSERT_EQ(S_OK, list->get_item(i, &item));
    CComBSTR name;
    item->get_nodeName(&name);
    EXPECT_EQ(names[i], hText(name));
  }
  CComPtr<IXMLDOMNode> none;
  EXPECT_EQ(S_FALSE, list->get_item(4, &none));
  EXPECT_EQ(nullptr, none.p);

  CComPtr<IXMLDOMNode> first, second, parent;
  ASSERT_EQ(S_OK, root->get_firstChild(&first));
  ASSERT_EQ(S_OK, first->get_nextSibling(&second));
  ASSERT_EQ(S_OK, second->get_parentNode(&parent));
  // The same node answers the same object.
  EXPECT_EQ(static_cast<IXMLDOMNode*>(root.p), parent.p);
  DOMNodeType type = NODE_INVALID;
  second->get_nodeType(&type);
  EXPECT_EQ(NODE_ELEMENT, type);
}

TEST(XMLDOMTest, SelectSingleNodeAndAttributes) {
  CComPtr<IXMLDOMDocument2> doc = hNewDocument();
  ASSERT_EQ(S_OK, doc->loadXML(L"<r><a><b k='1'/></a><a><c/></a></r>", nullptr));
  CComPtr<IXMLDOMElement> root;
  doc->get_documentElement(&root);
  struct {
    const wchar_t* mPath;
    HRESULT mResult;
  } cases[] = {{L"a", S_OK},   {L"a/c", S_OK},       {L"*/b", S_OK}, {L"a/b/..", S_OK}, {L"missing", S_FALSE},
               {L"a/x", S_FALSE}, {L"//a", E_INVALIDARG}, {L"a[1]", E_INVALIDARG}, {L"", E_INVALIDARG}};
  for (const auto& c : cases) {
    CComPtr<IXMLDOMNode> node;
    EXPECT_EQ(c.mResult, root->selectSingleNode(c.mPath, &node)) << c.mPath;
    EXPECT_EQ(c.mResult == S_OK, node.p != nullptr) << c.mPath;
  }
  CComPtr<IXMLDOMNode> bNode;
  ASSERT_EQ(S_OK, root->selectSingleNode(L"a/b", &bNode));
  CComQIPtr<IXMLDOMElement> b(bNode);
  CComVariant v;
  EXPECT_EQ(S_FALSE, b->getAttribute(L"absent", &v));
  EXPECT_EQ(VT_NULL, v.vt);
  EXPECT_EQ(S_OK, b->setAttribute(L"k", CComVariant(true)));
  v.Clear();
  EXPECT_EQ(S_OK, b->getAttribute(L"k", &v));
  EXPECT_EQ(L"1", hText(v.bstrVal));
  EXPECT_EQ(S_OK, b->removeAttribute(L"k"));
  EXPECT_EQ(S_FALSE, b->removeAttribute(L"k"));
  EXPECT_EQ(E_INVALIDARG, b->setAttribute(L"bad name", CComVariant(1)));
  // A text node offers no element face.
  CComPtr<IXMLDOMElement> detached;
  ASSERT_EQ(S_OK, doc->createElement(L"t", &detached));
  detached->put_text(L"x");
  CComPtr<IXMLDOMNode> textNode;
  ASSERT_EQ(S_OK, detached->get_firstChild(&textNode));
  CComQIPtr<IXMLDOMElement> notElement(textNode);
  EXPECT_FALSE(notElement);
}

TEST(XMLDOMTest, HostileAndBrokenTextIsRefused) {
  const char* texts[] = {
      // Entity expansion bomb.
      "<?xml version='1.0'?><!DOCTYPE r [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
      "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'><!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'>]><r>&d;&d;</r>",
      // External entities: a file and the network.
      "<!DOCTYPE r [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><r>&x;</r>",
      "<!DOCTYPE r SYSTEM 'http://127.0.0.1:9/never.dtd'><r/>",
      // Undefined entity, truncated, two roots, empty.
      "<r>&undefined;</r>", "<r><a></r>", "<r/><r/>", "",
  };
  for (const char* t : texts) {
    CComPtr<IXMLDOMDocument2> doc = hNewDocument();
    VARIANT_BOOL bOk = VARIANT_TRUE;
    EXPECT_EQ(XMLDOM::E_XML_PARSE, doc->loadUTF8(t, std::strlen(t), &bOk)) << t;
    EXPECT_EQ(VARIANT_FALSE, bOk);
    CComPtr<IXMLDOMElement> root;
    EXPECT_EQ(S_FALSE, doc->get_documentElement(&root));
  }
  // Nesting far deeper than any document of ours.
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  for (int i = 0; i < 5000; ++i) deep += "</a>";
  CComPtr<IXMLDOMDocument2> doc = hNewDocument();
  EXPECT_EQ(XMLDOM::E_XML_PARSE, doc->loadUTF8(deep.data(), deep.size(), nullptr));
  // Longer than the cap.
  std::string big = "<r>" + std::string(XMLDOM::kMaxParseBytes, 'x') + "</r>";
  EXPECT_EQ(XMLDOM::E_XML_PARSE, doc->loadUTF8(big.data(), big.size(), nullptr));
}

TEST(XMLDOMTest, NodesKeepTheirDocumentAlive) {
  CComPtr<IXMLDOMNode> orphan;
  {
    CComPtr<IXMLDOMDocument2> doc = hNewDocument();
    ASSERT_EQ(S_OK, doc->loadXML(L"<r><a>x</a></r>", nullptr));
    ASSERT_EQ(S_OK, doc->selectSingleNode(L"r/a", &orphan));
    // Replacing the content keeps old nodes valid.
    ASSERT_EQ(S_OK, doc->loadXML(L"<s/>", nullptr));
  }
  CComBSTR text;
  ASSERT_EQ(S_OK, orphan->get_text(&text));
  EXPECT_EQ(L"x", hText(text));
  CComPtr<IXMLDOMDocument> owner;
  ASSERT_EQ(S_OK, orphan->get_ownerDocument(&owner));
  CComPtr<IXMLDOMElement> root;
  ASSERT_EQ(S_OK, owner->get_documentElement(&root));
  // A node of the replaced content cannot join the new one.
  EXPECT_EQ(E_INVALIDARG, root->appendChild(orphan, nullptr));
  owner.Release();
  root.Release();
  // The last reference is the node's; releasing it frees everything (the
  // leak checker watches).
  EXPECT_EQ(0u, orphan.Detach()->Release());
}

TEST(XMLDOMTest, MovingAndRemovingNodes) {
  CComPtr<IXMLDOMDocument2> doc = hNewDocument();
  CComPtr<IXMLDOMElement> root = hChild(doc, doc, L"r");
  CComPtr<IXMLDOMElement> a = hChild(doc, root, L"a");
  CComPtr<IXMLDOMElement> b = hChild(doc, root, L"b");
  a->put_text(L"old");
  CComPtr<IXMLDOMNode> oldText;
  a->get_firstChild(&oldText);
  a->put_text(L"new");
  CComBSTR text;
  oldText->get_text(&text);
  EXPECT_EQ(L"old", hText(text));
  // b moves into a; a cannot move into itself or its child.
  ASSERT_EQ(S_OK, a->appendChild(b, nullptr));
  EXPECT_EQ(E_INVALIDARG, b->appendChild(a, nullptr));
  EXPECT_EQ(E_INVALIDARG, a->appendChild(a, nullptr));
  EXPECT_EQ(L"<r><a>new<b/></a></r>", hXml(doc));
  CComPtr<IXMLDOMNode> removed;
  ASSERT_EQ(S_OK, a->removeChild(b, &removed));
  EXPECT_EQ(E_INVALIDARG, a->removeChild(b, nullptr));
  EXPECT_EQ(L"<r><a>new</a></r>", hXml(doc));
  // A second document element is refused.
  CComPtr<IXMLDOMElement> other;
  doc->createElement(L"o", &other);
  EXPECT_EQ(E_FAIL, doc->appendChild(other, nullptr));
}

TEST(XMLDOMTest, CreatedByClassId) {
  ASSERT_EQ(S_OK, XMLDOM::RegisterClassObjects());
  CComPtr<IXMLDOMDocument2> doc;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_XercesXMLDOMDocument, nullptr, CLSCTX_INPROC_SERVER, MSXML20::IID_IXMLDOMDocument2,
                                   reinterpret_cast<void**>(&doc)));
  EXPECT_EQ(S_OK, doc->loadXML(L"<r/>", nullptr));
  XMLDOM::RevokeClassObjects();
  CComPtr<IXMLDOMDocument2> none;
  EXPECT_NE(S_OK, CoCreateInstance(CLSID_XercesXMLDOMDocument, nullptr, CLSCTX_INPROC_SERVER, MSXML20::IID_IXMLDOMDocument2,
                                   reinterpret_cast<void**>(&none)));
}

struct VariantCase {
  CComVariant mValue;
  const wchar_t* mText;
};

TEST(XMLDOMTest, VariantText) {
  const VariantCase cases[] = {
      {CComVariant(42), L"42"},     {CComVariant(true), L"1"},   {CComVariant(false), L"0"},
      {CComVariant(0.1), L"0.1"},   {CComVariant(L"s"), L"s"},   {CComVariant(), L""},
      {CComVariant(1e300), L"1e+300"},
  };
  for (const VariantCase& c : cases) {
    CComBSTR text;
    ASSERT_EQ(S_OK, XMLDOM::VariantToXMLText(c.mValue, &text));
    EXPECT_EQ(c.mText, hText(text));
  }
}

}  // namespace
TEST(XMLDOMTest, ControlCharactersAreWrittenAsReferencesAndReadBack) {
  // Every control character XML 1.0 cannot carry, in text and in an attribute.
  std::wstring sControls;
  for (wchar_t c = 1; c < 0x20; ++c)
    if (c != L'\t' && c != L'\n' && c != L'\r') sControls += c;
  const std::wstring sText = L"a" + sControls + L"\u00e9\U000F0001z";
  CComPtr<IXMLDOMDocument2> doc = hNewDocument();
  CComPtr<IXMLDOMElement> root = hChild(doc, doc, L"mi");
  ASSERT_EQ(S_OK, root->setAttribute(L"n", CComVariant(L"x\x01y\x1f")));
  CComPtr<IXMLDOMElement> a = hChild(doc, root, L"a");
  ASSERT_EQ(S_OK, a->setAttribute(L"v", CComVariant(sText.c_str())));
  ASSERT_EQ(S_OK, a->put_text(sText.c_str()));
  CComPtr<IXMLDOMElement> b = hChild(doc, root, L"b");
  ASSERT_EQ(S_OK, b->put_text(L"\x0b&\x0c<"));
  const std::wstring sXml = hXml(doc);
  EXPECT_EQ(std::wstring::npos, sXml.find(L'\x01'));
  EXPECT_NE(std::wstring::npos, sXml.find(L"<mi n=\"x&#x1;y&#x1F;\">")) << sXml;
  EXPECT_NE(std::wstring::npos, sXml.find(L"<b>&#xB;&amp;&#xC;&lt;</b>")) << sXml;
  EXPECT_NE(std::wstring::npos, sXml.find(L"a&#x1;&#x2;&#x3;&#x4;&#x5;&#x6;&#x7;&#x8;&#xB;&#xC;&#xE;")) << sXml;

  CComPtr<IXMLDOMDocument2> doc2 = hNewDocument();
  VARIANT_BOOL bOk = VARIANT_FALSE;
  ASSERT_EQ(S_OK, doc2->loadXML(sXml.c_str(), &bOk));
  ASSERT_EQ(VARIANT_TRUE, bOk);
  EXPECT_EQ(sXml, hXml(doc2));
  CComPtr<IXMLDOMElement> root2;
  ASSERT_EQ(S_OK, doc2->get_documentElement(&root2));
  CComVariant n;
  ASSERT_EQ(S_OK, root2->getAttribute(L"n", &n));
  EXPECT_EQ(L"x\x01y\x1f", hText(n.bstrVal));
  CComPtr<IXMLDOMNode> node;
  ASSERT_EQ(S_OK, doc2->selectSingleNode(L"mi/a", &node));
  CComQIPtr<IXMLDOMElement> a2(node);
  CComVariant v;
  ASSERT_EQ(S_OK, a2->getAttribute(L"v", &v));
  EXPECT_EQ(sText, hText(v.bstrVal));
  CComBSTR text;
  ASSERT_EQ(S_OK, node->get_text(&text));
  EXPECT_EQ(sText, hText(text));
  node.Release();
  ASSERT_EQ(S_OK, doc2->selectSingleNode(L"mi/b", &node));
  text.Empty();
  ASSERT_EQ(S_OK, node->get_text(&text));
  EXPECT_EQ(L"\x0b&\x0c<", hText(text));
}

TEST(XMLDOMTest, ControlReferencesReadBackWhateverElseTheDocumentHolds) {
  struct Case {
    const char* mName;
    std::wstring mXml;
    std::wstring mText;  // text of the root element
  };
  // The private-use characters the reader borrows while parsing.
  std::wstring sBlock;
  for (wchar_t c = 0xF0000; c < 0xF0020; ++c) sBlock += c;
  const std::vector<Case> cases = {
      {"hex and decimal", L"<r>&#x1;&#2;&#x1f;&#31;</r>", L"\x01\x02\x1f\x1f"},
      {"leading zeros", L"<r>&#x0001;&#0008;</r>", L"\x01\x08"},
      {"other references stay", L"<r>&#x41;&#9;&amp;&#x1;</r>", L"A\t&\x01"},
      {"borrowed range in use", L"<r>" + sBlock + L"&#x3;&#xF0023;</r>", sBlock + L"\x03\U000F0023"},
      {"comment keeps its text", L"<r><!--&#x1;-->&#x1;</r>", L"\x01"},
      {"CDATA keeps its text", L"<r><![CDATA[&#x1;]]>&#x1;</r>", L"&#x1;\x01"},
  };
  for (const Case& c : cases) {
    CComPtr<IXMLDOMDocument2> doc = hNewDocument();
    VARIANT_BOOL bOk = VARIANT_FALSE;
    ASSERT_EQ(S_OK, doc->loadXML(c.mXml.c_str(), &bOk)) << c.mName;
    ASSERT_EQ(VARIANT_TRUE, bOk) << c.mName;
    CComPtr<IXMLDOMElement> root;
    ASSERT_EQ(S_OK, doc->get_documentElement(&root)) << c.mName;
    CComBSTR text;
    ASSERT_EQ(S_OK, root->get_text(&text)) << c.mName;
    EXPECT_EQ(c.mText, hText(text)) << c.mName;
  }
  // NUL and references that are no characters are refused as before.
  for (const wchar_t* pBad : {L"<r>&#0;</r>", L"<r>&#x110000;</r>", L"<r>&#xD800;</r>"}) {
    CComPtr<IXMLDOMDocument2> doc = hNewDocument();
    VARIANT_BOOL bOk = VARIANT_TRUE;
    doc->loadXML(pBad, &bOk);
    EXPECT_EQ(VARIANT_FALSE, bOk) << hText(CComBSTR(pBad));
  }
}
