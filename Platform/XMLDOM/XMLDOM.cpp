// The DOM over libxml2. The document object owns the libxml2 document; node
// objects are created on demand, one per node (found again through the
// node's _private field), and hold a reference to their document.
//
// Nodes are never freed before the document: unlinked nodes, replaced
// documents and detached elements are kept and freed with the document, so
// that a node object never points at freed memory.
#include "XMLDOM/XMLDOM.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "COM/AtlBase.h"
#include "COM/AtlCom.h"
#include "COM/AtlStaticFactory.h"
#include "COM/OleAuto.h"
#include "COM/Registry.h"
#include "KBase/Conversions.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"

using namespace MSXML20;

// This library's module object: documents, nodes and node lists lock it
// while they live.
CComModule _Module;

namespace {

void hInitLibrary() {
  static std::once_flag sOnce;
  std::call_once(sOnce, [] { xmlInitParser(); });
}

const char* hChars(const xmlChar* ip) { return reinterpret_cast<const char*>(ip); }
const xmlChar* hXml(const std::string& ir) { return reinterpret_cast<const xmlChar*>(ir.c_str()); }

HRESULT hAllocBSTR(const KBase::String& irText, BSTR* opOut) {
  *opOut = SysAllocStringLen(irText.data(), static_cast<UINT>(irText.size()));
  return *opOut == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT hUTF8ToBSTR(const char* ipText, size_t iLength, BSTR* opOut) {
  return hAllocBSTR(KBase::UTF8ToWideChar(ipText, iLength), opOut);
}

HRESULT hUTF8ToBSTR(const char* ipText, BSTR* opOut) {
  return hAllocBSTR(KBase::UTF8ToWideChar(ipText), opOut);
}

// The qualified name of an element: prefix:local when it has a prefix.
std::string hQName(xmlNodePtr ipNode) {
  std::string s;
  if (ipNode->ns != nullptr && ipNode->ns->prefix != nullptr) {
    s = hChars(ipNode->ns->prefix);
    s += ':';
  }
  if (ipNode->name != nullptr) s += hChars(ipNode->name);
  return s;
}

bool hIsTextLike(xmlNodePtr ipNode) { return ipNode->type == XML_TEXT_NODE || ipNode->type == XML_CDATA_SECTION_NODE; }

// Whether ipAncestor is ipNode or one of its ancestors.
bool hIsAncestorOrSelf(xmlNodePtr ipAncestor, xmlNodePtr ipNode) {
  for (xmlNodePtr p = ipNode; p != nullptr; p = p->parent)
    if (p == ipAncestor) return true;
  return false;
}

// Links ipChild (unlinked) as the last child of ipParent. Done by hand:
// libxml2's add functions merge adjacent text nodes and free one of them.
void hLinkLast(xmlNodePtr ipParent, xmlNodePtr ipChild) {
  ipChild->parent = ipParent;
  ipChild->next = nullptr;
  ipChild->prev = ipParent->last;
  if (ipParent->last != nullptr)
    ipParent->last->next = ipChild;
  else
    ipParent->children = ipChild;
  ipParent->last = ipChild;
}

// One step of a path: an element name, "*", "." or "..".
struct hStep {
  enum Kind { kName, kAny, kSelf, kParent } mKind;
  std::string mName;
};

bool hParsePath(const OLECHAR* ipQuery, std::vector<hStep>& orSteps) {
  if (ipQuery == nullptr || *ipQuery == 0) return false;
  std::string sQuery = KBase::WideCharToUTF8(ipQuery);
  size_t nStart = 0;
  while (true) {
    size_t nEnd = sQuery.find('/', nStart);
    std::string sStep = sQuery.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
    if (sStep.empty()) return false;
    if (sStep == ".")
      orSteps.push_back({hStep::kSelf, {}});
    else if (sStep == "..")
      orSteps.push_back({hStep::kParent, {}});
    else if (sStep == "*")
      orSteps.push_back({hStep::kAny, {}});
    else if (xmlValidateQName(hXml(sStep), 0) == 0)
      orSteps.push_back({hStep::kName, sStep});
    else
      return false;
    if (nEnd == std::string::npos) return true;
    nStart = nEnd + 1;
  }
}

// Adds the nodes the steps from iStep select from ipNode, in document order;
// stops after the first one when iFirstOnly.
void hSelect(xmlNodePtr ipNode, const std::vector<hStep>& irSteps, size_t iStep, bool iFirstOnly,
             std::vector<xmlNodePtr>& orOut) {
  if (iStep == irSteps.size()) {
    for (xmlNodePtr p : orOut)
      if (p == ipNode) return;
    orOut.push_back(ipNode);
    return;
  }
  const hStep& step = irSteps[iStep];
  switch (step.mKind) {
    case hStep::kSelf:
      hSelect(ipNode, irSteps, iStep + 1, iFirstOnly, orOut);
      return;
    case hStep::kParent:
      if (ipNode->parent != nullptr) hSelect(ipNode->parent, irSteps, iStep + 1, iFirstOnly, orOut);
      return;
    case hStep::kAny:
    case hStep::kName:
      for (xmlNodePtr c = ipNode->children; c != nullptr; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (step.mKind == hStep::kName && hQName(c) != step.mName) continue;
        hSelect(c, irSteps, iStep + 1, iFirstOnly, orOut);
        if (iFirstOnly && !orOut.empty()) return;
      }
      return;
  }
}

// Removes text nodes that hold only white space, the way element content
// reads when white space is not preserved.
void hStripBlanks(xmlNodePtr ipNode) {
  xmlNodePtr c = ipNode->children;
  while (c != nullptr) {
    xmlNodePtr next = c->next;
    if (c->type == XML_TEXT_NODE && xmlIsBlankNode(c)) {
      xmlUnlinkNode(c);
      xmlFreeNode(c);
    } else if (c->type == XML_ELEMENT_NODE) {
      hStripBlanks(c);
    }
    c = next;
  }
}

// The parser's DOCTYPE callback: refuses the document at once, before any
// declaration in it is read, so no entity is defined, expanded or fetched.
void hRefuseDoctype(void* ipCtx, const xmlChar*, const xmlChar*, const xmlChar*) {
  xmlParserCtxtPtr pCtxt = static_cast<xmlParserCtxtPtr>(ipCtx);
  *static_cast<bool*>(pCtxt->_private) = true;
  xmlStopParser(pCtxt);
}

// XML 1.0 has no place for the control characters other than tab, LF and CR,
// not even as character references. Text holding them is written with
// character references (&#x1; to &#x1F;, as XML 1.1 writes them), and the
// parser reads those back: before parsing they become private-use characters
// that the document does not use, and after parsing they turn back.

bool hIsBareControl(unsigned iChar) { return iChar >= 1 && iChar < 0x20 && iChar != 9 && iChar != 10 && iChar != 13; }

// The end of the comment, CDATA section or processing instruction that starts
// at iPos (their text takes no references), or iPos when none starts there.
size_t hSkipLiteral(std::string_view iText, size_t iPos) {
  static const std::pair<std::string_view, std::string_view> kSections[] = {
      {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
  if (iText[iPos] != '<') return iPos;
  for (const auto& [lOpen, lClose] : kSections) {
    if (iText.substr(iPos, lOpen.size()) != lOpen) continue;
    size_t lEnd = iText.find(lClose, iPos + lOpen.size());
    return lEnd == std::string_view::npos ? iText.size() : lEnd + lClose.size();
  }
  return iPos;
}

// Serialized XML with its bare control characters written as references.
std::string hWriteControls(std::string_view iText) {
  std::string sOut;
  size_t lCopied = 0;
  for (size_t i = 0; i < iText.size();) {
    size_t lSkip = hSkipLiteral(iText, i);
    if (lSkip != i) {
      i = lSkip;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(iText[i]);
    if (hIsBareControl(c)) {
      static const char kHex[] = "0123456789ABCDEF";
      sOut.append(iText.substr(lCopied, i - lCopied));
      sOut += "&#x";
      if (c >= 0x10) sOut += kHex[c >> 4];
      sOut += kHex[c & 0xF];
      sOut += ';';
      lCopied = i + 1;
    }
    ++i;
  }
  sOut.append(iText.substr(lCopied));
  return sOut;
}

// The value of the character reference that starts at iPos and the position
// behind it, or -1 when none starts there.
long hCharRef(std::string_view iText, size_t iPos, size_t& orEnd) {
  if (iText.substr(iPos, 2) != "&#") return -1;
  size_t lStart = iPos + 2;
  int lBase = 10;
  if (lStart < iText.size() && iText[lStart] == 'x') {
    lBase = 16;
    ++lStart;
  }
  size_t lSemi = iText.find(';', lStart);
  // Eight digits are beyond every character already.
  if (lSemi == std::string_view::npos || lSemi == lStart || lSemi - lStart > 8) return -1;
  long lValue = 0;
  auto [lpEnd, lError] = std::from_chars(iText.data() + lStart, iText.data() + lSemi, lValue, lBase);
  if (lError != std::errc() || lpEnd != iText.data() + lSemi) return -1;
  orEnd = lSemi + 1;
  return lValue;
}

void hAppendUTF8(std::string& orText, char32_t iChar) {
  orText += static_cast<char>(0xF0 | (iChar >> 18));
  orText += static_cast<char>(0x80 | ((iChar >> 12) & 0x3F));
  orText += static_cast<char>(0x80 | ((iChar >> 6) & 0x3F));
  orText += static_cast<char>(0x80 | (iChar & 0x3F));
}

// The private-use character written in UTF-8 at iPos (planes 15 and 16, four
// bytes), or 0.
char32_t hPrivateUseAt(std::string_view iText, size_t iPos) {
  if (iPos + 4 > iText.size()) return 0;
  const auto b = [&](size_t k) { return static_cast<unsigned char>(iText[iPos + k]); };
  if (b(0) != 0xF3 && b(0) != 0xF4) return 0;
  char32_t lChar = (char32_t(b(0) & 0x07) << 18) | (char32_t(b(1) & 0x3F) << 12) | (char32_t(b(2) & 0x3F) << 6) |
                   char32_t(b(3) & 0x3F);
  return lChar >= 0xF0000 ? lChar : 0;
}

constexpr char32_t kFirstStandIn = 0xF0000;
constexpr char32_t kLastStandIn = 0x10FFFD;

// Replaces the references to bare control characters in iText by the
// characters orBase + control, orBase chosen so that no character of that
// range occurs in the document. False (orText untouched) when there is
// nothing to replace or no free range.
bool hSwapControlRefs(std::string_view iText, std::string& orText, char32_t& orBase) {
  std::vector<std::pair<size_t, size_t>> lRefs;  // positions of the references to replace
  std::vector<char32_t> lUsed;                    // private-use characters the document holds
  for (size_t i = 0; i < iText.size();) {
    size_t lSkip = hSkipLiteral(iText, i);
    if (lSkip != i) {
      for (size_t k = i; k < lSkip; ++k)
        if (char32_t c = hPrivateUseAt(iText, k)) lUsed.push_back(c);
      i = lSkip;
      continue;
    }
    size_t lEnd = 0;
    long lRef = hCharRef(iText, i, lEnd);
    if (lRef >= 0) {
      if (hIsBareControl(static_cast<unsigned long>(lRef)))
        lRefs.emplace_back(i, lEnd);
      else if (lRef >= static_cast<long>(kFirstStandIn))
        lUsed.push_back(static_cast<char32_t>(lRef));
      i = lEnd;
      continue;
    }
    if (char32_t c = hPrivateUseAt(iText, i)) lUsed.push_back(c);
    ++i;
  }
  if (lRefs.empty()) return false;
  std::sort(lUsed.begin(), lUsed.end());
  char32_t lBase = kFirstStandIn;
  for (; lBase + 0x1F <= kLastStandIn; lBase += 0x20) {
    auto it = std::lower_bound(lUsed.begin(), lUsed.end(), lBase);
    if (it == lUsed.end() || *it > lBase + 0x1F) break;
  }
  if (lBase + 0x1F > kLastStandIn) return false;
  orText.clear();
  orText.reserve(iText.size());
  size_t lCopied = 0;
  for (const auto& [lStart, lEnd] : lRefs) {
    orText.append(iText.substr(lCopied, lStart - lCopied));
    size_t lIgnored = 0;
    hAppendUTF8(orText, lBase + static_cast<char32_t>(hCharRef(iText, lStart, lIgnored)));
    lCopied = lEnd;
  }
  orText.append(iText.substr(lCopied));
  orBase = lBase;
  return true;
}

// Turns the stand-ins of hSwapControlRefs back into control characters, in
// the text of every node and attribute value.
void hRestoreControls(xmlNodePtr ipNode, char32_t iBase) {
  for (xmlNodePtr c = ipNode; c != nullptr; c = c->next) {
    if (c->type == XML_TEXT_NODE && c->content != nullptr) {
      std::string_view lText(hChars(c->content));
      std::string sOut;
      size_t lCopied = 0;
      for (size_t i = 0; i < lText.size(); ++i) {
        char32_t lChar = hPrivateUseAt(lText, i);
        if (lChar < iBase || lChar > iBase + 0x1F) continue;
        sOut.append(lText.substr(lCopied, i - lCopied));
        sOut += static_cast<char>(lChar - iBase);
        lCopied = i + 4;
        i += 3;
      }
      if (lCopied != 0) {
        sOut.append(lText.substr(lCopied));
        xmlNodeSetContent(c, hXml(sOut));
      }
    }
    if (c->type == XML_ELEMENT_NODE) {
      for (xmlAttrPtr a = c->properties; a != nullptr; a = a->next) hRestoreControls(a->children, iBase);
    }
    if (c->type == XML_ELEMENT_NODE || c->type == XML_DOCUMENT_NODE) hRestoreControls(c->children, iBase);
  }
}

// A parsed document, or null when the text does not parse or is refused.
xmlDocPtr hParse(const char* ipText, size_t iLength) {
  if (iLength > XMLDOM::kMaxParseBytes) return nullptr;
  hInitLibrary();
  std::string sSwapped;
  char32_t lStandInBase = 0;
  if (hSwapControlRefs(std::string_view(ipText, iLength), sSwapped, lStandInBase)) {
    ipText = sSwapped.data();
    iLength = sSwapped.size();
  }
  xmlParserCtxtPtr pCtxt = xmlCreateMemoryParserCtxt(ipText, static_cast<int>(iLength));
  if (pCtxt == nullptr) return nullptr;
  // No network, no entity substitution, no DTD loading; the text is UTF-8
  // whatever its declaration says.
  xmlCtxtUseOptions(pCtxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC);
  xmlSwitchEncoding(pCtxt, XML_CHAR_ENCODING_UTF8);
  bool bRefused = false;
  pCtxt->_private = &bRefused;
  pCtxt->sax->internalSubset = hRefuseDoctype;
  xmlParseDocument(pCtxt);
  bool bOk = pCtxt->wellFormed != 0 && !bRefused && pCtxt->myDoc != nullptr;
  xmlDocPtr pDoc = pCtxt->myDoc;
  pCtxt->myDoc = nullptr;
  xmlFreeParserCtxt(pCtxt);
  if (!bOk) {
    if (pDoc != nullptr) xmlFreeDoc(pDoc);
    return nullptr;
  }
  if (pDoc->intSubset != nullptr || pDoc->extSubset != nullptr) {
    xmlFreeDoc(pDoc);
    return nullptr;
  }
  hStripBlanks(reinterpret_cast<xmlNodePtr>(pDoc));
  if (lStandInBase != 0) hRestoreControls(pDoc->children, lStandInBase);
  return pDoc;
}

class CDocument;
class CNode;

HRESULT hWrap(CDocument* ipDoc, xmlNodePtr ipNode, IXMLDOMNode** oppNode);

// What node and document objects share: the node operations.
class CNodeOps {
 public:
  CNodeOps(CDocument* ipDoc) : mpDocument(ipDoc) {}

 protected:
  HRESULT hNodeName(xmlNodePtr ipNode, BSTR* opName);
  HRESULT hNodeType(xmlNodePtr ipNode, DOMNodeType* opType);
  HRESULT hRelative(xmlNodePtr ipTarget, IXMLDOMNode** oppNode);
  HRESULT hChildNodes(xmlNodePtr ipNode, IXMLDOMNodeList** oppList);
  HRESULT hAppendChild(xmlNodePtr ipNode, IXMLDOMNode* ipNewChild, IXMLDOMNode** oppOut);
  HRESULT hRemoveChild(xmlNodePtr ipNode, IXMLDOMNode* ipChild, IXMLDOMNode** oppOld);
  HRESULT hGetText(xmlNodePtr ipNode, BSTR* opText);
  HRESULT hPutText(xmlNodePtr ipNode, const OLECHAR* ipText);
  HRESULT hGetXml(xmlNodePtr ipNode, BSTR* opXml);
  HRESULT hSelect1(xmlNodePtr ipNode, const OLECHAR* ipQuery, IXMLDOMNode** oppNode);
  HRESULT hSelectN(xmlNodePtr ipNode, const OLECHAR* ipQuery, IXMLDOMNodeList** oppList);
  HRESULT hOwnerDocument(IXMLDOMDocument** oppDocument);

  CDocument* mpDocument;
};

// The libxml2 node behind one of our node interfaces, or null when the
// interface is not ours or not of this document.
xmlNodePtr hNodeOf(CDocument* ipDoc, IXMLDOMNode* ipNode);

class CNodeList : public IXMLDOMNodeList, public CComObjectRootEx_NoLock<CComMultiThreadModel> {
 public:
  BEGIN_COM_MAP(CNodeList)
  COM_INTERFACE_ENTRY(IXMLDOMNodeList)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  // A new list of nodes of ipDoc, with one reference for the caller.
  static HRESULT Create(CDocument* ipDoc, std::vector<xmlNodePtr>&& irNodes, IXMLDOMNodeList** oppList);

  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  HRESULT get_length(LONG* opLength) override {
    if (opLength == nullptr) return E_POINTER;
    *opLength = static_cast<LONG>(mNodes.size());
    return S_OK;
  }
  HRESULT get_item(LONG iIndex, IXMLDOMNode** oppNode) override {
    if (oppNode == nullptr) return E_POINTER;
    *oppNode = nullptr;
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= mNodes.size()) return S_FALSE;
    return hWrap(mpDocument, mNodes[iIndex], oppNode);
  }

 protected:
  CNodeList() = default;
  ~CNodeList();

 private:
  CDocument* mpDocument = nullptr;
  std::vector<xmlNodePtr> mNodes;
};

class CDocument : public IXMLDOMDocument2, public CNodeOps, public CComObjectRootEx_NoLock<CComMultiThreadModel> {
 public:
  BEGIN_COM_MAP(CDocument)
  COM_INTERFACE_ENTRY(IXMLDOMDocument2)
  COM_INTERFACE_ENTRY(IXMLDOMDocument)
  COM_INTERFACE_ENTRY(IXMLDOMNode)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  CDocument() : CNodeOps(this) {
    mpDoc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (mpDoc != nullptr) mpDoc->_private = this;
  }
  // A document without its libxml2 document is never handed out.
  HRESULT FinalConstruct() { return mpDoc != nullptr ? S_OK : E_OUTOFMEMORY; }
  ~CDocument() {
    // Free what is outside every tree first: roots of unlinked subtrees,
    // then the documents (whose dictionaries their names may use).
    std::vector<xmlNodePtr> roots;
    for (xmlNodePtr p : mUnlinked)
      if (p->parent == nullptr) roots.push_back(p);
    for (xmlNodePtr p : roots) xmlFreeNode(p);
    for (xmlDocPtr d : mRetired) xmlFreeDoc(d);
    if (mpDoc != nullptr) xmlFreeDoc(mpDoc);
  }
  xmlDocPtr Doc() const { return mpDoc; }
  xmlNodePtr DocNode() const { return reinterpret_cast<xmlNodePtr>(mpDoc); }
  // Keeps an unlinked node until the document goes.
  void KeepUnlinked(xmlNodePtr ipNode) { mUnlinked.insert(ipNode); }
  // The node objects alive, by their node interface pointer.
  void AddLive(IXMLDOMNode* ipFace, CNode* ipNode) { mLive.emplace(ipFace, ipNode); }
  void RemoveLive(IXMLDOMNode* ipFace) { mLive.erase(ipFace); }
  CNode* FindLive(IXMLDOMNode* ipFace) const {
    auto it = mLive.find(ipFace);
    return it != mLive.end() ? it->second : nullptr;
  }

  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  HRESULT get_nodeName(BSTR* op) override { return hNodeName(DocNode(), op); }
  HRESULT get_nodeType(DOMNodeType* op) override { return hNodeType(DocNode(), op); }
  HRESULT get_parentNode(IXMLDOMNode** op) override { return hRelative(nullptr, op); }
  HRESULT get_childNodes(IXMLDOMNodeList** op) override { return hChildNodes(DocNode(), op); }
  HRESULT get_firstChild(IXMLDOMNode** op) override { return hRelative(mpDoc->children, op); }
  HRESULT get_lastChild(IXMLDOMNode** op) override { return hRelative(mpDoc->last, op); }
  HRESULT get_nextSibling(IXMLDOMNode** op) override { return hRelative(nullptr, op); }
  HRESULT get_previousSibling(IXMLDOMNode** op) override { return hRelative(nullptr, op); }
  HRESULT get_ownerDocument(IXMLDOMDocument** op) override {
    if (op == nullptr) return E_POINTER;
    *op = nullptr;
    return S_FALSE;
  }
  HRESULT appendChild(IXMLDOMNode* ip, IXMLDOMNode** op) override { return hAppendChild(DocNode(), ip, op); }
  HRESULT removeChild(IXMLDOMNode* ip, IXMLDOMNode** op) override { return hRemoveChild(DocNode(), ip, op); }
  HRESULT hasChildNodes(VARIANT_BOOL* op) override {
    if (op == nullptr) return E_POINTER;
    *op = mpDoc->children != nullptr ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_text(BSTR* op) override { return hGetText(DocNode(), op); }
  HRESULT put_text(const OLECHAR*) override { return E_FAIL; }
  HRESULT get_xml(BSTR* op) override { return hGetXml(DocNode(), op); }
  HRESULT selectSingleNode(const OLECHAR* ip, IXMLDOMNode** op) override { return hSelect1(DocNode(), ip, op); }
  HRESULT selectNodes(const OLECHAR* ip, IXMLDOMNodeList** op) override { return hSelectN(DocNode(), ip, op); }

  HRESULT get_documentElement(IXMLDOMElement** oppElement) override {
    if (oppElement == nullptr) return E_POINTER;
    *oppElement = nullptr;
    xmlNodePtr pRoot = xmlDocGetRootElement(mpDoc);
    if (pRoot == nullptr) return S_FALSE;
    CComPtr<IXMLDOMNode> node;
    HRESULT hr = hWrap(this, pRoot, &node);
    if (FAILED(hr)) return hr;
    return node.p->QueryInterface(MSXML20::IID_IXMLDOMElement, reinterpret_cast<void**>(oppElement));
  }
  HRESULT putref_documentElement(IXMLDOMElement* ipElement) override {
    xmlNodePtr pNode = hNodeOf(this, ipElement);
    if (pNode == nullptr || pNode->type != XML_ELEMENT_NODE) return E_INVALIDARG;
    xmlNodePtr pOld = xmlDocGetRootElement(mpDoc);
    if (pOld == pNode) return S_OK;
    if (pOld != nullptr) {
      xmlUnlinkNode(pOld);
      KeepUnlinked(pOld);
    }
    xmlUnlinkNode(pNode);
    hLinkLast(DocNode(), pNode);
    return S_OK;
  }
  HRESULT createElement(const OLECHAR* ipTagName, IXMLDOMElement** oppElement) override {
    if (oppElement == nullptr) return E_POINTER;
    *oppElement = nullptr;
    if (ipTagName == nullptr) return E_INVALIDARG;
    std::string sName = KBase::WideCharToUTF8(ipTagName);
    if (xmlValidateQName(hXml(sName), 0) != 0) return E_INVALIDARG;
    xmlNodePtr pNode = xmlNewDocNode(mpDoc, nullptr, hXml(sName), nullptr);
    if (pNode == nullptr) return E_OUTOFMEMORY;
    KeepUnlinked(pNode);
    CComPtr<IXMLDOMNode> node;
    HRESULT hr = hWrap(this, pNode, &node);
    if (FAILED(hr)) return hr;
    return node.p->QueryInterface(MSXML20::IID_IXMLDOMElement, reinterpret_cast<void**>(oppElement));
  }
  HRESULT loadXML(const OLECHAR* ipXml, VARIANT_BOOL* opSuccess) override {
    if (opSuccess != nullptr) *opSuccess = VARIANT_FALSE;
    if (ipXml == nullptr) return E_INVALIDARG;
    size_t nLength = std::wcslen(ipXml);
    // Every wide character takes at least one byte: refuse early.
    if (nLength > XMLDOM::kMaxParseBytes) return hReplace(nullptr, opSuccess);
    std::string sText = KBase::WideCharToUTF8(ipXml, nLength);
    return hReplace(hParse(sText.data(), sText.size()), opSuccess);
  }
  HRESULT loadUTF8(const char* ipXml, size_t iLength, VARIANT_BOOL* opSuccess) override {
    if (opSuccess != nullptr) *opSuccess = VARIANT_FALSE;
    if (ipXml == nullptr) return E_INVALIDARG;
    return hReplace(hParse(ipXml, iLength), opSuccess);
  }

 private:
  // Puts the parsed document in place of the current one (an empty one when
  // ipNew is null).
  HRESULT hReplace(xmlDocPtr ipNew, VARIANT_BOOL* opSuccess) {
    bool bOk = ipNew != nullptr;
    if (ipNew == nullptr) {
      ipNew = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
      if (ipNew == nullptr) return E_OUTOFMEMORY;
    }
    mpDoc->_private = nullptr;
    mRetired.push_back(mpDoc);
    mpDoc = ipNew;
    mpDoc->_private = this;
    if (!bOk) return XMLDOM::E_XML_PARSE;
    if (opSuccess != nullptr) *opSuccess = VARIANT_TRUE;
    return S_OK;
  }

  xmlDocPtr mpDoc = nullptr;
  std::vector<xmlDocPtr> mRetired;
  std::unordered_set<xmlNodePtr> mUnlinked;
  std::unordered_map<IXMLDOMNode*, CNode*> mLive;
};

class CNode : public IXMLDOMElement, public CNodeOps, public CComObjectRootEx_NoLock<CComMultiThreadModel> {
 public:
  // Every node object implements the element interface, but only element
  // nodes answer it.
  BEGIN_COM_MAP(CNode)
  COM_INTERFACE_ENTRY(IXMLDOMNode)
  COM_INTERFACE_ENTRY(IDispatch)
  {&MSXML20::IID_IXMLDOMElement,
   [](void* ipThis) -> void* { return static_cast<IXMLDOMElement*>(static_cast<CNode*>(ipThis)); },
   &CNode::hElementOnly, nullptr},
  END_COM_MAP()

  // The object of ipNode, created with one reference for the caller.
  static HRESULT Create(CDocument* ipDoc, xmlNodePtr ipNode, CNode** oppNode);
  xmlNodePtr Node() const { return mpNode; }

  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  HRESULT get_nodeName(BSTR* op) override { return hNodeName(mpNode, op); }
  HRESULT get_nodeType(DOMNodeType* op) override { return hNodeType(mpNode, op); }
  HRESULT get_parentNode(IXMLDOMNode** op) override { return hRelative(mpNode->parent, op); }
  HRESULT get_childNodes(IXMLDOMNodeList** op) override { return hChildNodes(mpNode, op); }
  HRESULT get_firstChild(IXMLDOMNode** op) override { return hRelative(mpNode->children, op); }
  HRESULT get_lastChild(IXMLDOMNode** op) override { return hRelative(mpNode->last, op); }
  HRESULT get_nextSibling(IXMLDOMNode** op) override { return hRelative(mpNode->next, op); }
  HRESULT get_previousSibling(IXMLDOMNode** op) override { return hRelative(mpNode->prev, op); }
  HRESULT get_ownerDocument(IXMLDOMDocument** op) override { return hOwnerDocument(op); }
  HRESULT appendChild(IXMLDOMNode* ip, IXMLDOMNode** op) override { return hAppendChild(mpNode, ip, op); }
  HRESULT removeChild(IXMLDOMNode* ip, IXMLDOMNode** op) override { return hRemoveChild(mpNode, ip, op); }
  HRESULT hasChildNodes(VARIANT_BOOL* op) override {
    if (op == nullptr) return E_POINTER;
    *op = mpNode->children != nullptr ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_text(BSTR* op) override { return hGetText(mpNode, op); }
  HRESULT put_text(const OLECHAR* ip) override { return hPutText(mpNode, ip); }
  HRESULT get_xml(BSTR* op) override { return hGetXml(mpNode, op); }
  HRESULT selectSingleNode(const OLECHAR* ip, IXMLDOMNode** op) override { return hSelect1(mpNode, ip, op); }
  HRESULT selectNodes(const OLECHAR* ip, IXMLDOMNodeList** op) override { return hSelectN(mpNode, ip, op); }

  HRESULT get_tagName(BSTR* opName) override { return hNodeName(mpNode, opName); }
  HRESULT getAttribute(const OLECHAR* ipName, VARIANT* opValue) override {
    if (opValue == nullptr) return E_POINTER;
    VariantInit(opValue);
    opValue->vt = VT_NULL;
    if (ipName == nullptr) return E_INVALIDARG;
    std::string sName = KBase::WideCharToUTF8(ipName);
    xmlAttrPtr pAttr = hFindAttr(sName);
    if (pAttr == nullptr) return S_FALSE;
    xmlChar* pValue = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(pAttr));
    BSTR bstr = nullptr;
    HRESULT hr = hUTF8ToBSTR(pValue != nullptr ? hChars(pValue) : "", &bstr);
    if (pValue != nullptr) xmlFree(pValue);
    if (FAILED(hr)) return hr;
    opValue->vt = VT_BSTR;
    opValue->bstrVal = bstr;
    return S_OK;
  }
  HRESULT setAttribute(const OLECHAR* ipName, const VARIANT& irValue) override {
    if (ipName == nullptr) return E_INVALIDARG;
    std::string sName = KBase::WideCharToUTF8(ipName);
    if (xmlValidateQName(hXml(sName), 0) != 0) return E_INVALIDARG;
    BSTR bstr = nullptr;
    HRESULT hr = XMLDOM::VariantToXMLText(irValue, &bstr);
    if (FAILED(hr)) return hr;
    std::string sValue = KBase::WideCharToUTF8(bstr, SysStringLen(bstr));
    SysFreeString(bstr);
    xmlAttrPtr pAttr = hFindAttr(sName);
    xmlNodePtr pText = xmlNewDocText(mpNode->doc, hXml(sValue));
    if (pText == nullptr) return E_OUTOFMEMORY;
    if (pAttr == nullptr) {
      pAttr = xmlNewProp(mpNode, hXml(sName), nullptr);
      if (pAttr == nullptr) {
        xmlFreeNode(pText);
        return E_OUTOFMEMORY;
      }
    }
    // The value goes in as one text node, kept as given (no entity
    // references are read from it); the attribute keeps its namespace.
    xmlFreeNodeList(pAttr->children);
    pAttr->children = pAttr->last = nullptr;
    hLinkLast(reinterpret_cast<xmlNodePtr>(pAttr), pText);
    return S_OK;
  }
  HRESULT removeAttribute(const OLECHAR* ipName) override {
    if (ipName == nullptr) return E_INVALIDARG;
    xmlAttrPtr pAttr = hFindAttr(KBase::WideCharToUTF8(ipName));
    if (pAttr == nullptr) return S_FALSE;
    xmlRemoveProp(pAttr);
    return S_OK;
  }

 protected:
  CNode() : CNodeOps(nullptr) {}
  ~CNode() {
    if (mpNode == nullptr) return;
    mpDocument->RemoveLive(this);
    mpNode->_private = nullptr;
    mpDocument->Release();
  }

 private:
  // The map entry of the element interface: answered by element nodes only.
  static HRESULT hElementOnly(void* ipThis, REFIID, void** oppObject, const _ATL_INTMAP_ENTRY* ipEntry) {
    if (static_cast<CNode*>(ipThis)->mpNode->type != XML_ELEMENT_NODE) return E_NOINTERFACE;
    IUnknown* pUnk = static_cast<IUnknown*>(ipEntry->pfnGet(ipThis));
    pUnk->AddRef();
    *oppObject = pUnk;
    return S_OK;
  }

  // The attribute with the qualified name, as written.
  xmlAttrPtr hFindAttr(const std::string& irName) {
    if (mpNode->type != XML_ELEMENT_NODE) return nullptr;
    for (xmlAttrPtr a = mpNode->properties; a != nullptr; a = a->next) {
      std::string s;
      if (a->ns != nullptr && a->ns->prefix != nullptr) {
        s = hChars(a->ns->prefix);
        s += ':';
      }
      s += hChars(a->name);
      if (s == irName) return a;
    }
    return nullptr;
  }

  xmlNodePtr mpNode = nullptr;
};

HRESULT CNode::Create(CDocument* ipDoc, xmlNodePtr ipNode, CNode** oppNode) {
  *oppNode = nullptr;
  CComObject<CNode>* pNode = nullptr;
  HRESULT hr = CComObject<CNode>::CreateInstance(&pNode);
  if (FAILED(hr)) return hr;
  pNode->AddRef();
  pNode->mpDocument = ipDoc;
  pNode->mpNode = ipNode;
  ipDoc->AddRef();
  ipNode->_private = static_cast<CNode*>(pNode);
  ipDoc->AddLive(pNode, pNode);
  *oppNode = pNode;
  return S_OK;
}

HRESULT CNodeList::Create(CDocument* ipDoc, std::vector<xmlNodePtr>&& irNodes, IXMLDOMNodeList** oppList) {
  *oppList = nullptr;
  CComObject<CNodeList>* pList = nullptr;
  HRESULT hr = CComObject<CNodeList>::CreateInstance(&pList);
  if (FAILED(hr)) return hr;
  pList->AddRef();
  pList->mpDocument = ipDoc;
  pList->mNodes = std::move(irNodes);
  ipDoc->AddRef();
  *oppList = pList;
  return S_OK;
}

CNodeList::~CNodeList() {
  if (mpDocument != nullptr) mpDocument->Release();
}

HRESULT hWrap(CDocument* ipDoc, xmlNodePtr ipNode, IXMLDOMNode** oppNode) {
  *oppNode = nullptr;
  if (ipNode->type == XML_DOCUMENT_NODE) {
    if (ipNode != ipDoc->DocNode()) return E_UNEXPECTED;
    *oppNode = static_cast<IXMLDOMDocument2*>(ipDoc);
    ipDoc->AddRef();
    return S_OK;
  }
  CNode* pNode = static_cast<CNode*>(ipNode->_private);
  if (pNode == nullptr) {
    // A new object comes with the caller's reference.
    HRESULT hr = CNode::Create(ipDoc, ipNode, &pNode);
    if (FAILED(hr)) return hr;
  } else {
    pNode->AddRef();
  }
  *oppNode = static_cast<IXMLDOMElement*>(pNode);
  return S_OK;
}

xmlNodePtr hNodeOf(CDocument* ipDoc, IXMLDOMNode* ipNode) {
  if (ipNode == nullptr) return nullptr;
  if (ipNode == static_cast<IXMLDOMNode*>(static_cast<IXMLDOMDocument2*>(ipDoc))) return ipDoc->DocNode();
  // Only pointers found among this document's node objects are cast, so a
  // foreign object or a node of another document is never taken for ours.
  CNode* pNode = ipDoc->FindLive(ipNode);
  return pNode != nullptr ? pNode->Node() : nullptr;
}


// --- Node operations -------------------------------------------------------

HRESULT CNodeOps::hNodeName(xmlNodePtr ipNode, BSTR* opName) {
  if (opName == nullptr) return E_POINTER;
  *opName = nullptr;
  switch (ipNode->type) {
    case XML_ELEMENT_NODE:
      return hUTF8ToBSTR(hQName(ipNode).c_str(), opName);
    case XML_TEXT_NODE:
      return hUTF8ToBSTR("#text", opName);
    case XML_CDATA_SECTION_NODE:
      return hUTF8ToBSTR("#cdata-section", opName);
    case XML_COMMENT_NODE:
      return hUTF8ToBSTR("#comment", opName);
    case XML_DOCUMENT_NODE:
      return hUTF8ToBSTR("#document", opName);
    default:
      return hUTF8ToBSTR(ipNode->name != nullptr ? hChars(ipNode->name) : "", opName);
  }
}

HRESULT CNodeOps::hNodeType(xmlNodePtr ipNode, DOMNodeType* opType) {
  if (opType == nullptr) return E_POINTER;
  switch (ipNode->type) {
    case XML_ELEMENT_NODE:
      *opType = NODE_ELEMENT;
      break;
    case XML_TEXT_NODE:
      *opType = NODE_TEXT;
      break;
    case XML_CDATA_SECTION_NODE:
      *opType = NODE_CDATA_SECTION;
      break;
    case XML_ENTITY_REF_NODE:
      *opType = NODE_ENTITY_REFERENCE;
      break;
    case XML_PI_NODE:
      *opType = NODE_PROCESSING_INSTRUCTION;
      break;
    case XML_COMMENT_NODE:
      *opType = NODE_COMMENT;
      break;
    case XML_DOCUMENT_NODE:
      *opType = NODE_DOCUMENT;
      break;
    default:
      *opType = NODE_INVALID;
      break;
  }
  return S_OK;
}

HRESULT CNodeOps::hRelative(xmlNodePtr ipTarget, IXMLDOMNode** oppNode) {
  if (oppNode == nullptr) return E_POINTER;
  *oppNode = nullptr;
  if (ipTarget == nullptr) return S_FALSE;
  return hWrap(mpDocument, ipTarget, oppNode);
}

HRESULT CNodeOps::hChildNodes(xmlNodePtr ipNode, IXMLDOMNodeList** oppList) {
  if (oppList == nullptr) return E_POINTER;
  *oppList = nullptr;
  std::vector<xmlNodePtr> nodes;
  for (xmlNodePtr c = ipNode->children; c != nullptr; c = c->next) nodes.push_back(c);
  return CNodeList::Create(mpDocument, std::move(nodes), oppList);
}

HRESULT CNodeOps::hAppendChild(xmlNodePtr ipNode, IXMLDOMNode* ipNewChild, IXMLDOMNode** oppOut) {
  if (oppOut != nullptr) *oppOut = nullptr;
  xmlNodePtr pChild = hNodeOf(mpDocument, ipNewChild);
  if (pChild == nullptr || pChild->type == XML_DOCUMENT_NODE) return E_INVALIDARG;
  if (pChild->doc != mpDocument->Doc() || ipNode->doc != mpDocument->Doc()) return E_INVALIDARG;
  if (ipNode->type != XML_ELEMENT_NODE && ipNode->type != XML_DOCUMENT_NODE) return E_INVALIDARG;
  if (hIsAncestorOrSelf(pChild, ipNode)) return E_INVALIDARG;
  if (ipNode->type == XML_DOCUMENT_NODE) {
    // A document holds one element and no text.
    if (pChild->type == XML_ELEMENT_NODE) {
      xmlNodePtr pRoot = xmlDocGetRootElement(mpDocument->Doc());
      if (pRoot != nullptr && pRoot != pChild) return E_FAIL;
    } else if (hIsTextLike(pChild)) {
      return E_FAIL;
    }
  }
  xmlUnlinkNode(pChild);
  hLinkLast(ipNode, pChild);
  if (oppOut != nullptr) return hWrap(mpDocument, pChild, oppOut);
  return S_OK;
}

HRESULT CNodeOps::hRemoveChild(xmlNodePtr ipNode, IXMLDOMNode* ipChild, IXMLDOMNode** oppOld) {
  if (oppOld != nullptr) *oppOld = nullptr;
  xmlNodePtr pChild = hNodeOf(mpDocument, ipChild);
  if (pChild == nullptr || pChild->parent != ipNode) return E_INVALIDARG;
  xmlUnlinkNode(pChild);
  mpDocument->KeepUnlinked(pChild);
  if (oppOld != nullptr) return hWrap(mpDocument, pChild, oppOld);
  return S_OK;
}

HRESULT CNodeOps::hGetText(xmlNodePtr ipNode, BSTR* opText) {
  if (opText == nullptr) return E_POINTER;
  *opText = nullptr;
  xmlChar* pText = xmlNodeGetContent(ipNode);
  HRESULT hr = hUTF8ToBSTR(pText != nullptr ? hChars(pText) : "", opText);
  if (pText != nullptr) xmlFree(pText);
  return hr;
}

HRESULT CNodeOps::hPutText(xmlNodePtr ipNode, const OLECHAR* ipText) {
  std::string sText = KBase::WideCharToUTF8(ipText != nullptr ? ipText : L"");
  if (hIsTextLike(ipNode) || ipNode->type == XML_COMMENT_NODE) {
    xmlNodeSetContent(ipNode, nullptr);
    xmlNodeAddContent(ipNode, hXml(sText));
    return S_OK;
  }
  if (ipNode->type != XML_ELEMENT_NODE) return E_FAIL;
  // The old children are unlinked, not freed: node objects may point at them.
  while (ipNode->children != nullptr) {
    xmlNodePtr c = ipNode->children;
    xmlUnlinkNode(c);
    mpDocument->KeepUnlinked(c);
  }
  if (sText.empty()) return S_OK;
  xmlNodePtr pText = xmlNewDocText(ipNode->doc, hXml(sText));
  if (pText == nullptr) return E_OUTOFMEMORY;
  hLinkLast(ipNode, pText);
  return S_OK;
}

HRESULT CNodeOps::hGetXml(xmlNodePtr ipNode, BSTR* opXml) {
  if (opXml == nullptr) return E_POINTER;
  *opXml = nullptr;
  xmlBufferPtr pBuffer = xmlBufferCreate();
  if (pBuffer == nullptr) return E_OUTOFMEMORY;
  xmlSaveCtxtPtr pSave = xmlSaveToBuffer(pBuffer, "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_AS_XML);
  if (pSave == nullptr) {
    xmlBufferFree(pBuffer);
    return E_OUTOFMEMORY;
  }
  if (ipNode->type == XML_DOCUMENT_NODE) {
    for (xmlNodePtr c = ipNode->children; c != nullptr; c = c->next) xmlSaveTree(pSave, c);
  } else {
    xmlSaveTree(pSave, ipNode);
  }
  xmlSaveClose(pSave);
  const std::string sXml = hWriteControls(
      std::string_view(hChars(xmlBufferContent(pBuffer)), static_cast<size_t>(xmlBufferLength(pBuffer))));
  HRESULT hr = hUTF8ToBSTR(sXml.data(), sXml.size(), opXml);
  xmlBufferFree(pBuffer);
  return hr;
}

HRESULT CNodeOps::hSelect1(xmlNodePtr ipNode, const OLECHAR* ipQuery, IXMLDOMNode** oppNode) {
  if (oppNode == nullptr) return E_POINTER;
  *oppNode = nullptr;
  std::vector<hStep> steps;
  if (!hParsePath(ipQuery, steps)) return E_INVALIDARG;
  std::vector<xmlNodePtr> found;
  hSelect(ipNode, steps, 0, true, found);
  if (found.empty()) return S_FALSE;
  return hWrap(mpDocument, found.front(), oppNode);
}

HRESULT CNodeOps::hSelectN(xmlNodePtr ipNode, const OLECHAR* ipQuery, IXMLDOMNodeList** oppList) {
  if (oppList == nullptr) return E_POINTER;
  *oppList = nullptr;
  std::vector<hStep> steps;
  if (!hParsePath(ipQuery, steps)) return E_INVALIDARG;
  std::vector<xmlNodePtr> found;
  hSelect(ipNode, steps, 0, false, found);
  return CNodeList::Create(mpDocument, std::move(found), oppList);
}

HRESULT CNodeOps::hOwnerDocument(IXMLDOMDocument** oppDocument) {
  if (oppDocument == nullptr) return E_POINTER;
  *oppDocument = static_cast<IXMLDOMDocument2*>(mpDocument);
  mpDocument->AddRef();
  return S_OK;
}

// --- Creation by class id --------------------------------------------------

HRESULT hCreateDocument(REFIID riid, void** ppv) {
  IXMLDOMDocument2* pDoc = nullptr;
  HRESULT hr = XMLDOM::CreateDocument(&pDoc);
  if (FAILED(hr)) return hr;
  hr = pDoc->QueryInterface(riid, ppv);
  pDoc->Release();
  return hr;
}

CStaticClassFactory gFactory(&hCreateDocument);

}  // namespace

namespace XMLDOM {

HRESULT CreateDocument(IXMLDOMDocument2** oppDocument) {
  if (oppDocument == nullptr) return E_POINTER;
  *oppDocument = nullptr;
  hInitLibrary();
  CComObject<CDocument>* pDoc = nullptr;
  HRESULT hr = CComObject<CDocument>::CreateInstance(&pDoc);
  if (FAILED(hr)) return hr;
  pDoc->AddRef();
  *oppDocument = pDoc;
  return S_OK;
}

HRESULT RegisterClassObjects() {
  hInitLibrary();
  return gFactory.Register(CLSID_XercesXMLDOMDocument);
}

void RevokeClassObjects() { gFactory.Revoke(); }

HRESULT VariantToXMLText(const VARIANT& irValue, BSTR* opText) {
  if (opText == nullptr) return E_POINTER;
  *opText = nullptr;
  const VARIANT* pValue = &irValue;
  if (pValue->vt == (VT_BYREF | VT_VARIANT)) {
    if (pValue->pvarVal == nullptr) return E_INVALIDARG;
    pValue = pValue->pvarVal;
  }
  VARIANT deref;
  VariantInit(&deref);
  if (pValue->vt & VT_BYREF) {
    HRESULT hr = VariantCopyInd(&deref, pValue);
    if (FAILED(hr)) return hr;
    pValue = &deref;
  }
  HRESULT hr = S_OK;
  char aBuffer[64];
  switch (pValue->vt) {
    case VT_EMPTY:
    case VT_NULL:
      hr = hUTF8ToBSTR("", opText);
      break;
    case VT_BSTR:
      *opText = SysAllocStringLen(pValue->bstrVal, SysStringLen(pValue->bstrVal));
      hr = *opText == nullptr ? E_OUTOFMEMORY : S_OK;
      break;
    case VT_BOOL:
      hr = hUTF8ToBSTR(pValue->boolVal != 0 ? "1" : "0", opText);
      break;
    case VT_R8:
    case VT_R4: {
      // The shortest text that reads back to the same value.
      std::to_chars_result res = pValue->vt == VT_R8
                                     ? std::to_chars(aBuffer, aBuffer + sizeof(aBuffer), pValue->dblVal)
                                     : std::to_chars(aBuffer, aBuffer + sizeof(aBuffer), pValue->fltVal);
      hr = res.ec == std::errc() ? hUTF8ToBSTR(aBuffer, static_cast<size_t>(res.ptr - aBuffer), opText)
                                 : DISP_E_OVERFLOW;
      break;
    }
    default: {
      if ((pValue->vt & VT_ARRAY) || pValue->vt == VT_DISPATCH || pValue->vt == VT_UNKNOWN) {
        hr = DISP_E_TYPEMISMATCH;
        break;
      }
      VARIANT text;
      VariantInit(&text);
      hr = VariantChangeType(&text, pValue, 0, VT_BSTR);
      if (SUCCEEDED(hr)) {
        *opText = text.bstrVal;
        text.vt = VT_EMPTY;
      }
      break;
    }
  }
  VariantClear(&deref);
  return hr;
}

}  // namespace XMLDOM
