// The XML context over the platform DOM.
#include <map>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "COM/AtlBase.h"
#include "COM/AtlCom.h"
#include "COM/AtlStaticFactory.h"
#include "COM/GuidHash.h"
#include "COM/OleAuto.h"
#include "COM/Registry.h"
#include "KBase/Conversions.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "XMLDOM/XMLDOM.h"

using namespace MSXML20;

// This library's module object: the contexts it creates lock it while they
// live.
CComModule _Module;

namespace {

// Content of the wrong shape (an id that is no GUID text, a type that is no
// integer).
constexpr HRESULT kSyntaxError = QRV_HR(0x80043038);

HRESULT hNode(IDispatch* ipNode, CComPtr<IXMLDOMNode>& orNode) {
  if (ipNode == nullptr) return E_INVALIDARG;
  if (FAILED(ipNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&orNode))) || !orNode)
    return E_NOINTERFACE;
  return S_OK;
}

HRESULT hElement(IDispatch* ipNode, CComPtr<IXMLDOMElement>& orElement) {
  if (ipNode == nullptr) return E_INVALIDARG;
  if (FAILED(ipNode->QueryInterface(MSXML20::IID_IXMLDOMElement, reinterpret_cast<void**>(&orElement))) || !orElement)
    return E_NOINTERFACE;
  return S_OK;
}

// Hands out a node as IDispatch with a reference; a null out is allowed.
template <class T>
HRESULT hHandOut(T* ipNode, IDispatch** oppOut) {
  if (oppOut == nullptr) return S_OK;
  *oppOut = nullptr;
  if (ipNode == nullptr) return S_OK;
  return ipNode->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(oppOut));
}

// The document a node belongs to (the node itself when it is one).
HRESULT hDocumentOf(IXMLDOMNode* ipNode, CComPtr<IXMLDOMDocument>& orDocument) {
  HRESULT hr = ipNode->get_ownerDocument(&orDocument);
  if (FAILED(hr)) return hr;
  if (!orDocument && FAILED(ipNode->QueryInterface(MSXML20::IID_IXMLDOMDocument, reinterpret_cast<void**>(&orDocument))))
    return E_NOINTERFACE;
  return orDocument ? S_OK : E_NOINTERFACE;
}

// A new element named ipTag, the last child of ipParent.
HRESULT hAddChild(IXMLDOMNode* ipParent, const wchar_t* ipTag, CComPtr<IXMLDOMElement>& orElement) {
  if (ipTag == nullptr) return E_INVALIDARG;
  CComPtr<IXMLDOMDocument> doc;
  HRESULT hr = hDocumentOf(ipParent, doc);
  if (FAILED(hr)) return hr;
  hr = doc->createElement(ipTag, &orElement);
  if (FAILED(hr)) return hr;
  return ipParent->appendChild(orElement, nullptr);
}

class CXMLContext : public ICQRVXMLContext, public CComObjectRootEx_NoLock<CComMultiThreadModel> {
 public:
  BEGIN_COM_MAP(CXMLContext)
  COM_INTERFACE_ENTRY(ICQRVXMLContext)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  ~CXMLContext() {
    if (mpUserRuntime != nullptr) mpUserRuntime->Release();
  }

  // --- IDispatch ---
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  // --- The document ---
  HRESULT get_Document(IDispatch** oppDocument) override {
    if (oppDocument == nullptr) return E_POINTER;
    *oppDocument = nullptr;
    HRESULT hr = hEnsureDocument();
    if (FAILED(hr)) return hr;
    return hHandOut(mDocument.p, oppDocument);
  }
  HRESULT put_Document(IDispatch* ipDocument) override {
    if (ipDocument == nullptr) return E_INVALIDARG;
    CComPtr<IXMLDOMDocument> doc;
    if (FAILED(ipDocument->QueryInterface(MSXML20::IID_IXMLDOMDocument, reinterpret_cast<void**>(&doc))) || !doc)
      return E_NOINTERFACE;
    mDocument = doc;
    mCurrent.Release();
    mInformation.Release();
    return S_OK;
  }

  // --- Nodes ---
  HRESULT get_CurrentNode(IDispatch** opp) override { return hGetNode(mCurrent, opp); }
  HRESULT put_CurrentNode(IDispatch* ip) override { return hPutNode(mCurrent, ip); }
  HRESULT get_InformationNode(IDispatch** opp) override { return hGetNode(mInformation, opp); }
  HRESULT put_InformationNode(IDispatch* ip) override { return hPutNode(mInformation, ip); }

  // --- User runtime ---
  HRESULT get_UserRuntime(IQRVUserRuntime** oppUserRuntime) override {
    if (oppUserRuntime == nullptr) return E_POINTER;
    if (mpUserRuntime != nullptr) mpUserRuntime->AddRef();
    *oppUserRuntime = reinterpret_cast<IQRVUserRuntime*>(mpUserRuntime);
    return S_OK;
  }
  HRESULT put_UserRuntime(IQRVUserRuntime* ipUserRuntime) override {
    // Every interface pointer is an IUnknown pointer.
    IUnknown* pNew = reinterpret_cast<IUnknown*>(ipUserRuntime);
    if (pNew != nullptr) pNew->AddRef();
    if (mpUserRuntime != nullptr) mpUserRuntime->Release();
    mpUserRuntime = pNew;
    return S_OK;
  }

  // --- Objects written ---
  HRESULT get_NextRefID(int* op) override { return hGet(mNextRefID, op); }
  HRESULT put_NextRefID(int i) override {
    mNextRefID = i;
    return S_OK;
  }
  HRESULT RegisterObject(IDispatch* ipElement, const GUID& irObjectID, int iRefID) override {
    CComPtr<IXMLDOMNode> node;
    HRESULT hr = hNode(ipElement, node);
    if (FAILED(hr)) return hr;
    CComPtr<IDispatch> element;
    hr = hHandOut(node.p, &element);
    if (FAILED(hr)) return hr;
    auto it = mObjects.find(irObjectID);
    if (it != mObjects.end()) mByRefID.erase(it->second.mRefID);
    mObjects[irObjectID] = Entry{iRefID, element};
    mByRefID[iRefID] = irObjectID;
    if (mNextRefID <= iRefID) mNextRefID = iRefID + 1;
    return S_OK;
  }
  HRESULT LookupObject(const GUID& irObjectID, int* opRefID, IDispatch** oppElement) override {
    if (opRefID != nullptr) *opRefID = 0;
    if (oppElement != nullptr) *oppElement = nullptr;
    auto it = mObjects.find(irObjectID);
    if (it == mObjects.end()) return S_FALSE;
    if (opRefID != nullptr) *opRefID = it->second.mRefID;
    HRESULT hr = hHandOut(it->second.mElement.p, oppElement);
    return FAILED(hr) ? hr : S_OK;
  }
  HRESULT LookupByRefID(int iRefID, GUID* opObjectID, IDispatch** oppElement, IDispatch** oppInfoNode) override {
    if (opObjectID != nullptr) *opObjectID = GUID_NULL;
    if (oppElement != nullptr) *oppElement = nullptr;
    if (oppInfoNode != nullptr) *oppInfoNode = nullptr;
    auto it = mByRefID.find(iRefID);
    if (it == mByRefID.end()) return S_FALSE;
    const Entry& entry = mObjects[it->second];
    if (opObjectID != nullptr) *opObjectID = it->second;
    HRESULT hr = hHandOut(entry.mElement.p, oppElement);
    if (FAILED(hr) || oppInfoNode == nullptr) return FAILED(hr) ? hr : S_OK;
    // The info node: the element or its nearest ancestor named "oi".
    CComPtr<IXMLDOMNode> node;
    hr = hNode(entry.mElement, node);
    while (SUCCEEDED(hr) && node) {
      CComBSTR name;
      hr = node->get_nodeName(&name);
      if (FAILED(hr)) break;
      if (name == L"oi") return hHandOut(node.p, oppInfoNode);
      CComPtr<IXMLDOMNode> parent;
      hr = node->get_parentNode(&parent);
      node = parent;
    }
    if (FAILED(hr)) return hr;
    return hHandOut(entry.mElement.p, oppInfoNode);
  }

  // --- Building ---
  HRESULT AppendChild(IDispatch* ipParent, IDispatch* ipChild) override {
    CComPtr<IXMLDOMNode> parent, child;
    HRESULT hr = hNode(ipParent, parent);
    if (SUCCEEDED(hr)) hr = hNode(ipChild, child);
    if (FAILED(hr)) return hr;
    return parent->appendChild(child, nullptr);
  }
  HRESULT CreateChildOfCurrent(const wchar_t* ipTag, IDispatch** oppElement) override {
    if (oppElement != nullptr) *oppElement = nullptr;
    if (!mCurrent) return E_UNEXPECTED;
    return CreateChildElement(mCurrent, ipTag, oppElement);
  }
  HRESULT CreateChildElement(IDispatch* ipParent, const wchar_t* ipTag, IDispatch** oppElement) override {
    if (oppElement != nullptr) *oppElement = nullptr;
    CComPtr<IXMLDOMNode> parent;
    HRESULT hr = hNode(ipParent, parent);
    if (FAILED(hr)) return hr;
    CComPtr<IXMLDOMElement> element;
    hr = hAddChild(parent, ipTag, element);
    if (FAILED(hr)) return hr;
    return hHandOut(element.p, oppElement);
  }
  HRESULT CreateDetachedElement(const wchar_t* ipTag, IDispatch** oppElement) override {
    if (oppElement == nullptr) return E_POINTER;
    *oppElement = nullptr;
    if (ipTag == nullptr) return E_INVALIDARG;
    HRESULT hr = hEnsureDocument();
    if (FAILED(hr)) return hr;
    CComPtr<IXMLDOMElement> element;
    hr = mDocument->createElement(ipTag, &element);
    if (FAILED(hr)) return hr;
    return hHandOut(element.p, oppElement);
  }
  HRESULT AddChildWithValue(IDispatch* ipParent, const wchar_t* ipTag, const VARIANT& irValue,
                            IDispatch** oppElement) override {
    if (oppElement != nullptr) *oppElement = nullptr;
    CComPtr<IXMLDOMNode> parent;
    HRESULT hr = hNode(ipParent, parent);
    if (FAILED(hr)) return hr;
    CComBSTR text;
    hr = XMLDOM::VariantToXMLText(irValue, &text);
    if (FAILED(hr)) return hr;
    CComPtr<IXMLDOMElement> element;
    hr = hAddChild(parent, ipTag, element);
    if (FAILED(hr)) return hr;
    hr = element->put_text(text);
    if (FAILED(hr)) return hr;
    return hHandOut(element.p, oppElement);
  }
  HRESULT SetNodeText(IDispatch* ipNode, const wchar_t* ipText, int) override {
    CComPtr<IXMLDOMNode> node;
    HRESULT hr = hNode(ipNode, node);
    if (FAILED(hr)) return hr;
    return node->put_text(ipText != nullptr ? ipText : L"");
  }
  HRESULT SetAttribute(IDispatch* ipNode, const wchar_t* ipName, const VARIANT& irValue) override {
    CComPtr<IXMLDOMElement> element;
    HRESULT hr = hElement(ipNode, element);
    if (FAILED(hr)) return hr;
    return element->setAttribute(ipName, irValue);
  }

  // --- Reading ---
  HRESULT FindChildElement(IDispatch* ipNode, const wchar_t* ipTag, IDispatch** oppChild) override {
    if (oppChild == nullptr) return E_POINTER;
    *oppChild = nullptr;
    CComPtr<IXMLDOMNode> node;
    HRESULT hr = hNode(ipNode, node);
    if (FAILED(hr)) return hr;
    CComPtr<IXMLDOMNode> child;
    hr = node->selectSingleNode(ipTag, &child);
    if (hr != S_OK) return hr;
    hr = hHandOut(child.p, oppChild);
    return FAILED(hr) ? hr : S_OK;
  }
  HRESULT GetAttribute(IDispatch* ipNode, const wchar_t* ipName, VARIANT* opValue) override {
    if (opValue == nullptr) return E_POINTER;
    VariantInit(opValue);
    CComPtr<IXMLDOMElement> element;
    HRESULT hr = hElement(ipNode, element);
    if (FAILED(hr)) return hr;
    hr = element->getAttribute(ipName, opValue);
    if (hr != S_OK) {
      // Missing reads as empty, which converts to 0, false and "".
      VariantClear(opValue);
      return hr;
    }
    return S_OK;
  }
  HRESULT GetTypedAttribute(IDispatch* ipNode, const wchar_t* ipName, VARTYPE iType, VARIANT* opValue) override {
    HRESULT hr = GetAttribute(ipNode, ipName, opValue);
    if (hr != S_OK) return hr;
    return hConvert(opValue, iType);
  }
  HRESULT ReadElementValue(IDispatch* ipNode, const wchar_t* ipTag, VARTYPE iType, VARIANT* opValue) override {
    if (opValue == nullptr) return E_POINTER;
    VariantInit(opValue);
    CComPtr<IXMLDOMNode> node;
    HRESULT hr = hNode(ipNode, node);
    if (FAILED(hr)) return hr;
    CComPtr<IXMLDOMElement> element;
    if (ipTag == nullptr || FAILED(node->QueryInterface(MSXML20::IID_IXMLDOMElement, reinterpret_cast<void**>(&element))))
      return S_FALSE;
    CComBSTR name;
    hr = element->get_tagName(&name);
    if (FAILED(hr)) return hr;
    if (!(name == ipTag)) return S_FALSE;
    BSTR text = nullptr;
    hr = element->get_text(&text);
    if (FAILED(hr)) return hr;
    opValue->vt = VT_BSTR;
    opValue->bstrVal = text;
    return hConvert(opValue, iType);
  }
  HRESULT ReadObjectIDAndType(IDispatch* ipNode, GUID* opObjectID, int* opType) override {
    if (opObjectID == nullptr || opType == nullptr) return E_POINTER;
    *opObjectID = GUID_NULL;
    *opType = 0;
    CComVariant id;
    HRESULT hr = GetAttribute(ipNode, L"did", &id);
    if (hr != S_OK) return hr;
    GUID guid;
    if (!KBase::String2Guid(id.bstrVal, guid)) return kSyntaxError;
    CComVariant type;
    hr = GetTypedAttribute(ipNode, L"tp", VT_I4, &type);
    if (FAILED(hr)) return kSyntaxError;
    *opObjectID = guid;
    *opType = type.vt == VT_I4 ? type.lVal : 0;
    return S_OK;
  }

  // --- Objects by reference ---
  HRESULT WriteObjectByReference(IDispatch* ipParent, const GUID& irObjectID, int iType, const wchar_t* ipTag,
                                 int, int, IDispatch** oppElement) override {
    if (oppElement != nullptr) *oppElement = nullptr;
    CComPtr<IXMLDOMNode> parent;
    HRESULT hr = hNode(ipParent, parent);
    if (FAILED(hr)) return hr;
    CComPtr<IXMLDOMElement> element;
    hr = hAddChild(parent, ipTag != nullptr ? ipTag : L"ob", element);
    if (FAILED(hr)) return hr;
    CComVariant id(KBase::Guid2String(irObjectID).c_str());
    hr = element->setAttribute(L"did", id);
    if (SUCCEEDED(hr)) hr = element->setAttribute(L"tp", CComVariant(iType));
    if (FAILED(hr)) return hr;
    return hHandOut(element.p, oppElement);
  }

  // --- Settings ---
  HRESULT get_Option(int iOption, int* op) override { return hGetNumbered(mOptions, iOption, op); }
  HRESULT put_Option(int iOption, int iValue) override {
    mOptions[iOption] = iValue;
    return S_OK;
  }
  HRESULT get_LongProperty(int iID, int* op) override { return hGetNumbered(mLongProperties, iID, op); }
  HRESULT put_LongProperty(int iID, int iValue) override {
    mLongProperties[iID] = iValue;
    return S_OK;
  }
  HRESULT get_DispatchProperty(int iID, IDispatch** opp) override {
    if (opp == nullptr) return E_POINTER;
    *opp = nullptr;
    auto it = mDispatchProperties.find(iID);
    if (it == mDispatchProperties.end()) return S_OK;
    return it->second.CopyTo(opp);
  }
  HRESULT put_DispatchProperty(int iID, IDispatch* ip) override {
    if (ip == nullptr)
      mDispatchProperties.erase(iID);
    else
      mDispatchProperties[iID] = ip;
    return S_OK;
  }
  HRESULT get_Flags(int* op) override { return hGet(mFlags, op); }
  HRESULT put_Flags(int i) override { return hPut(mFlags, i); }
  HRESULT get_Level(int* op) override { return hGet(mLevel, op); }
  HRESULT put_Level(int i) override { return hPut(mLevel, i); }
  HRESULT get_BlockBegin(int* op) override { return hGet(mBlockBegin, op); }
  HRESULT put_BlockBegin(int i) override { return hPut(mBlockBegin, i); }
  HRESULT get_BlockCount(int* op) override { return hGet(mBlockCount, op); }
  HRESULT put_BlockCount(int i) override { return hPut(mBlockCount, i); }
  HRESULT get_Locale(int* op) override { return hGet(mLocale, op); }
  HRESULT put_Locale(int i) override { return hPut(mLocale, i); }
  int GetXMLFlags() override { return mXMLFlags; }
  HRESULT put_XMLFlags(int i) override { return hPut(mXMLFlags, i); }

  // --- Working context ---
  HRESULT get_WorkingContext(ICQRVXMLContext** oppContext) override {
    if (oppContext == nullptr) return E_POINTER;
    *oppContext = this;
    AddRef();
    return S_OK;
  }
  HRESULT get_PendingItemCount(int* op) override {
    if (op == nullptr) return E_POINTER;
    *op = static_cast<int>(mPending.size());
    return S_OK;
  }
  HRESULT get_PendingItem(int iIndex, IDispatch** opp) override {
    if (opp == nullptr) return E_POINTER;
    *opp = nullptr;
    if (iIndex < 1 || static_cast<size_t>(iIndex) > mPending.size()) return E_INVALIDARG;
    return mPending[iIndex - 1].CopyTo(opp);
  }
  HRESULT TakePendingItem(IDispatch* ipItem) override {
    if (ipItem == nullptr) return E_INVALIDARG;
    mPending.emplace_back(ipItem);
    return S_OK;
  }

 private:
  struct Entry {
    int mRefID = 0;
    CComPtr<IDispatch> mElement;
  };

  HRESULT hEnsureDocument() {
    if (mDocument) return S_OK;
    CComPtr<IXMLDOMDocument2> doc;
    HRESULT hr = XMLDOM::CreateDocument(&doc);
    if (FAILED(hr)) return hr;
    mDocument = doc.p;
    return S_OK;
  }
  static HRESULT hGetNode(const CComPtr<IDispatch>& irNode, IDispatch** opp) {
    if (opp == nullptr) return E_POINTER;
    *opp = nullptr;
    return irNode.CopyTo(opp);
  }
  static HRESULT hPutNode(CComPtr<IDispatch>& orNode, IDispatch* ip) {
    if (ip == nullptr) {
      orNode.Release();
      return S_OK;
    }
    CComPtr<IXMLDOMNode> node;
    HRESULT hr = hNode(ip, node);
    if (FAILED(hr)) return hr;
    CComPtr<IDispatch> disp;
    hr = hHandOut(node.p, &disp);
    if (FAILED(hr)) return hr;
    orNode = disp;
    return S_OK;
  }
  static HRESULT hGet(int iValue, int* op) {
    if (op == nullptr) return E_POINTER;
    *op = iValue;
    return S_OK;
  }
  static HRESULT hPut(int& orValue, int iValue) {
    orValue = iValue;
    return S_OK;
  }
  static HRESULT hGetNumbered(const std::unordered_map<int, int>& irMap, int iID, int* op) {
    if (op == nullptr) return E_POINTER;
    auto it = irMap.find(iID);
    *op = it != irMap.end() ? it->second : 0;
    return S_OK;
  }
  // Converts the text in ioValue in place; on failure ioValue is empty.
  static HRESULT hConvert(VARIANT* ioValue, VARTYPE iType) {
    HRESULT hr = VariantChangeType(ioValue, ioValue, 0, iType);
    if (FAILED(hr)) VariantClear(ioValue);
    return hr;
  }

  CComPtr<IXMLDOMDocument> mDocument;
  CComPtr<IDispatch> mCurrent;
  CComPtr<IDispatch> mInformation;
  IUnknown* mpUserRuntime = nullptr;
  int mNextRefID = 1;
  std::unordered_map<GUID, Entry> mObjects;
  std::map<int, GUID> mByRefID;
  std::unordered_map<int, int> mOptions;
  std::unordered_map<int, int> mLongProperties;
  std::unordered_map<int, CComPtr<IDispatch>> mDispatchProperties;
  int mFlags = 0;
  int mLevel = 0;
  int mBlockBegin = 0;
  int mBlockCount = 0;
  int mLocale = 0;
  int mXMLFlags = 0;
  std::vector<CComPtr<IDispatch>> mPending;
};

HRESULT hCreateContext(REFIID riid, void** ppv) {
  CComObject<CXMLContext>* pContext = nullptr;
  HRESULT hr = CComObject<CXMLContext>::CreateInstance(&pContext);
  if (FAILED(hr)) return hr;
  pContext->AddRef();
  hr = pContext->QueryInterface(riid, ppv);
  pContext->Release();
  return hr;
}

CStaticClassFactory gFactory(&hCreateContext);

}  // namespace

namespace XMLContext {

HRESULT RegisterClassObjects() { return gFactory.Register(CLSID_QRVXMLContext); }

void RevokeClassObjects() { gFactory.Revoke(); }

}  // namespace XMLContext
