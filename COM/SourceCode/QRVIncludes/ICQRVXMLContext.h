// The XML context: one per request, created by class id (CLSID_QRVXMLContext),
// handed to every XML reader and writer. It owns the DOM document being
// written or read, does the DOM work of the light XML forms, and keeps the
// state of the full XML writers: the objects already written with their
// reference ids, the information node, the current node, the nesting level,
// the block range, numbered long properties, options and flags.
//
// Nodes cross as IDispatch*: nodes of the XML DOM (Platform/XMLDOM), which
// answer MSXML20::IXMLDOMNode (elements also MSXML20::IXMLDOMElement). A node
// argument that is not such a node answers E_NOINTERFACE, a null one
// E_INVALIDARG. Out interfaces carry a reference for the caller. Every
// operation answers an HRESULT unless stated otherwise; failures of the DOM
// are passed back unchanged.
//
// Values written from a VARIANT become text that converts back to the same
// value with VariantChangeType: numbers and dates through VariantChangeType
// to VT_BSTR, VT_BOOL as "1" (true) or "0" (false), VT_EMPTY and VT_NULL as
// the empty text. Read back, the text converts to VT_BOOL, VT_I4, VT_R8,
// VT_DATE and the rest with VariantChangeType.
#pragma once

#include "COM/ComTypes.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/CoreIds.h"

class IQRVUserRuntime;

// Numbered long properties (get_LongProperty / put_LongProperty); others
// are free for callers. Unset properties read 0.
enum EnumQRVXMLContextLongProperties : int {
  QrvXMLContextLongPropertySaveDefnWithInfo = 10,
  QrvXMLContextLongPropertyDocumentXMLFlags = 16,
  QrvXMLContextLongPropertyResultFlags3 = 20,
  QrvXMLContextLongPropertyPropertyXMLFlags = 23
};

// Numbered options (get_Option / put_Option). Unset options read 0.
enum EnumQRVXMLContextOptions : int {
  // Non-zero: objects referred to are not looked up; bare references are
  // written instead.
  QrvXMLContextOptionNoReferenceLookup = 17
};

// Dispatch properties (get_DispatchProperty / put_DispatchProperty).
enum EnumQRVXMLContextDispatchProperties : int {
  QrvXMLContextDispatchPropertyExtendableParameterNode = 0
};

class ICQRVXMLContext : public IDispatch {
 public:
  // --- The document -------------------------------------------------------
  // The DOM document behind the context (MSXML20::IXMLDOMDocument2), made on
  // first use.
  virtual HRESULT get_Document(IDispatch** oppDocument) = 0;
  // Makes the context work on the given document (it must answer
  // MSXML20::IXMLDOMDocument). Current and information nodes are cleared.
  virtual HRESULT put_Document(IDispatch* ipDocument) = 0;

  // --- Nodes the writers and readers work from ---------------------------
  // Null (and S_OK) when none is set.
  virtual HRESULT get_CurrentNode(IDispatch** oppNode) = 0;
  // Null clears it.
  virtual HRESULT put_CurrentNode(IDispatch* ipNode) = 0;
  // The parent of all info elements; null when none is set (then no info
  // element is written).
  virtual HRESULT get_InformationNode(IDispatch** oppNode) = 0;
  virtual HRESULT put_InformationNode(IDispatch* ipNode) = 0;

  // --- Who asks -------------------------------------------------------------
  // Null by default. The context holds a reference to the runtime it is
  // given (every COM interface pointer is an IUnknown pointer).
  virtual HRESULT get_UserRuntime(IQRVUserRuntime** oppUserRuntime) = 0;
  virtual HRESULT put_UserRuntime(IQRVUserRuntime* ipUserRuntime) = 0;

  // --- Objects written ------------------------------------------------------
  // Reference ids count upwards from the value set at the document's start
  // (1 for a new context).
  virtual HRESULT get_NextRefID(int* opRefID) = 0;
  virtual HRESULT put_NextRefID(int iRefID) = 0;
  // Records that the object was written as ipElement with reference id
  // iRefID; the next reference id moves past iRefID when it is not already.
  // Registering an object again replaces its entry.
  virtual HRESULT RegisterObject(IDispatch* ipElement, const GUID& irObjectID, int iRefID) = 0;
  // S_OK with the object's reference id and element when it is registered;
  // S_FALSE, 0 and null when it is not. Either out may be null.
  virtual HRESULT LookupObject(const GUID& irObjectID, int* opRefID, IDispatch** oppElement) = 0;
  // The object registered under a reference id: its id, the element it was
  // registered with, and that element's info node (the element itself, or
  // its nearest ancestor-or-self named "oi"). S_FALSE, GUID_NULL and nulls
  // when no object has that id. Every out may be null.
  virtual HRESULT LookupByRefID(int iRefID, GUID* opObjectID, IDispatch** oppElement, IDispatch** oppInfoNode) = 0;

  // --- Building -------------------------------------------------------------
  // Appends ipChild (possibly detached, possibly elsewhere in the tree) as
  // the last child of ipParent.
  virtual HRESULT AppendChild(IDispatch* ipParent, IDispatch* ipChild) = 0;
  // A new element under the current node (E_UNEXPECTED when there is none).
  // oppElement may be null.
  virtual HRESULT CreateChildOfCurrent(const wchar_t* ipTag, IDispatch** oppElement) = 0;
  // A new element, the last child of ipParent. oppElement may be null.
  virtual HRESULT CreateChildElement(IDispatch* ipParent, const wchar_t* ipTag, IDispatch** oppElement) = 0;
  // A new element of the context's document, not in the tree.
  virtual HRESULT CreateDetachedElement(const wchar_t* ipTag, IDispatch** oppElement) = 0;
  // A new element under ipParent whose text is irValue's text. oppElement
  // may be null.
  virtual HRESULT AddChildWithValue(IDispatch* ipParent, const wchar_t* ipTag, const VARIANT& irValue,
                                    IDispatch** oppElement) = 0;
  // Replaces the node's content with the text. iFlags: pass 0.
  virtual HRESULT SetNodeText(IDispatch* ipNode, const wchar_t* ipText, int iFlags) = 0;
  // Sets an attribute of an element from a VARIANT.
  virtual HRESULT SetAttribute(IDispatch* ipNode, const wchar_t* ipName, const VARIANT& irValue) = 0;

  // --- Reading --------------------------------------------------------------
  // The first child element named ipTag: S_OK; none: S_FALSE and null.
  virtual HRESULT FindChildElement(IDispatch* ipNode, const wchar_t* ipTag, IDispatch** oppChild) = 0;
  // The attribute's text as VT_BSTR: S_OK. Missing: S_FALSE and VT_EMPTY.
  // The out VARIANT is treated as uninitialised.
  virtual HRESULT GetAttribute(IDispatch* ipNode, const wchar_t* ipName, VARIANT* opValue) = 0;
  // The attribute converted to iType: S_OK. Missing: S_FALSE and VT_EMPTY.
  // Text that does not convert answers the conversion's code (VT_EMPTY).
  virtual HRESULT GetTypedAttribute(IDispatch* ipNode, const wchar_t* ipName, VARTYPE iType,
                                    VARIANT* opValue) = 0;
  // When ipNode is an element named ipTag: its text converted to iType and
  // S_OK. Otherwise S_FALSE and VT_EMPTY.
  virtual HRESULT ReadElementValue(IDispatch* ipNode, const wchar_t* ipTag, VARTYPE iType, VARIANT* opValue) = 0;
  // The object an element describes: attribute "did" (GUID text) and "tp"
  // (integer; 0 when missing). No "did": S_FALSE, GUID_NULL and 0. A "did"
  // that is no GUID text or a "tp" that is no integer: 0x80043038.
  virtual HRESULT ReadObjectIDAndType(IDispatch* ipNode, GUID* opObjectID, int* opType) = 0;

  // --- Objects by reference -------------------------------------------------
  // Writes under ipParent a reference to the object (id, type): an element
  // named after iTag, or "ob" when ipTag is null, with "did" and "tp". The
  // object is not looked up here (this context knows no objects). iMode and
  // iFlags are kept for the object model's writers; mode 2 is the reference
  // part's. oppElement may be null.
  virtual HRESULT WriteObjectByReference(IDispatch* ipParent, const GUID& irObjectID, int iType,
                                         const wchar_t* ipTag, int iMode, int iFlags, IDispatch** oppElement) = 0;

  // --- Settings ---------------------------------------------------------------
  virtual HRESULT get_Option(int iOption, int* opValue) = 0;
  virtual HRESULT put_Option(int iOption, int iValue) = 0;
  virtual HRESULT get_LongProperty(int iID, int* opValue) = 0;
  virtual HRESULT put_LongProperty(int iID, int iValue) = 0;
  // Null (and S_OK) when unset.
  virtual HRESULT get_DispatchProperty(int iID, IDispatch** oppValue) = 0;
  virtual HRESULT put_DispatchProperty(int iID, IDispatch* ipValue) = 0;
  // The flags word of the request (EnumQRVSourceFlags / report XML flags).
  virtual HRESULT get_Flags(int* opFlags) = 0;
  virtual HRESULT put_Flags(int iFlags) = 0;
  // The nesting depth still allowed for definitions (0 for a new context).
  virtual HRESULT get_Level(int* opLevel) = 0;
  virtual HRESULT put_Level(int iLevel) = 0;
  virtual HRESULT get_BlockBegin(int* opBlockBegin) = 0;
  virtual HRESULT put_BlockBegin(int iBlockBegin) = 0;
  virtual HRESULT get_BlockCount(int* opBlockCount) = 0;
  virtual HRESULT put_BlockCount(int iBlockCount) = 0;
  // The metadata locale of the request (0 for a new context).
  virtual HRESULT get_Locale(int* opLocale) = 0;
  virtual HRESULT put_Locale(int iLocale) = 0;
  // EnumQRVXMLFlags of the request, answered directly.
  virtual int GetXMLFlags() = 0;
  virtual HRESULT put_XMLFlags(int iXMLFlags) = 0;

  // --- Working context ------------------------------------------------------
  // The context through which one document is written: this context itself,
  // so nothing is ever pending in it.
  virtual HRESULT get_WorkingContext(ICQRVXMLContext** oppContext) = 0;
  virtual HRESULT get_PendingItemCount(int* opCount) = 0;
  // 1-based; out of range: E_INVALIDARG.
  virtual HRESULT get_PendingItem(int iIndex, IDispatch** oppItem) = 0;
  // Adds an item to this context's pending items.
  virtual HRESULT TakePendingItem(IDispatch* ipItem) = 0;
};

QRV_DECLARE_IID(ICQRVXMLContext, IID_ICQRVXMLContext);

namespace XMLContext {
// Makes CLSID_QRVXMLContext creatable in this process (CoCreateInstance).
// Defined by the xmlcontext library.
QRV_EXPORT HRESULT RegisterClassObjects();
QRV_EXPORT void RevokeClassObjects();
}  // namespace XMLContext
