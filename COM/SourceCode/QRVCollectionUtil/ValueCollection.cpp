#include "QRVCollectionUtil/ValueCollection.h"

#include <cwchar>
#include <new>
#include <utility>
#include <vector>

#include "COM/Atl.h"
#include "COM/AtlEnum.h"
#include "COM/OleAuto.h"
#include "KCOMShared/JSON.h"
#include "KGenerics/Tree.h"
#include "KHolder/Context.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanUniversalVisitor.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVObject/QRVCommentsEnum.h"
#include "QRVObject/ObjectErrors.h"
#include "XMLDOM/XMLDOM.h"

namespace QRVValueCollection {

namespace {

constexpr int kRightRead = 4;
constexpr int kRightWrite = 8;

typedef CComEnumOnSTL<IEnumVARIANT, &IID_IEnumVARIANT, VARIANT, _Copy<VARIANT>, std::vector<CComVariant>>
    SnapshotEnum;

}  // namespace

HRESULT CheckDefinition(KHolder::Context* ipContext) { return ipContext->HolderContextChecks(QrvSourceDefn); }

HRESULT CheckRead(KHolder::Context* ipContext) {
  return ipContext->HolderContextCheckAccess(kRightRead, true, true);
}

HRESULT CheckWrite(KHolder::Context* ipContext) {
  return ipContext->HolderContextCheckAccess(kRightWrite, true, true);
}

void MakeDirty(KHolder::Context* ipContext) { ipContext->HolderContextMakeDirty(QrvStateDirty); }

HRESULT ReportIndexOutOfRange(KHolder::Context* ipContext) {
  return QRVObjectErrors::Report(ipContext->HolderContextGetIID(), QRVCOM_E_INDEX_OUT_OF_RANGE,
                                 "QRVCOM_E_INDEX_OUT_OF_RANGE");
}

HRESULT SupportsErrorInfo(const IID& irAsked, const IID& irPublic, const IID& irInternal) {
  return irAsked == irPublic || irAsked == irInternal ? S_OK : S_FALSE;
}

void ManagedPopulate(HRESULT& ioResult, bool iHasSource, const std::function<void()>& irPopulate) {
  if (!iHasSource) {
    if (SUCCEEDED(ioResult)) ioResult = E_NOINTERFACE;
    return;
  }
  try {
    irPopulate();
  } catch (const std::bad_alloc&) {
    if (SUCCEEDED(ioResult)) ioResult = E_OUTOFMEMORY;
  }
}

HRESULT CopyText(const wchar_t* ipText, std::size_t iLength, BSTR* opText) {
  *opText = nullptr;
  if (ipText == nullptr || iLength == 0) return S_OK;
  *opText = SysAllocStringLen(ipText, static_cast<UINT>(iLength));
  return *opText == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT MakeCommentsEnum(IQRVComments* ipComments, IUnknown** oppEnum) {
  if (oppEnum == nullptr) return E_POINTER;
  *oppEnum = nullptr;
  CComObject<CQRVCommentsEnum>* lpEnum = nullptr;
  HRESULT hr = CComObject<CQRVCommentsEnum>::CreateInstance(&lpEnum);
  if (FAILED(hr)) return hr;
  lpEnum->AddRef();
  hr = lpEnum->Init(ipComments);
  if (FAILED(hr)) {
    lpEnum->Release();
    return hr;
  }
  *oppEnum = static_cast<IEnumVARIANT*>(lpEnum);
  return S_OK;
}

HRESULT MakeSnapshotEnum(KHolder::Context* ipContext, int iCount, const SnapshotItem& irItem, IUnknown** oppEnum) {
  if (oppEnum == nullptr) return E_POINTER;
  *oppEnum = nullptr;
  try {
    std::vector<CComVariant> lItems;
    lItems.reserve(static_cast<std::size_t>(iCount < 0 ? 0 : iCount));
    for (int lPosition = 1; lPosition <= iCount; ++lPosition) {
      HRESULT hr = CheckDefinition(ipContext);
      if (FAILED(hr)) return hr;
      CComVariant lItem;
      hr = irItem(lPosition, &lItem);
      if (FAILED(hr)) return hr;
      lItems.push_back(std::move(lItem));
    }
    CComObject<SnapshotEnum>* lpEnum = nullptr;
    HRESULT hr = CComObject<SnapshotEnum>::CreateInstance(&lpEnum);
    if (FAILED(hr)) return hr;
    lpEnum->AddRef();
    lpEnum->Init(std::move(lItems));
    hr = lpEnum->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(oppEnum));
    lpEnum->Release();
    return hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

void WriteBlockStart(KSerialization::WriteBlockStream& irStream) { irStream.WriteBlockHeader(kBlockHeader); }

void WriteBlockEnd(KSerialization::WriteBlockStream& irStream) { irStream.FinishWriteBlock(kBlockHeader); }

void ReadBlockStart(KSerialization::ReadBlockStream& irStream) {
  const uint16_t lHeader = irStream.ReadBlockHeader();
  if (lHeader == 0) throw KSerialization::ReadStreamException(L"collection block expected");
  // Later layouts announce extra blocks ahead of the content; they are skipped.
  // Our stream enters nothing when it answers 0, so no further finish is due.
  if ((lHeader & 0x8000) != 0 && (lHeader & 0x3F) != 0) {
    while (irStream.ReadBlockHeader() != 0) irStream.FinishReadBlock();
  }
}

void ReadBlockEnd(KSerialization::ReadBlockStream& irStream) { irStream.FinishReadBlock(); }

int ReadCount(KSerialization::ReadBlockStream& irStream, std::size_t iMinItemBytes) {
  int lCount = 0;
  irStream >> lCount;
  if (lCount <= 0) return 0;
  const std::size_t lLeft = irStream.GetSize() - irStream.GetPosition();
  if (static_cast<std::size_t>(lCount) > lLeft / (iMinItemBytes == 0 ? 1 : iMinItemBytes))
    throw KSerialization::ReadStreamException(L"more items than bytes left");
  return lCount;
}

void WriteMobile(KSerialization::WriteBlockStream& irStream) {
  irStream.WriteBlockHeader(kBlockHeader);
  irStream.FinishWriteBlock(kBlockHeader);
}

void ReadMobile(KSerialization::ReadBlockStream& irStream) {
  if (irStream.ReadBlockHeader() == 0) throw KSerialization::ReadStreamException(L"collection block expected");
  irStream.FinishReadBlock();
}

VisitCode VisitStructure(LeanUniversalVisitor& irVisitor, int iIndex, KHolder::Context* ipContext,
                         KGenerics::SemanticTag iTag) {
  const VisitCode lCode = irVisitor.BeginVisitStructure(iIndex, ipContext, iTag);
  if (lCode == VISIT_CONTINUE) return irVisitor.EndVisitStructure(iIndex, ipContext, iTag);
  if (lCode == VISIT_PRUNE) return VISIT_CONTINUE;
  return lCode;
}

KGenerics::Node* TreeStructureNode(KGenerics::Node* ipRoot, int iIndex, KGenerics::SemanticTag iTag) {
  if (ipRoot == nullptr) return nullptr;
  if (iIndex < 0) {
    // Appending: the key after the last one the root holds.
    const KGenerics::NodeType lType = ipRoot->GetNodeType();
    if (lType != KGenerics::NODE_MAP && lType != KGenerics::NODE_VECTOR) return nullptr;
    const auto* lpRoot = static_cast<const KGenerics::Map*>(ipRoot);
    int lKey = 0;
    for (KGenerics::Node* lp = lpRoot->NextMember(-1); lp != nullptr; lp = lpRoot->NextMember(lp->GetIndex()))
      lKey = lp->GetIndex() + 1;
    iIndex = lKey;
  }
  return ipRoot->AddMember(iIndex, KGenerics::NODE_MAP, 0, iTag);
}

HRESULT CreateElement(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag, bool iBase,
                      IDispatch** oppElement) {
  *oppElement = nullptr;
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  if (!iBase) return ipContext->CreateChildElement(ipParent, ipTag, oppElement);
  *oppElement = ipParent;
  ipParent->AddRef();
  return S_OK;
}

HRESULT AppendTextEntry(ICQRVXMLContext* ipContext, IDispatch* ipList, const wchar_t* ipText) {
  CComPtr<IDispatch> lEntry;
  HRESULT hr = ipContext->CreateChildElement(ipList, Tag_Element, &lEntry);
  if (FAILED(hr)) return hr;
  return ipContext->SetNodeText(lEntry, ipText, 0);
}

HRESULT ForEachTextEntry(MSXML20::IXMLDOMNode* ipList, const std::function<HRESULT(const wchar_t*)>& irEach) {
  return ForEachChild(ipList, [&](MSXML20::IXMLDOMNode* ipChild) -> HRESULT {
    CComPtr<MSXML20::IXMLDOMElement> lEntry;
    if (ipChild == nullptr ||
        FAILED(ipChild->QueryInterface(MSXML20::IID_IXMLDOMElement, reinterpret_cast<void**>(&lEntry))) || !lEntry)
      return E_NOINTERFACE;
    CComBSTR lName;
    HRESULT hr = NodeName(ipChild, &lName);
    if (FAILED(hr)) return hr;
    if (lName.m_str == nullptr || std::wcscmp(lName.m_str, Tag_Element) != 0) return E_ZKT_XML_SYNTAX_ERROR;
    CComBSTR lText;
    if (FAILED(hr = NodeText(ipChild, &lText))) return hr;
    return irEach(lText.m_str);
  });
}

HRESULT CheckXMLNode(ICQRVXMLContext* ipContext, IDispatch* ipNode) {
  if (ipContext == nullptr || ipNode == nullptr) return E_INVALIDARG;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(ipNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  return S_OK;
}

HRESULT FindElement(IDispatch* ipNode, const wchar_t* ipTag, bool iUseChild, MSXML20::IXMLDOMNode** oppElement) {
  *oppElement = nullptr;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (ipNode == nullptr ||
      FAILED(ipNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  if (!iUseChild) {
    *oppElement = lNode.Detach();
    return S_OK;
  }
  return FindChild(lNode, ipTag, oppElement);
}

HRESULT FindChild(MSXML20::IXMLDOMNode* ipElement, const wchar_t* ipName, MSXML20::IXMLDOMNode** oppChild) {
  *oppChild = nullptr;
  if (ipElement == nullptr || ipName == nullptr) return E_INVALIDARG;
  HRESULT hr = ipElement->selectSingleNode(ipName, oppChild);
  if (FAILED(hr)) {
    if (*oppChild != nullptr) (*oppChild)->Release();
    *oppChild = nullptr;
    return hr;
  }
  return *oppChild == nullptr ? S_FALSE : S_OK;
}

HRESULT ForEachChild(MSXML20::IXMLDOMNode* ipElement, const std::function<HRESULT(MSXML20::IXMLDOMNode*)>& irEach,
                     const std::function<void()>& irStart) {
  CComPtr<MSXML20::IXMLDOMNodeList> lChildren;
  HRESULT hr = ipElement->get_childNodes(&lChildren);
  if (FAILED(hr)) return hr;
  LONG lLength = 0;
  if (lChildren) {
    hr = lChildren->get_length(&lLength);
    if (FAILED(hr)) return hr;
  }
  if (irStart) irStart();
  for (LONG i = 0; i < lLength; ++i) {
    CComPtr<MSXML20::IXMLDOMNode> lChild;
    hr = lChildren->get_item(i, &lChild);
    if (FAILED(hr)) return hr;
    hr = irEach(lChild.p);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT NodeName(MSXML20::IXMLDOMNode* ipNode, BSTR* opName) {
  *opName = nullptr;
  return ipNode->get_nodeName(opName);
}

HRESULT NodeText(MSXML20::IXMLDOMNode* ipNode, BSTR* opText) {
  *opText = nullptr;
  return ipNode->get_text(opText);
}

void GiveNode(IDispatch* ipElement, IDispatch** oppNode) {
  if (oppNode == nullptr) return;
  *oppNode = ipElement;
  if (ipElement != nullptr) ipElement->AddRef();
}

void GiveNode(MSXML20::IXMLDOMNode* ipElement, IDispatch** oppNode) {
  GiveNode(static_cast<IDispatch*>(ipElement), oppNode);
}

void AppendJSONMember(KBase::String& ioText, const wchar_t* ipName, bool iFirst) {
  if (!iFirst) ioText += L',';
  if (ipName != nullptr) {
    ioText += L'"';
    ioText += ipName;
    ioText += L"\":";
  }
}

void AppendJSONString(KBase::String& ioText, const wchar_t* ipValue, bool iEscape) {
  const wchar_t* lpText = ipValue != nullptr ? ipValue : L"";
  ioText += L'"';
  if (iEscape) {
    bool lChanged = false;
    wchar_t* lpEscaped = nullptr;
    const HRESULT hr = KCOMShared::CheckValue(lpText, lChanged, lpEscaped, KCOMShared::XMLEscapeModeNodeText, true);
    ioText += SUCCEEDED(hr) && lChanged && lpEscaped != nullptr ? lpEscaped : lpText;
    delete[] lpEscaped;
  } else {
    ioText += lpText;
  }
  ioText += L'"';
}

}  // namespace QRVValueCollection
