#include "LeanHolders/LeanVectorHolder.h"

#include <algorithm>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "COM/Atl.h"
#include "COM/AtlEnum.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KBase/Conversions.h"
#include "KGenerics/Tree.h"
#include "KHolder/Context.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/HolderErrors.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "QRVComError/QRVComError.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace {

const HRESULT QRVCOM_E_INDEX_OUT_OF_RANGE = static_cast<HRESULT>(0x80041018);
const HRESULT QRVCOM_E_NOTFOUND = static_cast<HRESULT>(0x80041007);
const wchar_t kTagEntry[] = L"e";
const wchar_t kAttValue[] = L"v";
const int kRightRead = 4;
const int kRightWrite = 8;
// The smallest stored item (a boolean: a tag and one byte).
const std::size_t kSmallestItemBytes = 2;

HRESULT hChecks(KHolder::Context* ipContext, bool iCheckAccess, int iRights) {
  if (ipContext == nullptr) return S_OK;
  if (iCheckAccess) {
    HRESULT hr = ipContext->HolderContextCheckAccess(iRights, true, true);
    if (FAILED(hr)) return hr;
  }
  return ipContext->HolderContextChecks(QrvSourceDefn);
}

void hMakeDirty(KHolder::Context* ipContext) {
  if (ipContext != nullptr) ipContext->HolderContextMakeDirty(QrvStateDirty);
}

const IID& hIID(KHolder::Context* ipContext) { return ipContext != nullptr ? ipContext->HolderContextGetIID() : GUID_NULL; }

HRESULT hOutOfRange(KHolder::Context* ipContext) {
  return LeanHolders::ReportError(CLSID_QRVObjectServer, hIID(ipContext), QRVCOM_E_INDEX_OUT_OF_RANGE,
                                  "QRVCOM_E_INDEX_OUT_OF_RANGE");
}

HRESULT hNotFound(KHolder::Context* ipContext) {
  QRVComError::MessageFormatter lFormatter(QRVCOM_E_NOTFOUND, nullptr, false);
  lFormatter << L"LeanVector<LeanHolder>::hIndexByValue";
  return LeanHolders::ReportError(CLSID_QRVObjectServer, hIID(ipContext), QRVCOM_E_NOTFOUND, lFormatter,
                                  "QRVCOM_E_NOTFOUND");
}

// A client's value as a variant for the enumerator; a BSTR is taken over.
void hToVariant(int iValue, CComVariant& orValue) { orValue = iValue; }
void hToVariant(bool iValue, CComVariant& orValue) { orValue = iValue; }
void hToVariant(double iValue, CComVariant& orValue) { orValue = iValue; }
void hToVariant(const GUID& irValue, CComVariant& orValue) { orValue = KBase::Guid2String(irValue).c_str(); }
void hToVariant(wchar_t* ipValue, CComVariant& orValue) {
  orValue.Clear();
  orValue.vt = VT_BSTR;
  orValue.bstrVal = ipValue;
}

typedef CComEnumOnSTL<IEnumVARIANT, &IID_IEnumVARIANT, VARIANT, _Copy<VARIANT>, std::vector<CComVariant>>
    VectorEnumerator;

}  // namespace

namespace {
// A free-standing item holding a value, for comparisons; released on exit.
template <class T>
class hProbe {
 public:
  typedef typename LeanVector<T>::ItemType ItemType;
  explicit hProbe(const typename T::MemberType& irValue) : mItem() { T::CreateVectorItem(mItem, irValue, nullptr); }
  ~hProbe() { T::DeleteVectorItem(mItem, nullptr); }
  hProbe(const hProbe&) = delete;
  hProbe& operator=(const hProbe&) = delete;
  const T& Get() { return T::AsLeanHolder(mItem); }

 private:
  ItemType mItem;
};
}  // namespace

template <class T>
LeanVector<T>::LeanVector(KBase::Buffer* ipBuffer) : mVector(KBase::Allocator<ItemType>(ipBuffer)) {}

template <class T>
LeanVector<T>::LeanVector(int iCount, KBase::Buffer* ipBuffer) : LeanVector(ipBuffer) {
  SetSize(iCount);
}

template <class T>
LeanVector<T>::~LeanVector() {
  Clear();
}

template <class T>
T& LeanVector<T>::GetItem(int iIndex) {
  return T::AsLeanHolder(mVector[static_cast<std::size_t>(iIndex)]);
}

template <class T>
void LeanVector<T>::push_back(const MemberType& irValue) {
  insert(size(), irValue);
}

template <class T>
void LeanVector<T>::insert(int iIndex, const MemberType& irValue) {
  ItemType lItem{};
  T::CreateVectorItem(lItem, irValue, hBuffer());
  try {
    mVector.insert(mVector.begin() + std::clamp(iIndex, 0, size()), lItem);
  } catch (...) {
    hRelease(lItem);
    throw;
  }
}

template <class T>
void LeanVector<T>::assign(int iIndex, const MemberType& irValue) {
  ItemType& lrItem = mVector.at(static_cast<std::size_t>(iIndex));
  ItemType lItem{};
  T::CreateVectorItem(lItem, irValue, hBuffer());
  hRelease(lrItem);
  lrItem = lItem;
}

template <class T>
void LeanVector<T>::hEraseAt(int iIndex) {
  hRelease(mVector[static_cast<std::size_t>(iIndex)]);
  mVector.erase(mVector.begin() + iIndex);
}

template <class T>
void LeanVector<T>::erase(int iIndex) {
  if (iIndex >= 0 && iIndex < size()) hEraseAt(iIndex);
}

template <class T>
void LeanVector<T>::Reserve(int iCount) {
  // Lengths are 32-bit counts of bytes.
  const std::size_t lMax = 0xFFFFFFFFu / sizeof(ItemType);
  if (iCount < 0) return;
  if (static_cast<std::size_t>(iCount) > lMax) throw std::length_error("vector::reserve");
  mVector.reserve(static_cast<std::size_t>(iCount));
}

template <class T>
void LeanVector<T>::SetSize(int iCount) {
  Reserve(iCount);
  while (size() < iCount) {
    ItemType lItem{};
    T::CreateVectorItem(lItem, hBuffer());
    mVector.push_back(lItem);  // room was reserved: no throw
  }
}

template <class T>
int LeanVector<T>::hBinarySearch(const MemberType& irValue, bool* opFound) const {
  hProbe<T> lProbe(irValue);
  int lLow = 0;
  int lHigh = size();
  while (lLow < lHigh) {
    const int lMiddle = lLow + (lHigh - lLow) / 2;
    if ((*this)[lMiddle] < lProbe.Get())
      lLow = lMiddle + 1;
    else
      lHigh = lMiddle;
  }
  if (opFound != nullptr) *opFound = lLow < size() && (*this)[lLow] == lProbe.Get();
  return lLow;
}

template <class T>
bool LeanVector<T>::FindOrdered(const MemberType& irValue, int* opIndex) const {
  bool lFound = false;
  const int lIndex = hBinarySearch(irValue, &lFound);
  if (opIndex != nullptr) *opIndex = lIndex;
  return lFound;
}

template <class T>
bool LeanVector<T>::InsertOrdered(const MemberType& irValue) {
  int lIndex = 0;
  if (FindOrdered(irValue, &lIndex)) return false;
  insert(lIndex, irValue);
  return true;
}

template <class T>
int LeanVector<T>::hIndexByValue(const MemberType& irValue) const {
  hProbe<T> lProbe(irValue);
  for (int i = 0; i < size(); ++i)
    if ((*this)[i] == lProbe.Get()) return i;
  return -1;
}

template <class T>
void LeanVector<T>::ResetAll() {
  for (int i = 0; i < size(); ++i) GetItem(i).Clear(hBuffer());
}

template <class T>
void LeanVector<T>::Clear() {
  for (ItemType& lrItem : mVector) hRelease(lrItem);
  mVector.clear();
}

// --- Accessors ---------------------------------------------------------------------

template <class T>
HRESULT LeanVector<T>::get__NewEnum(KHolder::Context* ipContext, IUnknown** oppEnum) const {
  if (oppEnum == nullptr) return E_POINTER;
  *oppEnum = nullptr;
  HRESULT hr = hChecks(ipContext, true, kRightRead);
  if (FAILED(hr)) return hr;
  std::vector<CComVariant> lValues(mVector.size());
  for (int i = 0; i < size(); ++i) {
    MemberType lValue{};
    hr = (*this)[i].GetAsMember(&lValue);
    if (FAILED(hr)) return hr;
    hToVariant(lValue, lValues[static_cast<std::size_t>(i)]);
  }
  CComObject<VectorEnumerator>* lpEnum = nullptr;
  hr = CComObject<VectorEnumerator>::CreateInstance(&lpEnum);
  if (FAILED(hr)) return hr;
  lpEnum->AddRef();
  hr = lpEnum->Init(std::move(lValues));
  if (SUCCEEDED(hr)) hr = lpEnum->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(oppEnum));
  lpEnum->Release();
  return hr;
}

template <class T>
HRESULT LeanVector<T>::Count(KHolder::Context* ipContext, int* opCount) const {
  if (opCount == nullptr) return E_POINTER;
  *opCount = 0;
  HRESULT hr = hChecks(ipContext, true, kRightRead);
  if (SUCCEEDED(hr)) *opCount = size();
  return hr;
}

template <class T>
HRESULT LeanVector<T>::CountNS(KHolder::Context* ipContext, int* opCount) const {
  if (opCount == nullptr) return E_POINTER;
  *opCount = 0;
  HRESULT hr = hChecks(ipContext, false, 0);
  if (SUCCEEDED(hr)) *opCount = size();
  return hr;
}

template <class T>
HRESULT LeanVector<T>::ItemByIndexNS(KHolder::Context* ipContext, int iPosition, MemberType* opValue) const {
  if (opValue == nullptr) return E_POINTER;
  *opValue = MemberType{};
  HRESULT hr = hChecks(ipContext, false, 0);
  if (FAILED(hr)) return hr;
  if (iPosition < 1 || iPosition > size()) return hOutOfRange(ipContext);
  return (*this)[iPosition - 1].GetAsMember(opValue);
}

template <class T>
HRESULT LeanVector<T>::ItemByIndex(KHolder::Context* ipContext, int iPosition, MemberType* opValue) const {
  if (opValue == nullptr) return E_POINTER;
  *opValue = MemberType{};
  if (ipContext != nullptr) {
    HRESULT hr = ipContext->HolderContextCheckAccess(kRightRead, true, true);
    if (FAILED(hr)) return hr;
  }
  return ItemByIndexNS(ipContext, iPosition, opValue);
}

template <class T>
HRESULT LeanVector<T>::AddAtBackNS(KHolder::Context* ipContext, const MemberType& irValue, EnumQRVInsertUnique iMode) {
  HRESULT hr = hChecks(ipContext, false, 0);
  if (FAILED(hr)) return hr;
  if (iMode != QrvInsertUniqueNone) {
    hProbe<T> lProbe(irValue);
    for (int i = 0; i < size();) {
      if (!((*this)[i] == lProbe.Get())) {
        ++i;
        continue;
      }
      if (iMode == QrvInsertUniqueKeep) return S_OK;
      // Every equal item goes, so that the value ends up once and last.
      hEraseAt(i);
    }
  }
  push_back(irValue);
  hMakeDirty(ipContext);
  return S_OK;
}

template <class T>
HRESULT LeanVector<T>::AddAtBack(KHolder::Context* ipContext, const MemberType& irValue, EnumQRVInsertUnique iMode) {
  if (ipContext != nullptr) {
    HRESULT hr = ipContext->HolderContextCheckAccess(kRightWrite, true, true);
    if (FAILED(hr)) return hr;
  }
  return AddAtBackNS(ipContext, irValue, iMode);
}

template <class T>
HRESULT LeanVector<T>::ClearNS(KHolder::Context* ipContext) {
  HRESULT hr = hChecks(ipContext, false, 0);
  if (FAILED(hr)) return hr;
  Clear();
  hMakeDirty(ipContext);
  return S_OK;
}

template <class T>
HRESULT LeanVector<T>::Clear(KHolder::Context* ipContext) {
  if (ipContext != nullptr) {
    HRESULT hr = ipContext->HolderContextCheckAccess(kRightWrite, true, true);
    if (FAILED(hr)) return hr;
  }
  return ClearNS(ipContext);
}

template <class T>
HRESULT LeanVector<T>::RemoveByIndexNS(KHolder::Context* ipContext, int iPosition) {
  HRESULT hr = hChecks(ipContext, false, 0);
  if (FAILED(hr)) return hr;
  if (iPosition < 1 || iPosition > size()) return hOutOfRange(ipContext);
  hEraseAt(iPosition - 1);
  hMakeDirty(ipContext);
  return S_OK;
}

template <class T>
HRESULT LeanVector<T>::RemoveByIndex(KHolder::Context* ipContext, int iPosition) {
  if (ipContext != nullptr) {
    HRESULT hr = ipContext->HolderContextCheckAccess(kRightWrite, true, true);
    if (FAILED(hr)) return hr;
  }
  return RemoveByIndexNS(ipContext, iPosition);
}

template <class T>
HRESULT LeanVector<T>::RemoveByValueNS(KHolder::Context* ipContext, const MemberType& irValue) {
  HRESULT hr = hChecks(ipContext, false, 0);
  if (FAILED(hr)) return hr;
  const int lIndex = hIndexByValue(irValue);
  if (lIndex < 0) return hNotFound(ipContext);
  hEraseAt(lIndex);
  hMakeDirty(ipContext);
  return S_OK;
}

template <class T>
HRESULT LeanVector<T>::RemoveByValue(KHolder::Context* ipContext, const MemberType& irValue) {
  if (ipContext != nullptr) {
    HRESULT hr = ipContext->HolderContextCheckAccess(kRightWrite, true, true);
    if (FAILED(hr)) return hr;
  }
  return RemoveByValueNS(ipContext, irValue);
}

// --- Forms -------------------------------------------------------------------------

template <class T>
void LeanVector<T>::Populate(CQRVGovernor* ipGovernor, const LeanVector& irSource) {
  if (&irSource == this) return;
  Clear();
  SetSize(irSource.size());
  for (int i = 0; i < size(); ++i) GetItem(i).Populate(ipGovernor, irSource[i]);
}

template <class T>
void LeanVector<T>::Write(KSerialization::WriteBlockStream& irStream, int iFlags) const {
  irStream << size();
  for (int i = 0; i < size(); ++i) (*this)[i].Write(irStream, iFlags);
}

template <class T>
void LeanVector<T>::Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags) {
  Clear();
  const int lCount = irStream.ReadCount(kSmallestItemBytes);
  SetSize(lCount);
  for (int i = 0; i < lCount; ++i) GetItem(i).Read(ipGovernor, irStream, iFlags);
}

template <class T>
void LeanVector<T>::ReadFixedSize(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags) {
  const int lCount = irStream.ReadCount(kSmallestItemBytes);
  for (int i = 0; i < lCount; ++i) {
    if (i < size()) {
      GetItem(i).Read(ipGovernor, irStream, iFlags);
    } else {
      hProbe<T> lDropped(MemberType{});
      const_cast<T&>(lDropped.Get()).Read(ipGovernor, irStream, iFlags);
    }
  }
}

template <class T>
void LeanVector<T>::Size(StreamSize& irSize, int iFlags) const {
  irSize.AccumulateIntegers(1);
  for (int i = 0; i < size(); ++i) (*this)[i].Size(irSize, iFlags);
}

template <class T>
HRESULT LeanVector<T>::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const {
  if (mVector.empty()) return S_OK;
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  for (int i = 0; SUCCEEDED(hr) && i < size(); ++i) {
    CComPtr<IDispatch> lEntry;
    hr = ipContext->CreateChildElement(lElement, kTagEntry, &lEntry);
    if (SUCCEEDED(hr)) hr = (*this)[i].WriteXML(ipContext, lEntry, kAttValue);
  }
  return FAILED(hr) ? hr : S_OK;
}

template <class T>
HRESULT LeanVector<T>::ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                               const wchar_t* ipTag) {
  CComPtr<MSXML20::IXMLDOMNode> lParent;
  if (ipParent == nullptr ||
      FAILED(ipParent->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lParent))) || !lParent)
    return E_NOINTERFACE;
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->FindChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || !lElement) return S_OK;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(lElement->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNodeList> lChildren;
  hr = lNode->get_childNodes(&lChildren);
  if (FAILED(hr)) return hr;
  if (!lChildren) return E_ZKT_XML_SYNTAX_ERROR;
  LONG lLength = 0;
  hr = lChildren->get_length(&lLength);
  if (FAILED(hr)) return hr;
  Clear();
  for (LONG i = 0; i < lLength; ++i) {
    CComPtr<MSXML20::IXMLDOMNode> lChild;
    if (FAILED(lChildren->get_item(i, &lChild)) || !lChild) return E_NOINTERFACE;
    CComPtr<MSXML20::IXMLDOMElement> lEntry;
    if (FAILED(lChild->QueryInterface(MSXML20::IID_IXMLDOMElement, reinterpret_cast<void**>(&lEntry))) || !lEntry)
      return E_NOINTERFACE;
    CComBSTR lName;
    hr = lEntry->get_tagName(&lName);
    if (FAILED(hr)) return hr;
    if (lName.m_str == nullptr || std::wcscmp(lName.m_str, kTagEntry) != 0) return E_ZKT_XML_SYNTAX_ERROR;
    SetSize(size() + 1);
    hr = GetItem(size() - 1).ReadXML(ipGovernor, ipContext, lEntry.p, kAttValue);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

template <class T>
void LeanVector<T>::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
  if (!iFirst) ioOut += L',';
  if (ipName != nullptr) {
    ioOut += L'"';
    ioOut += ipName;
    ioOut += L"\":";
  }
  ioOut += L'[';
  for (int i = 0; i < size(); ++i) (*this)[i].WriteJSON(ioOut, nullptr, i == 0);
  ioOut += L']';
}

template <class T>
void LeanVector<T>::WriteTree(KGenerics::Map* ipMap, int iPosition) const {
  if constexpr (requires(const T& irItem, KGenerics::Node* ipNode) { irItem.WriteTree(ipNode, 0); }) {
    if (ipMap == nullptr) return;
    KGenerics::Node* lpVector = ipMap->AddMember(iPosition, KGenerics::NODE_VECTOR, 0, 0);
    if (lpVector == nullptr) return;
    for (int i = 0; i < size(); ++i) (*this)[i].WriteTree(lpVector, i);
  }
}

template <class T>
void LeanVector<T>::ReadTree(CQRVGovernor*, KGenerics::Map* ipMap, int iPosition) {
  if constexpr (requires(T& irItem, KGenerics::Map* ipNode) { irItem.ReadTree(ipNode, 0); }) {
    Clear();
    KGenerics::Node* lpNode = ipMap != nullptr ? ipMap->GetMember(iPosition) : nullptr;
    if (lpNode == nullptr || lpNode->GetNodeType() != KGenerics::NODE_VECTOR) return;
    auto* lpVector = static_cast<KGenerics::Map*>(lpNode);
    // The items in key order; each key is one item.
    for (KGenerics::Node* lp = lpVector->NextMember(-1); lp != nullptr; lp = lpVector->NextMember(lp->GetIndex())) {
      SetSize(size() + 1);
      GetItem(size() - 1).ReadTree(lpVector, lp->GetIndex());
    }
  }
}

template class LeanVector<LeanString>;
template class LeanVector<LeanInteger>;
template class LeanVector<LeanBoolean>;
template class LeanVector<LeanDouble>;
template class LeanVector<LeanId>;

// --- LeanMapReferenceVisitor ----------------------------------------------------------

LeanMapReferenceVisitor::LeanMapReferenceVisitor(LeanReferenceVisitor& irVisitor)
    : LeanReferenceVisitor(nullptr, static_cast<int>(0xFFFFFFFFu)), mVisitor(irVisitor) {
  ValidateQualities();
}

VisitCode LeanMapReferenceVisitor::VisitInternal(KCOMShared::CQRVReferenceKey& irKey,
                                                 StructQRVObjectReference* opNew) {
  switch (mVisitor.Visit(irKey, opNew)) {
    case VISIT_ABORT:
      mAbort = true;
      return VISIT_ABORT;
    case VISIT_REMOVE:
    case VISIT_CHANGE:
    case VISIT_CHANGE_FRESH:
      // The key must not change while it orders the map: stop here and let
      // the map take the entry out first.
      mMakeChange = true;
      return VISIT_ABORT;
    default:
      return VISIT_CONTINUE;
  }
}
