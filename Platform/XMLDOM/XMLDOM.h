// The XML document object model of the platform: a document, its nodes and
// node lists, created by class id (CLSID_XercesXMLDOMDocument).
//
// Text crosses every interface as wide characters (BSTR out, zero-terminated
// wide text in; a BSTR may be passed wherever a const OLECHAR* is asked for)
// and is held as UTF-8 inside. Out strings and out interfaces are the
// caller's to free and release.
//
// The same node always answers the same object, so interface pointers of a
// node compare equal. Every node object keeps its document alive. Nodes are
// never freed while their document lives: a node removed from the tree (or a
// detached element) stays valid until the document goes.
//
// A document and its nodes serve one thread at a time.
#pragma once

#include "COM/ComTypes.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/CoreIds.h"

namespace MSXML20 {

enum DOMNodeType : int {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_ENTITY_REFERENCE = 5,
  NODE_ENTITY = 6,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
  NODE_DOCUMENT_TYPE = 10,
  NODE_DOCUMENT_FRAGMENT = 11,
  NODE_NOTATION = 12
};

class IXMLDOMNodeList;
class IXMLDOMDocument;

class IXMLDOMNode : public IDispatch {
 public:
  // Element names with their prefix; "#text", "#comment", "#cdata-section",
  // "#document" for the others.
  virtual HRESULT get_nodeName(BSTR* opName) = 0;
  virtual HRESULT get_nodeType(DOMNodeType* opType) = 0;
  // S_FALSE and null when there is none (detached nodes, the document).
  virtual HRESULT get_parentNode(IXMLDOMNode** oppParent) = 0;
  // The children in document order, as they are at the time of the call.
  virtual HRESULT get_childNodes(IXMLDOMNodeList** oppList) = 0;
  // S_FALSE and null when there is none.
  virtual HRESULT get_firstChild(IXMLDOMNode** oppChild) = 0;
  virtual HRESULT get_lastChild(IXMLDOMNode** oppChild) = 0;
  virtual HRESULT get_nextSibling(IXMLDOMNode** oppSibling) = 0;
  virtual HRESULT get_previousSibling(IXMLDOMNode** oppSibling) = 0;
  virtual HRESULT get_ownerDocument(IXMLDOMDocument** oppDocument) = 0;
  // Moves ipNewChild (of the same document) to the end of this node's
  // children; a node cannot become its own descendant (E_INVALIDARG).
  // oppOut may be null; it receives ipNewChild.
  virtual HRESULT appendChild(IXMLDOMNode* ipNewChild, IXMLDOMNode** oppOut) = 0;
  // Detaches a child of this node (E_INVALIDARG for any other node).
  virtual HRESULT removeChild(IXMLDOMNode* ipChild, IXMLDOMNode** oppOld) = 0;
  virtual HRESULT hasChildNodes(VARIANT_BOOL* opHas) = 0;
  // The concatenated text of the node and its descendants.
  virtual HRESULT get_text(BSTR* opText) = 0;
  // Replaces the node's children by one text node (nothing for empty text).
  virtual HRESULT put_text(const OLECHAR* ipText) = 0;
  // The markup of the node and its descendants, without added white space.
  // A document gives its children's markup, without an XML declaration.
  virtual HRESULT get_xml(BSTR* opXml) = 0;
  // The first node a relative path selects, in document order: steps split
  // by '/', each an element name, "*" (any element), "." or "..". Nothing
  // selected is no error: S_FALSE and null. A path of any other shape:
  // E_INVALIDARG.
  virtual HRESULT selectSingleNode(const OLECHAR* ipQuery, IXMLDOMNode** oppNode) = 0;
  // Every node the same kind of path selects, in document order.
  virtual HRESULT selectNodes(const OLECHAR* ipQuery, IXMLDOMNodeList** oppList) = 0;
};

class IXMLDOMElement : public IXMLDOMNode {
 public:
  virtual HRESULT get_tagName(BSTR* opName) = 0;
  // The attribute's text as VT_BSTR: S_OK. Missing: S_FALSE and VT_NULL.
  // The out VARIANT is treated as uninitialised.
  virtual HRESULT getAttribute(const OLECHAR* ipName, VARIANT* opValue) = 0;
  // Writes the value's text (VariantChangeType to VT_BSTR; VT_BOOL as "1" or
  // "0", VT_NULL and VT_EMPTY as the empty text). Names are kept as given.
  virtual HRESULT setAttribute(const OLECHAR* ipName, const VARIANT& irValue) = 0;
  // S_FALSE when there was no such attribute.
  virtual HRESULT removeAttribute(const OLECHAR* ipName) = 0;
};

class IXMLDOMNodeList : public IDispatch {
 public:
  virtual HRESULT get_length(LONG* opLength) = 0;
  // 0-based; an index outside the list answers S_FALSE and null.
  virtual HRESULT get_item(LONG iIndex, IXMLDOMNode** oppNode) = 0;
};

class IXMLDOMDocument : public IXMLDOMNode {
 public:
  // S_FALSE and null when the document has no element yet.
  virtual HRESULT get_documentElement(IXMLDOMElement** oppElement) = 0;
  // Makes the element (of this document) the document element, replacing
  // the one there was.
  virtual HRESULT putref_documentElement(IXMLDOMElement* ipElement) = 0;
  // A new element, not yet in the tree. The name must be an XML name.
  virtual HRESULT createElement(const OLECHAR* ipTagName, IXMLDOMElement** oppElement) = 0;
  // Replaces the content with the parsed text. opSuccess may be null. Bad or
  // refused text answers XMLDOM::E_XML_PARSE with VARIANT_FALSE and leaves
  // the document empty. Refused: any document type declaration (so no
  // entities and no external loads), nesting deeper than the parser's
  // default limit, more than XMLDOM::kMaxParseBytes bytes of UTF-8.
  virtual HRESULT loadXML(const OLECHAR* ipXml, VARIANT_BOOL* opSuccess) = 0;
  // The same from UTF-8 bytes.
  virtual HRESULT loadUTF8(const char* ipXml, size_t iLength, VARIANT_BOOL* opSuccess) = 0;
};

// The document as the object model asks for it; nothing more than the first
// form.
class IXMLDOMDocument2 : public IXMLDOMDocument {};

// Interface ids of the DOM, minted with every other id of the system.
inline constexpr const IID& IID_IXMLDOMNode = ::IID_IXMLDOMNode;
inline constexpr const IID& IID_IXMLDOMElement = ::IID_IXMLDOMElement;
inline constexpr const IID& IID_IXMLDOMNodeList = ::IID_IXMLDOMNodeList;
inline constexpr const IID& IID_IXMLDOMDocument = ::IID_IXMLDOMDocument;
inline constexpr const IID& IID_IXMLDOMDocument2 = ::IID_IXMLDOMDocument2;

}  // namespace MSXML20

QRV_DECLARE_IID(MSXML20::IXMLDOMNode, MSXML20::IID_IXMLDOMNode);
QRV_DECLARE_IID(MSXML20::IXMLDOMElement, MSXML20::IID_IXMLDOMElement);
QRV_DECLARE_IID(MSXML20::IXMLDOMNodeList, MSXML20::IID_IXMLDOMNodeList);
QRV_DECLARE_IID(MSXML20::IXMLDOMDocument, MSXML20::IID_IXMLDOMDocument);
QRV_DECLARE_IID(MSXML20::IXMLDOMDocument2, MSXML20::IID_IXMLDOMDocument2);

namespace XMLDOM {

// Text that does not parse, or that the parser refuses (same value as the
// object model's "XML syntax error").
inline constexpr HRESULT E_XML_PARSE = QRV_HR(0x80043038);
// The largest text loadXML accepts, in bytes of UTF-8.
inline constexpr size_t kMaxParseBytes = size_t(64) << 20;

// Makes CLSID_XercesXMLDOMDocument creatable in this process
// (CoCreateInstance). Registering again while registered does nothing.
QRV_EXPORT HRESULT RegisterClassObjects();
QRV_EXPORT void RevokeClassObjects();

// A new empty document, without going through the class registry.
QRV_EXPORT HRESULT CreateDocument(MSXML20::IXMLDOMDocument2** oppDocument);

// The text a VARIANT is written as (attributes and element text): VT_BSTR as
// it is; VT_BOOL "1" or "0"; VT_R4 and VT_R8 the shortest text that reads
// back to the same value; VT_EMPTY and VT_NULL the empty text; other scalars
// through VariantChangeType to VT_BSTR (VT_BYREF followed). Arrays and
// interfaces: DISP_E_TYPEMISMATCH.
QRV_EXPORT HRESULT VariantToXMLText(const VARIANT& irValue, BSTR* opText);

}  // namespace XMLDOM
