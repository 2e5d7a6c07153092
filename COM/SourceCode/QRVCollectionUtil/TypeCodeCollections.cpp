#include "QRVCollectionUtil/TypeCodeCollections.h"

#include <iterator>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KGenerics/Tree.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanUniversalVisitor.h"
#include "LeanHolders/LeanXMLConstants.h"
#include "QRVCollectionUtil/ValueCollection.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace VC = QRVValueCollection;

const IID& QRVApplicationTypesKind::PublicIID() { return IID_IQRVApplicationTypes; }
const IID& QRVApplicationTypesKind::InternalIID() { return IID_ICQRVApplicationTypes; }
const wchar_t* QRVApplicationTypesKind::SetTag() { return Tag_CQRVApplicationTypes_IntegerSet; }
const wchar_t* QRVApplicationTypesKind::OlderElement() { return Tag_ApplicationTypes; }
const wchar_t* QRVApplicationTypesKind::OlderChild() { return Tag_ApplicationType; }

const IID& QRVTransactionTypesKind::PublicIID() { return IID_IQRVTransactionTypes; }
const IID& QRVTransactionTypesKind::InternalIID() { return IID_ICQRVTransactionTypes; }
const wchar_t* QRVTransactionTypesKind::SetTag() { return Tag_CQRVTransactionTypes_IntegerSet; }
const wchar_t* QRVTransactionTypesKind::OlderElement() { return Tag_TransactionTypes; }
const wchar_t* QRVTransactionTypesKind::OlderChild() { return Tag_TransactionType; }

const IID& QRVChangeTypesKind::PublicIID() { return IID_IQRVChangeTypes; }
const IID& QRVChangeTypesKind::InternalIID() { return IID_ICQRVChangeTypes; }
const wchar_t* QRVChangeTypesKind::SetTag() { return Tag_CQRVChangeTypes_IntegerSet; }
const wchar_t* QRVChangeTypesKind::OlderElement() { return Tag_ChangeTypes; }
const wchar_t* QRVChangeTypesKind::OlderChild() { return Tag_ChangeType; }

const IID& QRVExtendedTypesKind::PublicIID() { return IID_IQRVExtendedTypes; }
const IID& QRVExtendedTypesKind::InternalIID() { return IID_ICQRVExtendedTypes; }
const wchar_t* QRVExtendedTypesKind::SetTag() { return Tag_CQRVExtendedTypes_IntegerSet; }

namespace {

// A code in the stream: a type byte and four bytes.
constexpr std::size_t kCodeBytes = 5;

void hInsert(LeanIntegerSet::SetType& irSet, int iCode) { irSet.insert(iCode); }
void hErase(LeanIntegerSet::SetType& irSet, int iCode) { irSet.erase(iCode); }
void hClear(LeanIntegerSet::SetType& irSet, int) { irSet.clear(); }

// The element child of a child list; E_NOINTERFACE for a missing node or one
// that is no element.
}  // namespace

template <class K>
CQRVTypeCodeCollection<K>::CQRVTypeCodeCollection(CQRVGovernor* ipGovernor)
    : CQRVCompositeObject(K::kTag, ipGovernor),
      mIntegerSet(ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr) {}

// ---- faces -------------------------------------------------------------------

template <class K>
HRESULT CQRVTypeCodeCollection<K>::hItem(int iPosition, Code* opCode) const {
  const LeanIntegerSet::SetType& lrSet = mIntegerSet.mSet;
  if (iPosition < 1 || static_cast<size_t>(iPosition) > lrSet.size()) return DISP_E_BADINDEX;
  *opCode = static_cast<Code>(*std::next(lrSet.begin(), iPosition - 1));
  return S_OK;
}

template <class K>
HRESULT CQRVTypeCodeCollection<K>::Item(int iPosition, Code* opCode) {
  if (opCode == nullptr) return E_POINTER;
  *opCode = static_cast<Code>(0);
  HRESULT hr = VC::CheckRead(this);
  if (FAILED(hr)) return hr;
  hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  return hItem(iPosition, opCode);
}

template <class K>
HRESULT CQRVTypeCodeCollection<K>::hCount(int* opCount) {
  if (opCount == nullptr) return E_POINTER;
  *opCount = 0;
  HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  *opCount = mIntegerSet.Count();
  return S_OK;
}

template <class K>
HRESULT CQRVTypeCodeCollection<K>::Count(int* opCount) {
  return hCount(opCount);
}

template <class K>
HRESULT CQRVTypeCodeCollection<K>::CountNS(int* opCount) {
  return hCount(opCount);
}

template <class K>
HRESULT CQRVTypeCodeCollection<K>::hChange(bool iCheckAccess, void (*ipChange)(LeanIntegerSet::SetType&, int),
                                           int iCode) {
  HRESULT hr = iCheckAccess ? VC::CheckWrite(this) : S_OK;
  if (FAILED(hr)) return hr;
  hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  try {
    ipChange(mIntegerSet.mSet, iCode);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  // Also when nothing changed: the owner counts on the mark after any edit.
  VC::MakeDirty(this);
  return S_OK;
}

template <class K>
HRESULT CQRVTypeCodeCollection<K>::Add(Code iCode) {
  return hChange(true, hInsert, iCode);
}
template <class K>
HRESULT CQRVTypeCodeCollection<K>::AddNS(Code iCode) {
  return hChange(false, hInsert, iCode);
}
template <class K>
HRESULT CQRVTypeCodeCollection<K>::Remove(Code iCode) {
  return hChange(true, hErase, iCode);
}
template <class K>
HRESULT CQRVTypeCodeCollection<K>::RemoveNS(Code iCode) {
  return hChange(false, hErase, iCode);
}
template <class K>
HRESULT CQRVTypeCodeCollection<K>::Clear() {
  return hChange(true, hClear, 0);
}
template <class K>
HRESULT CQRVTypeCodeCollection<K>::ClearNS() {
  return hChange(false, hClear, 0);
}

template <class K>
HRESULT CQRVTypeCodeCollection<K>::get__NewEnum(IUnknown** oppEnum) {
  if (oppEnum == nullptr) return E_POINTER;
  *oppEnum = nullptr;
  HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  return VC::MakeSnapshotEnum(
      this, mIntegerSet.Count(),
      [this](int iPosition, VARIANT* opItem) {
        Code lCode = static_cast<Code>(0);
        HRESULT hr = hItem(iPosition, &lCode);
        if (FAILED(hr)) return hr;
        opItem->vt = VT_I4;
        opItem->lVal = static_cast<int>(lCode);
        return S_OK;
      },
      oppEnum);
}

template <class K>
HRESULT CQRVTypeCodeCollection<K>::InterfaceSupportsErrorInfo(const IID& irIID) {
  return VC::SupportsErrorInfo(irIID, K::PublicIID(), K::InternalIID());
}

// ---- lean protocol -------------------------------------------------------

template <class K>
void CQRVTypeCodeCollection<K>::Populate(HRESULT&, PopulationContext&, const CQRVTypeCodeCollection* ipSource) {
  if (ipSource == nullptr || ipSource == this) return;
  mIntegerSet.Populate(nullptr, ipSource->mIntegerSet);
}

template <class K>
void CQRVTypeCodeCollection<K>::ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext,
                                                     ICQRVGovernor* ipSource) {
  // Only a collection of the same kind answers its internal face.
  Internal* lpSource = nullptr;
  if (ipSource == nullptr ||
      FAILED(ipSource->QueryInterface(K::InternalIID(), reinterpret_cast<void**>(&lpSource))) ||
      lpSource == nullptr) {
    if (SUCCEEDED(ioResult)) ioResult = E_NOINTERFACE;
    return;
  }
  Populate(ioResult, irContext, static_cast<CQRVTypeCodeCollection*>(lpSource));
  lpSource->Release();
}

template <class K>
VisitCode CQRVTypeCodeCollection<K>::VisitAll(LeanUniversalVisitor& irVisitor, int iIndex) {
  return VC::VisitStructure(irVisitor, iIndex, this, K::kTag);
}

template <class K>
void CQRVTypeCodeCollection<K>::Write(KSerialization::WriteBlockStream& irStream, int) const {
  VC::WriteBlockStart(irStream);
  irStream << mIntegerSet.Count();
  for (int l : mIntegerSet.mSet) irStream << l;
  VC::WriteBlockEnd(irStream);
}

template <class K>
void CQRVTypeCodeCollection<K>::Read(KSerialization::ReadBlockStream& irStream, int) {
  VC::ReadBlockStart(irStream);
  LeanIntegerSet::SetType& lrSet = mIntegerSet.mSet;
  lrSet.clear();
  const int lCount = VC::ReadCount(irStream, kCodeBytes);
  // A stream written by the collection is ascending: each code goes right
  // after the previous one.
  auto lHint = lrSet.end();
  for (int i = 0; i < lCount; ++i) {
    int lCode = 0;
    irStream >> lCode;
    lHint = lrSet.insert(lHint, lCode);
    ++lHint;
  }
  VC::ReadBlockEnd(irStream);
}

template <class K>
void CQRVTypeCodeCollection<K>::Size(StreamSize& irSize, int) const {
  irSize.AccumulateIntegers(mIntegerSet.Count() + 1);
  irSize.AccumulateBlocks(1);
}

template <class K>
void CQRVTypeCodeCollection<K>::WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime*,
                                            int) const {
  VC::WriteMobile(irStream);
}

template <class K>
void CQRVTypeCodeCollection<K>::ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime*, int) {
  VC::ReadMobile(irStream);
}

template <class K>
void CQRVTypeCodeCollection<K>::WriteTree(KGenerics::Node* ipRoot, int iIndex) const {
  KGenerics::Node* lpStructure = VC::TreeStructureNode(ipRoot, iIndex, K::kTag);
  if (lpStructure == nullptr) return;
  auto* lpCodes = static_cast<KGenerics::IntegerSet*>(
      lpStructure->AddMember(0, KGenerics::NODE_INTEGER_SET, 0, KGenerics::TAG_RESERVED));
  if (lpCodes != nullptr) lpCodes->Set(std::set<int>(mIntegerSet.mSet.begin(), mIntegerSet.mSet.end()));
}

template <class K>
void CQRVTypeCodeCollection<K>::ReadTree(KGenerics::Map* ipMap) {
  mIntegerSet.mSet.clear();
  if (ipMap == nullptr) return;
  KGenerics::Node* lpCodes = ipMap->GetMember(0);
  if (lpCodes == nullptr || lpCodes->GetNodeType() != KGenerics::NODE_INTEGER_SET) return;
  for (int l : static_cast<KGenerics::IntegerSet*>(lpCodes)->Get()) mIntegerSet.mSet.insert(l);
}

template <class K>
HRESULT CQRVTypeCodeCollection<K>::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, int,
                                            const wchar_t* ipTag, IDispatch** oppNode, bool) const {
  CComPtr<IDispatch> lElement;
  HRESULT hr = VC::CreateElement(ipContext, ipParent, ipTag, false, &lElement);
  if (FAILED(hr)) return hr;
  if (!mIntegerSet.mSet.empty()) {
    CComPtr<IDispatch> lCodes;
    hr = ipContext->CreateChildElement(lElement, K::SetTag(), &lCodes);
    if (FAILED(hr)) return hr;
    for (int l : mIntegerSet.mSet) {
      hr = VC::AppendTextEntry(ipContext, lCodes, KBase::ToDecimalWString(l).c_str());
      if (FAILED(hr)) return hr;
    }
  }
  VC::GiveNode(lElement.p, oppNode);
  return S_OK;
}

template <class K>
HRESULT CQRVTypeCodeCollection<K>::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime*, int,
                                           const wchar_t* ipTag, IDispatch** oppNode, bool, bool iParentTagNode) {
  HRESULT hr = VC::CheckXMLNode(ipContext, ipNode);
  if (FAILED(hr)) return hr;
  CComPtr<MSXML20::IXMLDOMNode> lElement;
  hr = VC::FindElement(ipNode, ipTag, iParentTagNode, &lElement);
  if (FAILED(hr)) return hr;
  if (!lElement) return S_OK;
  CComPtr<MSXML20::IXMLDOMNode> lCodes;
  hr = VC::FindChild(lElement, K::SetTag(), &lCodes);
  if (FAILED(hr)) return hr;
  if (lCodes) {
    // Codes are added to those present; what was read before a failure stays.
    hr = VC::ForEachTextEntry(lCodes, [&](const wchar_t* ipText) -> HRESULT {
      // The text is taken as the number it reads as; no further check.
      int32_t lCode = 0;
      KBase::DecimalToInt(ipText, lCode);
      mIntegerSet.mSet.insert(lCode);
      return S_OK;
    });
    if (FAILED(hr)) return hr;
  }
  VC::GiveNode(lElement.p, oppNode);
  return S_OK;
}

template <class K>
void CQRVTypeCodeCollection<K>::WriteJSON(KBase::String& ioText, CQRVUserRuntime*, int, const wchar_t* ipName,
                                          bool iFirst, bool) const {
  VC::AppendJSONMember(ioText, ipName, iFirst);
  ioText += L"{\"";
  ioText += K::SetTag();
  ioText += L"\":[";
  bool lFirst = true;
  for (int l : mIntegerSet.mSet) {
    if (!lFirst) ioText += L',';
    lFirst = false;
    ioText += KBase::ToDecimalWString(l);
  }
  ioText += L"]}";
}

// The older XML names of a kind. Some compilers instantiate constrained
// members in an explicit instantiation; for a kind without the older form
// these give no names, and its older-form members are never callable.
template <class K>
const wchar_t* hOlderElement() {
  if constexpr (K::kOlderXML) return K::OlderElement();
  else return nullptr;
}
template <class K>
const wchar_t* hOlderChild() {
  if constexpr (K::kOlderXML) return K::OlderChild();
  else return nullptr;
}

template <class K>
HRESULT CQRVTypeCodeCollection<K>::WriteToXML(ICQRVXMLContext* ipContext, IDispatch* ipParent)
  requires(K::kOlderXML)
{
  HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  if (mIntegerSet.mSet.empty()) return S_OK;
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  hr = ipContext->CreateChildElement(ipParent, hOlderElement<K>(), &lElement);
  if (FAILED(hr)) return hr;
  for (int l : mIntegerSet.mSet) {
    CComVariant lValue(static_cast<int>(l));
    hr = ipContext->AddChildWithValue(lElement, hOlderChild<K>(), lValue, nullptr);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

template <class K>
HRESULT CQRVTypeCodeCollection<K>::LoadFromXML(ICQRVXMLContext* ipContext, IDispatch* ipNode)
  requires(K::kOlderXML)
{
  HRESULT hr = VC::CheckDefinition(this);
  if (FAILED(hr)) return hr;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (ipNode == nullptr ||
      FAILED(ipNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<MSXML20::IXMLDOMNode> lChild;
  hr = lNode->get_firstChild(&lChild);
  if (FAILED(hr)) return hr;
  while (lChild) {
    CComVariant lValue;
    hr = ipContext->ReadElementValue(lChild, hOlderChild<K>(), VT_I4, &lValue);
    if (FAILED(hr)) return hr;
    // Other answers (comments, other names) skip the child.
    if (hr == S_OK && lValue.vt == VT_I4) mIntegerSet.mSet.insert(lValue.lVal);
    CComPtr<MSXML20::IXMLDOMNode> lNext;
    hr = lChild->get_nextSibling(&lNext);
    if (FAILED(hr)) return hr;
    lChild = lNext;
  }
  return S_OK;
}

template class CQRVTypeCodeCollection<QRVApplicationTypesKind>;
template class CQRVTypeCodeCollection<QRVTransactionTypesKind>;
template class CQRVTypeCodeCollection<QRVChangeTypesKind>;
template class CQRVTypeCodeCollection<QRVExtendedTypesKind>;
