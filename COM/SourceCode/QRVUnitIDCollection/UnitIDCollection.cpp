#include "QRVUnitIDCollection/UnitIDCollection.h"

#include <cstring>
#include <new>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KBase/Conversions.h"
#include "KGenerics/SemanticTag.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanUniversalVisitor.h"
#include "LeanHolders/LeanXMLConstants.h"
#include "QRVCollectionUtil/ValueCollection.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"
#include "XMLDOM/XMLDOM.h"

namespace VC = QRVValueCollection;

namespace {

constexpr uint16_t kBlock = 12161;
// A pair in the mobile stream takes at least a block header, an integer and
// a GUID; the GUID alone bounds the count well enough.
constexpr std::size_t kMinPairBytes = VC::kMinGUIDBytes;

uint16_t hEnterBlock(KSerialization::ReadBlockStream& irStream) {
  const uint16_t lHeader = irStream.ReadBlockHeader();
  // Without a block the values would be read from the enclosing one.
  if (lHeader == 0) throw KSerialization::ReadStreamException(L"A block was expected.");
  return lHeader;
}

void hWritePair(KSerialization::WriteBlockStream& irStream, const CQRVTypeIDPair& irPair) {
  irStream.WriteBlockHeader(kBlock);
  irStream << static_cast<int>(irPair.mType);
  irStream << irPair.mID.mValue;
  irStream.FinishWriteBlock(kBlock);
}

void hReadStreamPair(KSerialization::ReadBlockStream& irStream, CQRVTypeIDPair& orPair) {
  hEnterBlock(irStream);
  int lType = 0;
  GUID lID = GUID_NULL;
  irStream >> lType >> lID;
  orPair.mType = static_cast<EnumQRVObjectType>(lType);
  orPair.mID.mValue = lID;
  irStream.FinishReadBlock();
}

bool hSameID(const GUID& irLeft, const GUID& irRight) { return std::memcmp(&irLeft, &irRight, sizeof(GUID)) == 0; }

}  // namespace

CQRVUnitIDCollection::CQRVUnitIDCollection(CQRVGovernor* ipGovernor)
    : CQRVCompositeObject(KGenerics::TAG_STRUCTURE_UNIT_ID_COLLECTION, ipGovernor),
      mCollection(KBase::Allocator<CQRVTypeIDPair*>(ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr)) {}

CQRVUnitIDCollection::~CQRVUnitIDCollection() {
  for (CQRVTypeIDPair* lpPair : mCollection) hRelease(lpPair);
}

CQRVTypeIDPair* CQRVUnitIDCollection::hNewPair() {
  KBase::Buffer* lpBuffer = mCollection.get_allocator().GetBuffer();
  return new (lpBuffer) CQRVTypeIDPair();
}

void CQRVUnitIDCollection::hRelease(CQRVTypeIDPair* ipPair) {
  if (mCollection.get_allocator().GetBuffer() == nullptr) delete ipPair;
}

void CQRVUnitIDCollection::hTrimTo(int iCount) {
  if (iCount < 0) iCount = 0;
  while (mCollection.size() > static_cast<size_t>(iCount)) {
    hRelease(mCollection.back());
    mCollection.pop_back();
  }
}

template <class F>
void CQRVUnitIDCollection::hGrowTo(int iCount, F&& irFill) {
  if (iCount <= static_cast<int>(mCollection.size())) return;
  mCollection.reserve(static_cast<size_t>(iCount));
  while (static_cast<int>(mCollection.size()) < iCount) {
    CQRVTypeIDPair* lpPair = hNewPair();
    // Room was reserved: the append cannot throw.
    mCollection.push_back(lpPair);
    irFill(static_cast<int>(mCollection.size()) - 1, *lpPair);
  }
}

// ---- internal face ---------------------------------------------------------

HRESULT CQRVUnitIDCollection::Add(EnumQRVObjectType iType, GUID* ipID) {
  if (ipID == nullptr) return E_INVALIDARG;
  for (const CQRVTypeIDPair* lpPair : mCollection) {
    if (lpPair->mType == iType && hSameID(lpPair->mID.mValue, *ipID)) return S_OK;
  }
  CQRVTypeIDPair* lpPair = nullptr;
  try {
    lpPair = hNewPair();
    lpPair->mType = iType;
    lpPair->mID.mValue = *ipID;
    mCollection.push_back(lpPair);
  } catch (const std::exception&) {
    if (lpPair != nullptr) hRelease(lpPair);
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CQRVUnitIDCollection::Count(int* opCount) {
  if (opCount == nullptr) return E_POINTER;
  *opCount = 0;
  HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  *opCount = static_cast<int>(mCollection.size());
  return S_OK;
}

HRESULT CQRVUnitIDCollection::ItemTypeByIndex(int iPosition, EnumQRVObjectType* opType) {
  if (opType == nullptr) return E_POINTER;
  if (!hIsPosition(iPosition)) return E_INVALIDARG;
  *opType = mCollection[static_cast<size_t>(iPosition - 1)]->mType;
  return S_OK;
}

HRESULT CQRVUnitIDCollection::ItemIDByIndex(int iPosition, GUID* opID) {
  if (opID == nullptr) return E_POINTER;
  if (!hIsPosition(iPosition)) return E_INVALIDARG;
  *opID = mCollection[static_cast<size_t>(iPosition - 1)]->mID.mValue;
  return S_OK;
}

HRESULT CQRVUnitIDCollection::ItemTypeIDByIndex(int iPosition, EnumQRVObjectType* opType, GUID* opID) {
  if (opType == nullptr || opID == nullptr) return E_POINTER;
  if (!hIsPosition(iPosition)) return E_INVALIDARG;
  const CQRVTypeIDPair* lpPair = mCollection[static_cast<size_t>(iPosition - 1)];
  *opType = lpPair->mType;
  *opID = lpPair->mID.mValue;
  return S_OK;
}

HRESULT CQRVUnitIDCollection::Remove(int iPosition) {
  if (!hIsPosition(iPosition)) return E_INVALIDARG;
  const auto lIt = mCollection.begin() + (iPosition - 1);
  hRelease(*lIt);
  mCollection.erase(lIt);
  return S_OK;
}

HRESULT CQRVUnitIDCollection::Clear() {
  LeanReset();
  return S_OK;
}

// ---- lean protocol -------------------------------------------------------

void CQRVUnitIDCollection::LeanReset() { hTrimTo(0); }

void CQRVUnitIDCollection::Populate(HRESULT&, PopulationContext&, const CQRVUnitIDCollection* ipSource) {
  if (ipSource == nullptr || ipSource == this) return;
  const PairVector& lrSource = ipSource->mCollection;
  const int lCount = static_cast<int>(lrSource.size());
  hTrimTo(lCount);
  for (size_t i = 0; i < mCollection.size(); ++i) *mCollection[i] = *lrSource[i];
  hGrowTo(lCount, [&](int iIndex, CQRVTypeIDPair& orPair) { orPair = *lrSource[static_cast<size_t>(iIndex)]; });
}

void CQRVUnitIDCollection::ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext,
                                                ICQRVGovernor* ipSource) {
  // Only another unit collection answers this face.
  ICQRVUnitIDCollection* lpSource = nullptr;
  if (ipSource == nullptr ||
      FAILED(ipSource->QueryInterface(IID_ICQRVUnitIDCollection, reinterpret_cast<void**>(&lpSource))) ||
      lpSource == nullptr) {
    if (SUCCEEDED(ioResult)) ioResult = E_NOINTERFACE;
    return;
  }
  Populate(ioResult, irContext, static_cast<CQRVUnitIDCollection*>(lpSource));
  lpSource->Release();
}

VisitCode CQRVUnitIDCollection::hVisitPair(LeanUniversalVisitor& irVisitor, int iIndex,
                                           const CQRVTypeIDPair& irPair) {
  VisitCode lCode = irVisitor.BeginVisitStructure(iIndex, this, KGenerics::TAG_STRUCTURE_TYPE_ID_PAIR);
  if (lCode == VISIT_CONTINUE) lCode = irVisitor.VisitInteger(0, static_cast<int>(irPair.mType));
  if (lCode != VISIT_CONTINUE) return lCode == VISIT_PRUNE ? VISIT_CONTINUE : lCode;
  return irVisitor.EndVisitStructure(iIndex, this, KGenerics::TAG_STRUCTURE_TYPE_ID_PAIR);
}

VisitCode CQRVUnitIDCollection::VisitAll(LeanUniversalVisitor& irVisitor, int iIndex) {
  const KGenerics::SemanticTag lTag = KGenerics::TAG_STRUCTURE_UNIT_ID_COLLECTION;
  VisitCode lCode = irVisitor.BeginVisitStructure(iIndex, this, lTag);
  if (lCode == VISIT_PRUNE) return VISIT_CONTINUE;
  if (lCode != VISIT_CONTINUE) return lCode;
  lCode = irVisitor.BeginVisitCollection(0);
  if (lCode == VISIT_CONTINUE) {
    for (size_t i = 0; i < mCollection.size(); ++i) {
      const VisitCode lPair = hVisitPair(irVisitor, static_cast<int>(i), *mCollection[i]);
      if (lPair == VISIT_PRUNE) break;
      if (lPair != VISIT_CONTINUE) return lPair;
    }
    lCode = irVisitor.EndVisitCollection(0);
    if (lCode == VISIT_PRUNE) return VISIT_CONTINUE;
    if (lCode != VISIT_CONTINUE) return lCode;
  } else if (lCode != VISIT_PRUNE) {
    return lCode;
  }
  return irVisitor.EndVisitStructure(iIndex, this, lTag);
}

void CQRVUnitIDCollection::WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime*, int) const {
  irStream.WriteBlockHeader(kBlock);
  irStream << static_cast<int>(mCollection.size());
  for (const CQRVTypeIDPair* lpPair : mCollection) hWritePair(irStream, *lpPair);
  irStream.FinishWriteBlock(kBlock);
}

void CQRVUnitIDCollection::ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime*, int) {
  hEnterBlock(irStream);
  // A negative count reads as none; one the bytes left cannot hold throws.
  const int lCount = VC::ReadCount(irStream, kMinPairBytes);
  hTrimTo(lCount);
  for (CQRVTypeIDPair* lpPair : mCollection) hReadStreamPair(irStream, *lpPair);
  hGrowTo(lCount, [&](int, CQRVTypeIDPair& orPair) { hReadStreamPair(irStream, orPair); });
  irStream.FinishReadBlock();
}

HRESULT CQRVUnitIDCollection::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, int,
                                       const wchar_t* ipTag, IDispatch** oppNode, bool) const {
  CComPtr<IDispatch> lElement;
  HRESULT hr = VC::CreateElement(ipContext, ipParent, ipTag, false, &lElement);
  if (FAILED(hr)) return hr;
  if (!mCollection.empty()) {
    CComPtr<IDispatch> lItems;
    hr = ipContext->CreateChildElement(lElement, Tag_CQRVUnitIDCollection_COL_Collection, &lItems);
    if (FAILED(hr)) return hr;
    for (const CQRVTypeIDPair* lpPair : mCollection) {
      CComPtr<IDispatch> lEntry;
      hr = ipContext->CreateChildElement(lItems, Tag_Element, &lEntry);
      if (SUCCEEDED(hr))
        hr = ipContext->SetAttribute(lEntry, Att_CQRVTypeIDPair_Type, CComVariant(static_cast<int>(lpPair->mType)));
      if (SUCCEEDED(hr)) {
        const KBase::String lID = KBase::Guid2String(lpPair->mID.mValue);
        hr = ipContext->SetAttribute(lEntry, Att_CQRVTypeIDPair_ID, CComVariant(lID.c_str()));
      }
      if (FAILED(hr)) return hr;
    }
  }
  VC::GiveNode(lElement.p, oppNode);
  return S_OK;
}

HRESULT CQRVUnitIDCollection::hReadPair(ICQRVXMLContext* ipContext, MSXML20::IXMLDOMNode* ipElement,
                                        CQRVTypeIDPair& orPair) {
  if (ipElement == nullptr) return E_NOINTERFACE;
  CComVariant lType;
  HRESULT hr = ipContext->GetTypedAttribute(ipElement, Att_CQRVTypeIDPair_Type, VT_I4, &lType);
  if (FAILED(hr)) return hr;
  CComVariant lText;
  hr = ipContext->GetAttribute(ipElement, Att_CQRVTypeIDPair_ID, &lText);
  if (FAILED(hr)) return hr;
  GUID lID = GUID_NULL;
  if (lText.vt != VT_BSTR || lText.bstrVal == nullptr || !KBase::String2Guid(lText.bstrVal, lID))
    return VC::E_ZKT_XML_SYNTAX_ERROR;
  // An absent type reads as 0.
  orPair.mType = static_cast<EnumQRVObjectType>(lType.vt == VT_I4 ? lType.lVal : 0);
  orPair.mID.mValue = lID;
  return S_OK;
}

HRESULT CQRVUnitIDCollection::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, int,
                                      const wchar_t* ipTag, IDispatch** oppNode, bool, bool iFindChild) {
  HRESULT hr = VC::CheckXMLNode(ipContext, ipParent);
  if (FAILED(hr)) return hr;
  CComPtr<MSXML20::IXMLDOMNode> lElement;
  hr = VC::FindElement(ipParent, ipTag, iFindChild, &lElement);
  if (FAILED(hr)) return hr;
  if (!lElement) return S_OK;
  CComPtr<MSXML20::IXMLDOMNode> lItems;
  hr = VC::FindChild(lElement, Tag_CQRVUnitIDCollection_COL_Collection, &lItems);
  if (FAILED(hr)) return hr;
  if (lItems) {
    // The child elements of the list, in document order.
    std::vector<CComPtr<MSXML20::IXMLDOMNode>> lChildren;
    hr = VC::ForEachChild(lItems, [&](MSXML20::IXMLDOMNode* ipChild) -> HRESULT {
      if (ipChild == nullptr) return E_NOINTERFACE;
      MSXML20::DOMNodeType lType = MSXML20::NODE_INVALID;
      HRESULT hr = ipChild->get_nodeType(&lType);
      if (FAILED(hr)) return hr;
      if (lType == MSXML20::NODE_ELEMENT) lChildren.emplace_back(ipChild);
      return S_OK;
    });
    if (FAILED(hr)) return hr;
    const int lCount = static_cast<int>(lChildren.size());
    hTrimTo(lCount);
    for (size_t i = 0; i < mCollection.size(); ++i) {
      hr = hReadPair(ipContext, lChildren[i], *mCollection[i]);
      if (FAILED(hr)) return hr;
    }
    // New pairs are appended and read one by one; the first failure ends the read.
    try {
      mCollection.reserve(static_cast<size_t>(lCount));
      for (size_t i = mCollection.size(); i < lChildren.size(); ++i) {
        CQRVTypeIDPair* lpPair = hNewPair();
        mCollection.push_back(lpPair);
        hr = hReadPair(ipContext, lChildren[i], *lpPair);
        if (FAILED(hr)) return hr;
      }
    } catch (const std::exception&) {
      return E_OUTOFMEMORY;
    }
  }
  VC::GiveNode(lElement.p, oppNode);
  return S_OK;
}

void CQRVUnitIDCollection::WriteJSON(KBase::String& ioText, CQRVUserRuntime*, int, const wchar_t* ipName,
                                     bool iFirst, bool) const {
  VC::AppendJSONMember(ioText, ipName, iFirst);
  ioText += L"{\"";
  ioText += Tag_CQRVUnitIDCollection_COL_Collection;
  ioText += L"\":[";
  bool lFirst = true;
  for (const CQRVTypeIDPair* lpPair : mCollection) {
    if (!lFirst) ioText += L',';
    lFirst = false;
    ioText += L"{\"";
    ioText += Att_CQRVTypeIDPair_Type;
    ioText += L"\":";
    ioText += KBase::ToDecimalWString(static_cast<int>(lpPair->mType));
    ioText += L",\"";
    ioText += Att_CQRVTypeIDPair_ID;
    ioText += L"\":\"";
    if (lpPair->mID.mValue != GUID_NULL) ioText += KBase::Guid2String(lpPair->mID.mValue);
    ioText += L"\"}";
  }
  ioText += L"]}";
}
