#include "QRVObjectUtil/CollectionSupport.h"

#include <algorithm>
#include <vector>

#include "COM/AtlEnum.h"
#include "COM/OleAuto.h"
#include "KCOMShared/SimplifyVariant.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanCollection.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/QRVSecondClassObject.h"
#include "QRVSerialize/QRVArchive.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace QRVCollectionSupport {

namespace {

const HRESULT QRVCOM_E_KEY_NOT_FOUND = static_cast<HRESULT>(0x80041019);
const HRESULT QRVCOM_E_BAD_ITEM_SPEC = static_cast<HRESULT>(0x8004101A);
const HRESULT QRVCOM_E_OBJECT_NOT_FOUND = static_cast<HRESULT>(0x8004101B);
const uint16_t kCollectionBlock = 12161;
const short kArchiveCollectionBlock = 44;  // QrvBlockObjectCollection
const wchar_t kItemsTag[] = L"it_c";

typedef CComEnumOnSTL<IEnumVARIANT, &IID_IEnumVARIANT, VARIANT, _Copy<VARIANT>, std::vector<CComVariant>>
    SnapshotEnum;

}  // namespace

HRESULT SimplifyIndex(const VARIANT* ipIndex, VARIANT* opCopy) {
  return KCOMShared::SimplifyVariant(ipIndex, opCopy, true);
}

HRESULT ReportKeyNotFound(const IID& irIID, const wchar_t* ipName) {
  QRVComError::MessageFormatter lFormatter(QRVCOM_E_KEY_NOT_FOUND, nullptr, false);
  lFormatter << (ipName != nullptr ? ipName : L"");
  return QRVObjectErrors::WarnFormatted(irIID, QRVCOM_E_KEY_NOT_FOUND, lFormatter, "QRVCOM_E_KEY_NOT_FOUND");
}

HRESULT ReportObjectNotFound(const IID& irIID) {
  QRVComError::MessageFormatter lFormatter(QRVCOM_E_OBJECT_NOT_FOUND, nullptr, false);
  lFormatter << irIID << L"Unknown";
  return QRVObjectErrors::WarnFormatted(irIID, QRVCOM_E_OBJECT_NOT_FOUND, lFormatter, "QRVCOM_E_OBJECT_NOT_FOUND");
}

HRESULT ReportBadItemSpec(const IID& irIID) {
  return QRVObjectErrors::Report(irIID, QRVCOM_E_BAD_ITEM_SPEC, "QRVCOM_E_BAD_ITEM_SPEC");
}

HRESULT MakeSnapshotEnum(IDispatch* const* ipItems, int iCount, IUnknown** oppEnum) {
  try {
    std::vector<CComVariant> lItems(static_cast<size_t>(std::max(iCount, 0)));
    for (int i = 0; i < iCount; ++i) lItems[static_cast<size_t>(i)] = ipItems[i];
    CComObject<SnapshotEnum>* lpEnum = nullptr;
    HRESULT hr = CComObject<SnapshotEnum>::CreateInstance(&lpEnum);
    // The variants release their items on the way out.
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

void WriteHeader(KSerialization::WriteBlockStream& irStream, int iCount) {
  irStream.WriteBlockHeader(kCollectionBlock);
  irStream << iCount;
}

void WriteFooter(KSerialization::WriteBlockStream& irStream) { irStream.FinishWriteBlock(kCollectionBlock); }

void SizeHeader(StreamSize& irSize) {
  irSize.AccumulateBlocks(1);
  irSize.AccumulateIntegers(1);
}

int ReadHeader(KSerialization::ReadBlockStream& irStream, bool iSkipExtra) {
  const uint16_t lHeader = irStream.ReadBlockHeader();
  // Without a block the count and items would be read from the enclosing
  // block, and the final finish would leave it.
  if (lHeader == 0) throw KSerialization::ReadStreamException(L"collection block expected");
  if (iSkipExtra && static_cast<int16_t>(lHeader) < 0 && (lHeader & 0x3F) != 0) {
    while (irStream.ReadBlockHeader() != 0) irStream.FinishReadBlock();
  }
  int lCount = 0;
  irStream >> lCount;
  return lCount;
}

void ReadFooter(KSerialization::ReadBlockStream& irStream) { irStream.FinishReadBlock(); }

int Reservation(const KSerialization::ReadBlockStream& irStream, int iCount) {
  // Every item takes at least one byte, so a count beyond the rest of the
  // stream is not worth reserving for.
  const size_t lLeft = irStream.GetSize() - irStream.GetPosition();
  return static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(iCount, 0)), lLeft));
}

HRESULT WriteArchive(const LeanCollectionBase& irItems, CQRVWriteArchive* ipArchive) {
  HRESULT hr = ipArchive->WriteStartBlock(kArchiveCollectionBlock);
  if (hr != S_OK) return hr;
  hr = ipArchive->WriteLong(irItems.Count());
  if (hr != S_OK) return hr;
  for (int i = 0; i < irItems.Count(); ++i) {
    hr = ipArchive->WriteStartBlock(kArchiveCollectionBlock);
    if (hr != S_OK) return hr;
    hr = irItems.GetAt(i)->WriteDefnToArchive(ipArchive);
    if (FAILED(hr)) return hr;
    hr = ipArchive->WriteEndBlock();
    if (hr != S_OK) return hr;
  }
  return ipArchive->WriteEndBlock();
}

HRESULT ReadArchive(LeanCollectionBase& irItems, CQRVGovernor* ipGovernor, CQRVReadArchive* ipArchive) {
  irItems.DropAll(ipGovernor);
  // The collection's block, and an item's, may be absent. The archives answer
  // that search with S_FALSE and leave what follows unread (asking for the
  // block instead would report it missing); an archive that hands back
  // another block is taken the same way.
  short lType = 0;
  HRESULT hr = ipArchive->FindStartBlock(kArchiveCollectionBlock, &lType);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || lType != kArchiveCollectionBlock) return S_OK;
  int lCount = 0;
  hr = ipArchive->ReadLong(lCount);
  if (hr != S_OK) return hr;
  for (int i = 0; i < lCount; ++i) {
    hr = ipArchive->FindStartBlock(kArchiveCollectionBlock, &lType);
    if (FAILED(hr)) return hr;
    // Fewer items than counted: the items read stay, and the collection's
    // block is closed so that the owner reads on behind it.
    if (hr != S_OK || lType != kArchiveCollectionBlock) break;
    hr = irItems.AppendNew(ipGovernor)->ReadDefnFromArchive(ipArchive);
    if (FAILED(hr)) return hr;
    hr = ipArchive->ReadEndBlock();
    if (hr != S_OK) return hr;
  }
  return ipArchive->ReadEndBlock();
}

HRESULT CreateXMLElements(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag, bool iHasItems,
                          IDispatch** oppItems) {
  *oppItems = nullptr;
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr) || !iHasItems) return hr;
  return ipContext->CreateChildElement(lElement, kItemsTag, oppItems);
}

HRESULT FindXMLItems(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag,
                     MSXML20::IXMLDOMNodeList** oppChildren, int* opCount) {
  *oppChildren = nullptr;
  *opCount = 0;
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  CComPtr<MSXML20::IXMLDOMNode> lParent;
  if (FAILED(ipParent->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lParent))) || !lParent)
    return E_NOINTERFACE;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->FindChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || !lElement) return S_FALSE;
  CComPtr<IDispatch> lItems;
  hr = ipContext->FindChildElement(lElement, kItemsTag, &lItems);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || !lItems) return S_FALSE;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(lItems->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNodeList> lChildren;
  hr = lNode->get_childNodes(&lChildren);
  if (FAILED(hr)) return hr;
  if (!lChildren) return E_NOINTERFACE;
  LONG lLength = 0;
  hr = lChildren->get_length(&lLength);
  if (FAILED(hr)) return hr;
  *opCount = static_cast<int>(std::max<LONG>(lLength, 0));
  *oppChildren = lChildren.Detach();
  return S_OK;
}

HRESULT XMLItemAt(MSXML20::IXMLDOMNodeList* ipChildren, int iIndex, IDispatch** oppChild) {
  *oppChild = nullptr;
  CComPtr<MSXML20::IXMLDOMNode> lChild;
  if (FAILED(ipChildren->get_item(iIndex, &lChild)) || !lChild) return E_NOINTERFACE;
  *oppChild = lChild.Detach();
  return S_OK;
}

HRESULT NextXMLChild(MSXML20::IXMLDOMNode* ipElement, MSXML20::IXMLDOMNode* ipPrevious,
                     MSXML20::IXMLDOMNode** oppNext) {
  *oppNext = nullptr;
  const HRESULT hr = ipPrevious == nullptr ? ipElement->get_firstChild(oppNext) : ipPrevious->get_nextSibling(oppNext);
  if (FAILED(hr)) return hr;
  return *oppNext == nullptr ? S_FALSE : S_OK;
}

void Release(IUnknown* ipObject) {
  if (ipObject != nullptr) ipObject->Release();
}
void Release(MSXML20::IXMLDOMNode* ipNode) {
  if (ipNode != nullptr) ipNode->Release();
}
void Release(MSXML20::IXMLDOMNodeList* ipList) {
  if (ipList != nullptr) ipList->Release();
}

void WriteJSONHead(KBase::String& ioText, const wchar_t* ipName) {
  ioText += L',';
  if (ipName != nullptr) {
    ioText += L'"';
    ioText += ipName;
    ioText += L"\":";
  }
  ioText += L"{\"it_c\":[";
}

void WriteJSONTail(KBase::String& ioText) { ioText += L"]}"; }

}  // namespace QRVCollectionSupport
